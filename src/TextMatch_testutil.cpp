// The tests' regular expressions, over std::regex.
#include "TextMatch_testutil.h"

#include <map>
#include <regex>

namespace textmatch {

namespace {

// Returns the compiled form of a pattern, building it on first use. Map entries do not move, so
// the reference stays valid as more patterns are added. A malformed pattern throws before anything
// is cached.
const std::regex &compiled(const std::string &pattern)
{
    static std::map<std::string, std::regex> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}

std::vector<std::string> groupsOf(const std::smatch &m)
{
    std::vector<std::string> out;
    // A group that took no part in the match gives an empty string, so indexes still agree with
    // the pattern's groups.
    for (size_t i = 0; i < m.size(); i++)
        out.push_back(m[i].str());
    return out;
}

} // namespace

bool match(const std::string &text, const std::string &pattern, std::vector<std::string> *groups)
{
    std::smatch m;
    if (!std::regex_match(text, m, compiled(pattern)))
        return false;
    if (groups != nullptr)
        *groups = groupsOf(m);
    return true;
}

std::vector<std::vector<std::string>> findAll(const std::string &text, const std::string &pattern)
{
    std::vector<std::vector<std::string>> out;
    // The iterator keeps only a pointer to the regex, so it relies on the cache to hold it.
    for (std::sregex_iterator it(text.begin(), text.end(), compiled(pattern)), end; it != end; ++it)
        out.push_back(groupsOf(*it));
    return out;
}

std::string replace(const std::string &text, const std::string &pattern, const std::string &with)
{
    return std::regex_replace(text, compiled(pattern), with);
}

} // namespace textmatch
