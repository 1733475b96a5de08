// The end-to-end bench: C programs go the whole road (kvcc, _kvlink with
// the device's command file, kv2hex, kv2cod) in a scratch directory, run on
// the core model from the start-up in examples/, and their results are read
// from the global variables at the addresses the COD file's symbols give.
//
// The sample device is the 9R6416; it runs a program in extended mode only
// when the program's configuration bytes set its extended-mode setting.
// Every program is linked with the start-up and register modules of
// examples/ and lkr/9r6416.lkr (or a command file of its own); assembly
// modules and libraries may join it. A program that enables interrupts
// takes them on the core model, which counts them per priority.
// The toolchain's programs are taken from KV_BIN_DIR, the sources from the
// source tree (the test's working directory is its own source directory).
#ifndef E2E_BENCH_H
#define E2E_BENCH_H

#include "RuskCore.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// Writes bytes that change with every call over the software stack above
// its top, FSR1 + 1 to FSR1 + 32 within the stack's section, as an
// interrupt's context pushes may at any instruction; nothing while FSR1
// points outside the section. Called after each instruction, it overwrites
// whatever a program keeps above FSR1.
class StackTopWrites {
public:
    // The stack's section, its first and last byte.
    StackTopWrites(uint32_t first = 0, uint32_t last = 0) : cFirst(first), cLast(last) {}
    void after(RuskCore &core);

    static const unsigned BYTES = 32;  // what an interrupt's pushes and calls may take

private:
    uint32_t cFirst, cLast;
    uint8_t cValue = 0x5A;
};

class Bench {
public:
    enum class Build {
        Ready,   // linked and converted; run() may be called
        NoCode,  // the compiler has no code yet for what the program needs: it
                 // reported a rule without code, or wrote a function as a
                 // reference only
        Failed,  // a step failed; log() says which and why
    };

    // One expected result: a global variable ("name", or "name+N" for the
    // bytes N on from it), its size in bytes and the value of those bytes
    // as an unsigned number (lowest byte first).
    struct Expect {
        const char *name;
        unsigned size;
        uint32_t value;
    };

    Bench();
    ~Bench();
    Bench(const Bench &) = delete;
    Bench &operator=(const Bench &) = delete;

    // Options added to every compiler command line from now on (-O- runs
    // the program without the optimiser).
    void setCompilerOptions(const std::vector<std::string> &options) { cOptions = options; }
    // From now on sources are compiled by the non-extended build (kvcc
    // --no-extended) and assembled for the non-extended instruction set,
    // and build() links the non-extended math library (every
    // e2e/tradlib_*.asm) in place of e2e/mathlib.c; the program must then
    // run with the device's extended-mode setting off.
    void setTraditional(bool traditional) { cTraditional = traditional; }
    bool traditional() const { return cTraditional; }

    // From now on programs are linked with this command file (path relative
    // to the source tree) in place of the device's; empty for the device's.
    void setCommandFile(const std::string &path) { cCommandFile = path; }

    // Compiles one C source (path relative to the source tree; the headers
    // beside it are copied along) into the scratch directory: Ready when the
    // object was written, NoCode when the compiler reported that it has no
    // code for a selection rule the source needs.
    Build compile(const std::string &source);
    // Assembles one assembly source (path relative to the source tree) in
    // object mode for the build's instruction set into <stem>.o in the
    // scratch directory.
    Build assemble(const std::string &source);
    // Stores objects of the scratch directory in a new library there.
    Build archive(const std::string &library, const std::vector<std::string> &objects);
    // Compiles the program's C sources (paths relative to the source tree)
    // and links them with the start-up and register modules and the math
    // library, then converts; `inputs` (objects or libraries already in the
    // scratch directory) are linked along. The start-up, register and
    // library objects are made once per build and compiler options when
    // E2E_CACHE_DIR names a directory to keep them in.
    Build build(const std::vector<std::string> &sources, const std::vector<std::string> &inputs = {});
    // Links object files already in the scratch directory (with nothing
    // else) and converts the result.
    Build linkObjects(const std::vector<std::string> &objects);

    // From now on run() writes over the bytes above the software stack's top
    // after every instruction (see StackTopWrites). On from the start when
    // the environment sets E2E_STACK_TOP_WRITES (to anything but 0), so that
    // every bench program can be run that way.
    void setStackTopWrites(bool on) { cStackTopWrites = on; }
    bool stackTopWrites() const { return cStackTopWrites; }
    // The writer for the linked program's .stack section; false when it has
    // none.
    bool stackTopWriter(StackTopWrites &writer) const;

    // Runs the program from reset to _stop; the outcome is Stopped unless it
    // faulted or did not finish within the cycle limit. The result counts
    // the interrupts taken at each vector.
    RuskCore::Result run(uint64_t cycleLimit = 1000000);

    // Bytes of program memory the linked program occupies (configuration
    // bytes and other addresses beyond program memory not counted).
    uint32_t programBytes() const;

    // Address of a symbol in the COD file's symbol table; false when absent.
    bool address(const std::string &name, uint32_t &value) const;
    // Start address of a section of the linked program; false when absent.
    bool sectionAddress(const std::string &name, uint32_t &value) const;
    // Its start address and size; false when absent.
    bool sectionRange(const std::string &name, uint32_t &start, uint32_t &size) const;
    // Checks every expected value with a non-fatal test failure per
    // difference (naming the variable, the expected and the actual bytes).
    void check(const std::vector<Expect> &expected) const;

    const std::string &log() const { return cLog; }
    const std::string &dir() const { return cDir; }
    const RuskCore &core() const { return cCore; }
    RuskCore &core() { return cCore; }
    // Resets the core and loads the linked program into it (run does this
    // itself).
    void loadImage();

    // The source tree's root, from the test's working directory.
    static std::string sourceRoot();
    // The non-extended math library's sources (paths relative to the
    // source tree).
    static std::vector<std::string> tradLibrary();
    // Whether the sample device runs the image in extended mode, as its
    // extended-mode configuration setting says; false with `error` set
    // when the device data cannot tell.
    static bool extendedMode(const ProgramImage &image, std::string &error);

private:
    Build buildRuntime(std::vector<std::string> &objects);
    Build runtime(std::vector<std::string> &objects);
    std::string runtimeKey() const;
    bool step(const std::string &program, const std::vector<std::string> &args);
    bool definesFunction(const std::string &object, const std::string &name);
    bool copySource(const std::string &source);

    std::string cDir;
    std::string cBin;
    std::string cLog;
    std::vector<std::string> cOptions;
    bool cTraditional = false;
    std::string cCommandFile;
    bool cStackTopWrites = false;
    std::map<std::string, uint32_t> cSymbols;  // from the COD file
    ProgramImage cImage;
    RuskCore cCore;
};

std::ostream &operator<<(std::ostream &os, Bench::Build b);

} // namespace e2e

#endif
