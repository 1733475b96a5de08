// Headless user interface and the dialog entry points of the core.
#include "AsmUi.h"

#include <cstdio>

namespace kvasm {

void HeadlessUi::errorBox(const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void HeadlessUi::warningBox(const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void HeadlessUi::diagnostic(const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); }

static std::unique_ptr<AsmUi> s_ui;

AsmUi &Ui()
{
    if (!s_ui)
        s_ui = std::make_unique<HeadlessUi>();
    return *s_ui;
}

void InstallUi(std::unique_ptr<AsmUi> ui) { s_ui = std::move(ui); }

void ErrorBox(const std::string &text) { Ui().errorBox(text); }
void WarningBox(const std::string &text) { Ui().warningBox(text); }

}  // namespace kvasm
