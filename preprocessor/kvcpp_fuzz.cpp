// Fuzz target: the preprocessor in this process, one full run (macros,
// conditionals, includes, the output file) per input. What follows a line
// ";;;;" is a header "t.h" beside the source, which the source can include
// by either form of name.
#include "FuzzSupport.h"
#include "cpp.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void s_write(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        std::abort();
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string dir = [] {
        std::string d = "/tmp/kvfuzz-cpp-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        // The units' output and diagnostics are of no interest here.
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            std::abort();
        return d;
    }();
    std::string text(reinterpret_cast<const char *>(data), size);
    std::string header;
    size_t cut = text.find("\n;;;;\n");
    if (cut != std::string::npos) {
        header = text.substr(cut + 6);
        text.resize(cut + 1);
    }
    const std::string source = dir + "/t.c", out = dir + "/t.i", err = dir + "/t.err";
    s_write(source, text);
    s_write(dir + "/t.h", header);
    std::vector<std::string> args = {"kvcpp", "-e", err, "-o", out, "-i", dir,
                                     "-d__9R6416", "-dX=1", source};
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    fuzzRun([&] { kvcpp_main(static_cast<int>(args.size()), argv.data()); });
    std::remove(out.c_str());
    std::remove(err.c_str());
    return 0;
}
