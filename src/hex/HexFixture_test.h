// Test helpers of the HEX converter: absolute modules built in memory, file
// contents, the kv2hex program and the optional outside HEX checker.
#ifndef KV_HEXFIXTURE_TEST_H
#define KV_HEXFIXTURE_TEST_H

#include "ChildRun_test.h"
#include "Coff.h"
#include "CoffFixture_test.h"
#include "platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <sys/resource.h>
#include <vector>

inline std::string fileText(const std::string &path)
{
    std::vector<uint8_t> b = readFile(path);
    return std::string(b.begin(), b.end());
}

inline bool fileExists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

// Records joined with CR LF, each line ended.
inline std::string records(const std::vector<std::string> &lines)
{
    std::string out;
    for (const std::string &l : lines)
        out += l + "\r\n";
    return out;
}

// An absolute module with the given program-memory word width.
inline Coff absoluteModule(const std::string &name, uint32_t romWidthBits)
{
    Coff c;
    c.cName = name;
    c.cFileHdr.f_magic = COFF_MAGIC;
    c.cFileHdr.f_opthdr = COFF_OPTHDR_SIZE;
    c.cFileHdr.f_flags = F_EXEC;
    c.cOptHdr.proc_type = romWidthBits == 8 ? 0x4620 : 0x6628;
    c.cOptHdr.rom_width_bits = romWidthBits;
    c.cOptHdr.ram_width_bits = 8;
    return c;
}

// Adds a section with its address; names of more than 8 characters go into
// the string table.
inline void addSectionAt(Coff &c, const std::string &name, uint32_t flags, uint32_t paddr,
                         const std::vector<uint8_t> &bytes)
{
    if (name.size() > 8) {
        int at = 4;
        for (const auto &e : c.cStrTab)
            at = e.first + int(e.second.size()) + 1;
        c.cStrTab[at] = name;
    }
    int number = int(c.cScnNum.size()) + 1;
    addSection(c, number, name, flags, Data(uint32_t(bytes.size()), bytes.data()));
    c.cScnHdr[name].s_paddr = c.cScnHdr[name].s_vaddr = paddr;
}

inline void writeModule(Coff &c)
{
    c.preWrite();
    ASSERT_TRUE(c.write());
}

// Path of an executable named `name` on PATH, or "" when there is none.
inline std::string findOnPath(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    size_t from = 0;
    while (from <= dirs.size()) {
        size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        std::string dir = dirs.substr(from, to - from);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        from = to + 1;
    }
    return "";
}

// When the outside checker srec_info is installed, it must read the file in
// the format (Intel HEX by default) without complaint.
inline void expectHexAccepted(const std::string &path, const char *format = "-Intel")
{
    static const std::string checker = findOnPath("srec_info");
    if (checker.empty())
        return;
    ChildResult r = runChild([&] {
        dup2(1, 2);
        execl(checker.c_str(), checker.c_str(), path.c_str(), format, static_cast<char *>(nullptr));
        _exit(127);
    });
    EXPECT_EQ(r.status, 0) << path << ":\n" << r.out;
}

// Runs kv2hex from KV_BIN_DIR in `dir`; a non-zero `fileLimit` caps the size
// of every file it writes, so that its writes fail.
inline ChildResult runKv2hex(const std::string &dir, const std::vector<std::string> &args,
                             rlim_t fileLimit = 0)
{
    const char *bin = std::getenv("KV_BIN_DIR");
    std::string program = std::string(bin ? bin : ".") + "/kv2hex";
    return runChild([&] {
        if (fileLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit rl = {fileLimit, fileLimit};
            setrlimit(RLIMIT_FSIZE, &rl);
        }
        execInDir(program, args, dir);
    });
}

// Names of the files in a directory, sorted.
inline std::vector<std::string> dirEntries(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

#endif
