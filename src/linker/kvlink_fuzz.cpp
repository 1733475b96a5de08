// Fuzz target: the linker's whole run in this process (reading, placement,
// relocation, patching, the output object and the map file). The input's
// first byte chooses the command file of a device of one family; the rest
// is one or more object files, each after the first following a line
// "=kvobj=".
#include "FuzzSupport.h"
#include "Linker.h"
#include "Parser.h"
#include "UtError.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char *const kCommandFiles[] = {"9r6416.lkr", "9m44a.lkr", "9l038.lkr", "9n021.lkr"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Error::quiet(true);
    if (size == 0)
        return 0;
    const std::string lkr = std::string(KV_LKR_DIR "/") + kCommandFiles[data[0] % 4];
    const std::string input(reinterpret_cast<const char *>(data) + 1, size - 1);
    static const std::string kSeparator = "\n=kvobj=\n";
    std::vector<std::string> objects;
    for (size_t from = 0;;) {
        size_t to = input.find(kSeparator, from);
        std::string part = input.substr(from, to == std::string::npos ? std::string::npos : to - from);
        std::string suffix = "-" + std::to_string(objects.size()) + ".o";
        objects.push_back(fuzzFile(reinterpret_cast<const uint8_t *>(part.data()), part.size(),
                                   suffix.c_str()));
        if (to == std::string::npos || objects.size() == 16)
            break;
        from = to + kSeparator.size();
    }
    const std::string out = objects[0] + ".out", map = objects[0] + ".map";
    std::vector<std::string> args = {"_kvlink", "/q"};
    args.insert(args.end(), objects.begin(), objects.end());
    for (const std::string &a : {lkr, std::string("/o"), out, std::string("/m"), map})
        args.push_back(a);
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    fuzzRun([&] {
        Linker linker;
        Parser parser;
        parser.parse(static_cast<int>(argv.size()), argv.data(), linker);
        std::string error;
        linker.run(error);
    });
    std::remove(out.c_str());
    std::remove(map.c_str());
    for (const std::string &o : objects)
        std::remove(o.c_str());
    return 0;
}
