// The headless user interface.
#include "AsmUi.h"

#include <cstdio>

namespace kvasm {

void HeadlessUi::errorBox(const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void HeadlessUi::warningBox(const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); }
void HeadlessUi::diagnostic(const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace kvasm
