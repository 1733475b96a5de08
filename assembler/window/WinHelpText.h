// The pages of the help dialog: a tab caption and the page's text. Two
// sentences depend on where the program runs: where the user's guide is,
// and where the window keeps its settings.
#ifndef KVASM_WINHELPTEXT_H
#define KVASM_WINHELPTEXT_H

#include <string>
#include <vector>

namespace kvasm {

struct HelpPage {
    const char *caption;
    std::string text;
};

// Where an installed toolchain keeps the user's guide, for the program in
// `programDirectory` (which ends in a separator):
// <programDirectory>../share/doc/tavo/guide.md, normalised.
std::string InstalledGuidePath(const std::string &programDirectory);

// The help's sentence on the user's guide: its installed file when that is
// there, else the guide's place in the source tree (a program run from a
// build tree).
std::string GuideText(const std::string &programDirectory);

// The help's sentence on the settings file at `settingsPath` (empty: there
// is none).
std::string SettingsText(const std::string &settingsPath);

// The seven pages, in tab order; the last one answers frequent questions.
std::vector<HelpPage> HelpPages(const std::string &guideText, const std::string &settingsText);

}  // namespace kvasm

#endif
