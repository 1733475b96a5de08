// The pages of the help dialog: a tab caption and the page's text.
#ifndef KVASM_WINHELPTEXT_H
#define KVASM_WINHELPTEXT_H

#include <vector>

namespace kvasm {

struct HelpPage {
    const char *caption;
    const char *text;
};

// The seven pages, in tab order; the last one answers frequent questions.
const std::vector<HelpPage> &HelpPages();

}  // namespace kvasm

#endif
