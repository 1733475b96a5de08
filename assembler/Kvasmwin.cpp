// kvasmwin: the assembler for the Lorn, Mell, Nedd and Rusk families.
// With arguments it runs headless from the command line: dialog texts and
// diagnostics go to standard error and the output files, and the exit
// status is 0 after a successful run and 1 otherwise. Without arguments it
// opens its main window when a display is there, and otherwise reports, as
// a command line would, that no source file was given.
#include <string>
#include <unistd.h>
#include <vector>

#include "AsmUi.h"
#include "Assembly.h"
#include "ToolBox.h"
#include "WinFront.h"

static std::string s_programDirectory()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "./";
    std::string path(buf, static_cast<size_t>(n));
    size_t cut = path.rfind('/');
    return cut == std::string::npos ? "./" : path.substr(0, cut + 1);
}

int main(int argc, char **argv)
{
    const kvasm::ProgramSetting program{s_programDirectory(), kvasm::TakeStartTime(), false};
    if (argc <= 1 && kvasm::OpenWindowDisplay())
        kvasm::RunWindowFrontEnd(program.directory, program.start);
    std::vector<std::string> tokens(argv, argv + argc);
    if (tokens.empty())
        tokens.push_back("kvasmwin");
    kvasm::HeadlessUi ui;
    kvasm::Assembly assembly(ui, program);
    return assembly.Run(tokens, "");
}
