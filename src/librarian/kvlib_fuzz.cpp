// Fuzz target: the librarian's writing commands in this process. An input
// that starts as a library ("!<arch>\n") is listed, has its members
// extracted, gets one of them added again under a new name and loses its
// first member; any other input is taken as an object file, put into a new
// library, replaced there, listed, extracted and deleted again. Every
// command works on files in a scratch directory of this process.
#include "Archiver.h"
#include "FuzzSupport.h"
#include "UtError.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One command, as the command line would hand it over.
void s_run(ArParserClient::Command cmd, const std::string &library,
           const std::list<std::string> &members)
{
    fuzzRun([&] {
        Archiver archiver;
        std::string error;
        if (archiver.AddCommand(cmd, library, members, error))
            archiver.run();
    });
}

// The names of the object files in the current directory.
std::list<std::string> s_objects()
{
    std::list<std::string> names;
    if (DIR *d = opendir(".")) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 2 && n.compare(n.size() - 2, 2, ".o") == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    names.sort();
    return names;
}

void s_clean()
{
    for (const std::string &n : s_objects())
        std::remove(n.c_str());
    std::remove("t.lib");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = [] {
        std::string d = "/tmp/kvfuzz-lib-" + std::to_string(getpid());
        mkdir(d.c_str(), 0700);
        Error::quiet(true);
        return chdir(d.c_str()) == 0;
    }();
    if (!started)
        return 0;
    s_clean();
    static const char kMagic[] = "!<arch>\n";
    if (size >= 8 && std::memcmp(data, kMagic, 8) == 0) {
        fuzzWrite("t.lib", data, size);
        s_run(ArParserClient::cmdList, "t.lib", {});
        s_run(ArParserClient::cmdExtract, "t.lib", {});
        std::list<std::string> members = s_objects();
        if (!members.empty()) {
            std::rename(members.front().c_str(), "again.o");
            s_run(ArParserClient::cmdReplace, "t.lib", {"again.o"});
            s_run(ArParserClient::cmdDelete, "t.lib", {members.front()});
        }
    } else {
        fuzzWrite("a.o", data, size);
        fuzzWrite("b.o", data, size);
        s_run(ArParserClient::cmdCreate, "t.lib", {"a.o"});
        s_run(ArParserClient::cmdReplace, "t.lib", {"b.o", "a.o"});
        s_run(ArParserClient::cmdList, "t.lib", {});
        std::remove("a.o");
        s_run(ArParserClient::cmdExtract, "t.lib", {"a.o"});
        s_run(ArParserClient::cmdDelete, "t.lib", {"b.o"});
    }
    s_clean();
    return 0;
}
