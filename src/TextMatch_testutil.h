// Regular-expression matching for the tests, compiled once in its own
// library: <regex> is costly to compile, and more so under the sanitizers,
// so no test includes it. Patterns are ECMAScript, as std::regex reads
// them; each pattern is compiled the first time it is used.
#ifndef SRC_TEXTMATCH_TESTUTIL_H
#define SRC_TEXTMATCH_TESTUTIL_H

#include <string>
#include <vector>

namespace textmatch {

// Whether the whole text matches; `groups`, when given, receives the
// match (0) and its groups.
bool match(const std::string &text, const std::string &pattern,
           std::vector<std::string> *groups = nullptr);
// Every match in the text, in order, each as the match and its groups.
std::vector<std::vector<std::string>> findAll(const std::string &text, const std::string &pattern);
// The text with every match replaced by `with` ($1 and the like refer to
// groups).
std::string replace(const std::string &text, const std::string &pattern, const std::string &with);

} // namespace textmatch

#endif
