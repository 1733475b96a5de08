// The bench's road: compile, link, convert, load, run, read back.
#include "Bench.h"

#include "ChildRun_test.h"
#include "Cod.h"
#include "Coff.h"
#include "ImageMode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace e2e {

namespace {

const char *const DEVICE = "9R6416";
const char *const COMMAND_FILE = "lkr/9r6416.lkr";
// Without the extended instruction set the access bank is all of 0x00-0x7F.
const char *const TRAD_COMMAND_FILE = "lkr/9r6416_trad.lkr";
// The start-up and register modules every program is linked with; the
// first defines _startup, which the reset vector jumps to.
const char *const SUPPORT_SOURCES[] = {"examples/9r6416_startup.c", "examples/9r6416_regs.c",
                                       "examples/9r6416_regs_wide.c"};
// The extended build's math library, linked with every program of it.
const char *const EXTENDED_LIBRARY_SOURCES[] = {"e2e/mathlib.c", "e2e/floatlib.c"};
// The non-extended build's math library: every assembly module of e2e/
// named so, in name order.
const char *const TRAD_LIBRARY_PREFIX = "tradlib_";
// Stem shared by the link and conversion results: bench.cof, bench.hex and bench.cod.
const char *const OUTPUT = "bench";

std::string baseName(const std::string &path)
{
    return std::filesystem::path(path).filename().string();
}

// Drops the directory and the last extension: "e2e/mathlib.c" gives "mathlib.o". Sources from
// different directories that share a stem would therefore share one object in the scratch
// directory.
std::string objectOf(const std::string &source)
{
    return std::filesystem::path(source).stem().string() + ".o";
}

// A file that cannot be opened reads as empty text, so callers can append a diagnostics file
// without first asking whether it exists.
std::string readText(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// FNV-1a over the text.
uint64_t fingerprint(const std::string &text, uint64_t h = 0xcbf29ce484222325ull)
{
    // The parameter h lets a caller chain texts: passing the previous result continues the hash
    // instead of starting afresh.
    for (unsigned char c : text)
        h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// Holds an exclusive lock on a file while it lives.
class FileLock {
public:
    explicit FileLock(const std::string &path) : cFd(open(path.c_str(), O_CREAT | O_RDWR, 0644))
    {
        // A signal can interrupt the blocking flock with EINTR, in which case the wait is taken up
        // again.
        if (cFd >= 0)
            while (flock(cFd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FileLock()
    {
        if (cFd >= 0)
            close(cFd);  // releases the lock
    }
    // A copy would close the same descriptor a second time, and the first close would end the lock
    // early.
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return cFd >= 0; }

private:
    int cFd;
};

// The device's access split from the device data (0 after a failure,
// which the test that made the bench is told of).
uint8_t deviceSplit()
{
    uint8_t split = 0;
    std::string error;
    if (!deviceAccessSplit(KV_DEVICE_DATA, DEVICE, split, error))
        ADD_FAILURE() << error;
    return split;
}

std::string hex(uint32_t v, unsigned size)
{
    // The width is two digits a byte, so 0x2A with size 2 gives "0x002A". It is a minimum: a value
    // too large for its size prints longer instead of being cut.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", static_cast<int>(2 * size), static_cast<unsigned>(v));
    return buf;
}

} // namespace

// Lets a failed gtest comparison of build results print a word instead of raw bytes.
std::ostream &operator<<(std::ostream &os, Bench::Build b)
{
    return os << (b == Bench::Build::Ready ? "Ready" : b == Bench::Build::NoCode ? "NoCode" : "Failed");
}

std::string Bench::sourceRoot()
{
    // Tests run in their own source directory, e2e/.
    return std::filesystem::current_path().parent_path().string();
}

void StackTopWrites::after(RuskCore &core)
{
    // The pointer is cut to 12 bits before the range test. While it lies outside cFirst to cLast,
    // nothing is written.
    const uint32_t top = core.dataValue(sfr::FSR1L, 2) & 0xFFF;
    if (top < cFirst || top > cLast)
        return;
    // Fills the bytes just above the pointer, stopping at cLast. With cLast 0x4FF and the pointer
    // at 0x4FE, only 0x4FF is written; at 0x4FF, nothing is. cValue moves on by 0x3D with each
    // byte and carries over to the next call.
    for (uint32_t a = top + 1; a <= top + BYTES && a <= cLast; a++)
        core.setData(static_cast<uint16_t>(a), cValue += 0x3D);
}

Bench::Bench() : cCore(false, deviceSplit())
{
    // Unset, empty and "0" leave the extra stack writes off; other values turn them on.
    const char *writes = std::getenv("E2E_STACK_TOP_WRITES");
    cStackTopWrites = writes != nullptr && *writes != '\0' && std::strcmp(writes, "0") != 0;
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/e2e_bench_XXXXXX";
    if (mkdtemp(pattern))
        cDir = pattern;
    const char *b = std::getenv("KV_BIN_DIR");
    // Made absolute because step() joins it to the program name while the tools work on files in
    // cDir; a relative path would depend on the working directory.
    cBin = std::filesystem::absolute(b ? b : ".").string();
}

Bench::~Bench()
{
    // The error_code form reports a failed removal without throwing, as an exception leaving a
    // destructor would end the test program. E2E_KEEP keeps the directory whenever it is set, even
    // to an empty value.
    std::error_code ec;
    if (!cDir.empty() && !std::getenv("E2E_KEEP"))
        std::filesystem::remove_all(cDir, ec);
}

bool Bench::step(const std::string &program, const std::vector<std::string> &args)
{
    std::string line = "$ " + program;
    for (const std::string &a : args)
        line += " " + a;
    const std::string exe = cBin + "/" + program;
    const ChildResult r = runProgram(exe, args, cDir, true);
    // The command line and output are logged before the status is judged, so the log holds the
    // output of failing steps too.
    cLog += line + "\n" + r.out;
    if (r.status != 0) {
        cLog += "-> " + program + " failed with status " + std::to_string(r.status) + "\n";
        return false;
    }
    return true;
}

// Copies a source of the tree into the scratch directory.
bool Bench::copySource(const std::string &source)
{
    // The source's directories are dropped, as the tools are given bare file names. Overwriting
    // lets one bench build a source again; without it copy_file would report an error for an
    // existing target.
    std::error_code ec;
    std::filesystem::copy_file(sourceRoot() + "/" + source, cDir + "/" + baseName(source),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        cLog += "cannot copy " + source + ": " + ec.message() + "\n";
    return !ec;
}

Bench::Build Bench::assemble(const std::string &source)
{
    if (!copySource(source))
        return Build::Failed;
    const std::string stem = std::filesystem::path(source).stem().string();
    // The /y switch must agree with the build that compile() selects, since both kinds of object
    // are linked together.
    if (!step("kvasmwin", {baseName(source), std::string("/p") + DEVICE, "/o" + stem + ".o",
                           cTraditional ? "/y-" : "/y+"})) {
        cLog += readText(cDir + "/" + stem + ".ERR");
        return Build::Failed;
    }
    return Build::Ready;
}

// The object names are relative to the scratch directory, so they must have been built or copied
// there before this call.
Bench::Build Bench::archive(const std::string &library, const std::vector<std::string> &objects)
{
    std::vector<std::string> args{"/c", library};
    args.insert(args.end(), objects.begin(), objects.end());
    return step("kvlib", args) ? Build::Ready : Build::Failed;
}

Bench::Build Bench::compile(const std::string &source)
{
    std::error_code ec;
    const std::string name = baseName(source);
    if (!copySource(source))
        return Build::Failed;
    const std::filesystem::path from = std::filesystem::path(sourceRoot() + "/" + source).parent_path();
    // The headers beside the source come along so that its quoted includes resolve in the scratch
    // directory. Copy errors are not reported here; a header that is needed but absent shows up as
    // a compile failure.
    for (const auto &entry : std::filesystem::directory_iterator(from, ec))
        if (entry.path().extension() == ".h")
            std::filesystem::copy_file(entry.path(), cDir + "/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, ec);
    // The build switch and device come first, then the bench's own options, then the source name.
    std::vector<std::string> args{cTraditional ? "--no-extended" : "--extended", "-p", DEVICE};
    args.insert(args.end(), cOptions.begin(), cOptions.end());
    args.push_back(name);
    if (!step("kvcc", args)) {
        const std::string err = std::filesystem::path(name).stem().string() + ".err";
        const std::string diagnostics = readText(cDir + "/" + err);
        cLog += diagnostics;
        // A construct the compiler has no code for is told apart from other failures by this text
        // in the .err file, so a caller can treat NoCode differently from Failed.
        return diagnostics.find("no code for rule") != std::string::npos ? Build::NoCode
                                                                         : Build::Failed;
    }
    return Build::Ready;
}

// The compiler writes a function without code as a reference only.
bool Bench::definesFunction(const std::string &object, const std::string &name)
{
    // An object that cannot be read counts as not defining the function.
    std::unique_ptr<Coff> c(Coff::make(cDir + "/" + object));
    if (!c)
        return false;
    for (size_t i = 0; i < c->cSymTab.size(); ++i) {
        // Auxiliary entries share the table with the symbols, so cSymKind is tested before the
        // entry is read as a symbol. An external reference of the same name fails isExtDefinition.
        const syment &s = c->cSymTab[i];
        if (c->cSymKind[i] == AUX_NONE && Coff::isExtDefinition(s) &&
            Coff::getName(s, c->cStrTab) == name)
            return true;
    }
    return false;
}

// The run-time objects: the build's math library, then the start-up and
// register modules, made in the scratch directory.
Bench::Build Bench::buildRuntime(std::vector<std::string> &objects)
{
    // The order of objects here becomes their order on the linker's command line. Assembly library
    // modules go first in the non-extended build; in the extended build the C library sources
    // follow the support sources.
    if (cTraditional) {
        for (const std::string &lib : tradLibrary()) {
            if (assemble(lib) != Build::Ready)
                return Build::Failed;
            objects.push_back(objectOf(lib));
        }
    }
    std::vector<std::string> all(std::begin(SUPPORT_SOURCES), std::end(SUPPORT_SOURCES));
    if (!cTraditional)
        all.insert(all.end(), std::begin(EXTENDED_LIBRARY_SOURCES), std::end(EXTENDED_LIBRARY_SOURCES));
    for (const std::string &s : all) {
        const Build compiled = compile(s);
        if (compiled != Build::Ready)
            return compiled;
        objects.push_back(objectOf(s));
    }
    return Build::Ready;
}

// What the run-time objects are made from: the build, the compiler
// options, the programs that make them (size and time of change) and the
// sources with the headers beside them.
std::string Bench::runtimeKey() const
{
    // The build kind and options are part of the key because the same sources give different
    // objects under them.
    std::string text = cTraditional ? "non-extended" : "extended";
    for (const std::string &o : cOptions)
        text += "\n" + o;
    for (const char *program : {"kvcc", "kvcc-extended", "kvcc-traditional", "kvcpp", "kvasmwin"}) {
        struct stat st {};
        // A program that is absent adds nothing to the text, so its later appearance also changes
        // the key.
        if (stat((cBin + "/" + program).c_str(), &st) == 0)
            text += "\n" + std::string(program) + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    std::error_code ec;
    std::vector<std::string> files;
    for (const char *dir : {"examples", "e2e"})
        for (const auto &entry : std::filesystem::directory_iterator(sourceRoot() + "/" + dir, ec)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".c" || ext == ".h" || ext == ".asm")
                files.push_back(entry.path().string());
        }
    // Directory iteration has no fixed order; without sorting, the same files could give different
    // keys.
    std::sort(files.begin(), files.end());
    uint64_t h = fingerprint(text);
    // Each file's path is hashed with its content, so renaming a file changes the key as well as
    // editing it. The running h makes the result depend on all the files before.
    for (const std::string &f : files)
        h = fingerprint(f + "\n" + readText(f), h);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The run-time objects of the build and options, copied into the scratch
// directory from the run's cache (E2E_CACHE_DIR), where the first program
// that needs them makes them under a lock; without a cache they are made
// here.
Bench::Build Bench::runtime(std::vector<std::string> &objects)
{
    const char *cache = std::getenv("E2E_CACHE_DIR");
    // An unset or empty variable means no cache, and the objects are built straight into the
    // scratch directory.
    if (cache == nullptr || *cache == '\0')
        return buildRuntime(objects);
    std::error_code ec;
    std::filesystem::create_directories(cache, ec);
    const std::string key = runtimeKey();
    const std::string entry = std::string(cache) + "/" + key;
    const std::string list = entry + "/objects";
    // The objects list marks a finished entry. This first look avoids the lock once the entry is
    // there.
    if (!std::filesystem::exists(list)) {
        // The lock file lies beside the entry, not in it, because the entry's directory appears
        // only with the rename. The lock is held to the end of this block, early returns included.
        FileLock lock(entry + ".lock");
        if (!lock.held()) {
            cLog += "cannot lock " + entry + ".lock\n";
            return Build::Failed;
        }
        // Another process may have published the entry while this one waited for the lock. Then
        // nothing is built, and control falls through to the copying below.
        if (!std::filesystem::exists(list)) {
            std::vector<std::string> made;
            const Build built = buildRuntime(made);
            // A failed build publishes nothing, so the next program to need these objects tries
            // again.
            if (built != Build::Ready)
                return built;
            // Published whole by a rename, so that no reader sees half.
            const std::string tmp = entry + ".tmp";
            // Clears what an interrupted earlier attempt may have left, since copy_file without
            // the overwrite option refuses existing targets.
            std::filesystem::remove_all(tmp, ec);
            std::filesystem::create_directories(tmp, ec);
            std::ofstream names(tmp + "/objects");
            for (const std::string &o : made) {
                std::filesystem::copy_file(cDir + "/" + o, tmp + "/" + o, ec);
                if (ec) {
                    cLog += "cannot store " + o + " in " + tmp + ": " + ec.message() + "\n";
                    return Build::Failed;
                }
                // One name a line in build order; the reader below restores the same link order.
                names << o << "\n";
            }
            // Closing flushes the buffered names, so the list is written out before the rename
            // makes it visible.
            names.close();
            std::filesystem::rename(tmp, entry, ec);
            if (ec) {
                cLog += "cannot publish " + entry + ": " + ec.message() + "\n";
                return Build::Failed;
            }
            // The objects just built already lie in cDir, so only their names are needed.
            objects.insert(objects.end(), made.begin(), made.end());
            return Build::Ready;
        }
    }
    std::ifstream names(list);
    std::string o;
    while (std::getline(names, o)) {
        std::filesystem::copy_file(entry + "/" + o, cDir + "/" + o,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            cLog += "cannot copy " + o + " from " + entry + ": " + ec.message() + "\n";
            return Build::Failed;
        }
        objects.push_back(o);
    }
    cLog += "(run-time objects from " + entry + ")\n";
    return Build::Ready;
}

// Takes the run-time objects first, then compiles the sources, and links both with the ready-made
// inputs last. The first step that does not give Ready ends the build, and its result is passed
// on.
Bench::Build Bench::build(const std::vector<std::string> &sources, const std::vector<std::string> &inputs)
{
    std::vector<std::string> objects;
    const Build runtimeBuilt = runtime(objects);
    if (runtimeBuilt != Build::Ready)
        return runtimeBuilt;
    for (const std::string &s : sources) {
        const Build compiled = compile(s);
        if (compiled != Build::Ready)
            return compiled;
        objects.push_back(objectOf(s));
    }
    // Both symbols must come from the start-up object: the reset vector jumps to _startup, and
    // run() ends at _stop. Checking here yields NoCode instead of a less telling link error.
    const std::pair<std::string, const char *> needed[] = {
        {objectOf(SUPPORT_SOURCES[0]), "_startup"}, {objectOf(SUPPORT_SOURCES[0]), "_stop"}};
    for (const auto &n : needed)
        if (!definesFunction(n.first, n.second)) {
            cLog += "kvcc wrote no code for " + std::string(n.second) + " in " + n.first + "\n";
            return Build::NoCode;
        }
    // One source that defines main is enough. The inputs are not searched, so a main that lies
    // only in an input object gives NoCode.
    bool mainFound = false;
    for (const std::string &s : sources)
        mainFound = mainFound || definesFunction(objectOf(s), "main");
    if (!mainFound) {
        cLog += "kvcc wrote no code for main\n";
        return Build::NoCode;
    }
    objects.insert(objects.end(), inputs.begin(), inputs.end());
    return linkObjects(objects);
}

std::vector<std::string> Bench::tradLibrary()
{
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(sourceRoot() + "/e2e", ec)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start of the name, so it serves as a prefix
        // test.
        if (name.rfind(TRAD_LIBRARY_PREFIX, 0) == 0 && entry.path().extension() == ".asm")
            found.push_back("e2e/" + name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

Bench::Build Bench::linkObjects(const std::vector<std::string> &objects)
{
    std::error_code ec;
    // A command file set on the bench wins over the default of either build.
    const std::string commandFile = !cCommandFile.empty() ? cCommandFile
                                    : cTraditional        ? TRAD_COMMAND_FILE
                                                          : COMMAND_FILE;
    std::filesystem::copy_file(sourceRoot() + "/" + commandFile, cDir + "/" + baseName(commandFile),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        cLog += "cannot copy " + commandFile + ": " + ec.message() + "\n";
        return Build::Failed;
    }
    std::vector<std::string> args(objects);
    args.push_back(baseName(commandFile));
    const std::string cof = std::string(OUTPUT) + ".cof";
    for (const char *a : {"/o", cof.c_str(), "/m", "bench.map"})
        args.push_back(a);
    // The order matters: both converters read the .cof file that the linker writes, and || stops
    // at the first failing step.
    if (!step("_kvlink", args) || !step("kv2hex", {cof}) || !step("kv2cod", {cof}))
        return Build::Failed;

    std::string error;
    // Image and symbols are emptied before filling, so a bench that links a second program keeps
    // nothing of the first.
    cImage = ProgramImage();
    if (!loadIntelHex(cDir + "/" + OUTPUT + ".hex", cImage, error)) {
        cLog += error + "\n";
        return Build::Failed;
    }
    std::unique_ptr<Cod> cod(Cod::make((cDir + "/" + OUTPUT + ".cod").c_str()));
    if (!cod) {
        cLog += "cannot read " + std::string(OUTPUT) + ".cod\n";
        return Build::Failed;
    }
    cSymbols.clear();
    for (const LongSymbol &s : cod->cLongSymbol)
        cSymbols.emplace(s.Name, s.Value);
    return Build::Ready;
}

// False means either that the setting is off or that it could not be read; the caller tells the
// two apart by whether error is empty.
bool Bench::extendedMode(const ProgramImage &image, std::string &error)
{
    bool extended = false;
    return imageExtendedMode(image, KV_DEVICE_DATA, DEVICE, extended, error) && extended;
}

void Bench::loadImage()
{
    std::string error;
    const bool extended = extendedMode(cImage, error);
    if (!error.empty())
        ADD_FAILURE() << error;
    // ADD_FAILURE marks the test as failed but does not return, so the program is still loaded and
    // run.
    if (cTraditional && extended)
        ADD_FAILURE() << "a program of the non-extended build runs with the extended-mode setting on";
    // The instruction-set mode is taken from the image itself, not from the build flag, and is set
    // before the core is reset and loaded.
    cCore.setExtended(extended);
    cCore.reset();
    cCore.load(cImage);
}

// Loads the image afresh, then runs until the program counter reaches _stop, a fault occurs or the
// cycle limit is met. It needs a successful build first, which supplies the image and symbols.
RuskCore::Result Bench::run(uint64_t cycleLimit)
{
    loadImage();
    uint32_t stop = 0;
    if (!address("_stop", stop)) {
        RuskCore::Result r;
        r.fault = "the program has no _stop";
        return r;
    }
    // Without the stack writes the core runs by itself. With them the loop below steps one
    // instruction at a time, as the writer must act after each one.
    if (!cStackTopWrites)
        return cCore.run(stop, cycleLimit);
    RuskCore::Result r;
    StackTopWrites writer;
    if (!stackTopWriter(writer)) {
        r.fault = "the program has no .stack";
        return r;
    }
    r.outcome = RuskCore::Outcome::Stopped;
    // The stop address is tested before the limit, so a program that arrives at _stop on its last
    // allowed cycle still counts as Stopped.
    while (cCore.pc() != stop) {
        if (cCore.cycles() >= cycleLimit) {
            r.outcome = RuskCore::Outcome::CycleLimit;
            break;
        }
        if (!cCore.step(r.fault)) {
            r.outcome = RuskCore::Outcome::Fault;
            break;
        }
        writer.after(cCore);
    }
    // Stepping by hand bypasses cCore.run, so the counters are copied into the result here.
    r.cycles = cCore.cycles();
    r.highInterrupts = cCore.highInterrupts();
    r.lowInterrupts = cCore.lowInterrupts();
    return r;
}

bool Bench::stackTopWriter(StackTopWrites &writer) const
{
    uint32_t start = 0, size = 0;
    // An empty section is refused because start + size - 1 would lie below start. The end passed
    // on is inclusive: start 0x400 and size 0x100 give 0x4FF.
    if (!sectionRange(".stack", start, size) || size == 0)
        return false;
    writer = StackTopWrites(start, start + size - 1);
    return true;
}

uint32_t Bench::programBytes() const
{
    uint32_t bytes = 0;
    // The image can also hold bytes at addresses from PROGRAM_BYTES up; these are not counted.
    for (const auto &b : cImage.bytes)
        if (b.first < RuskCore::PROGRAM_BYTES)
            bytes++;
    return bytes;
}

// value is left untouched when the name is not found, so the result must be tested before it is
// used.
bool Bench::address(const std::string &name, uint32_t &value) const
{
    auto it = cSymbols.find(name);
    if (it == cSymbols.end())
        return false;
    value = it->second;
    return true;
}

bool Bench::sectionAddress(const std::string &name, uint32_t &value) const
{
    uint32_t size = 0;
    return sectionRange(name, value, size);
}

// Reads the linked .cof file anew on each call, so it depends on the scratch directory still
// holding the last link's output.
bool Bench::sectionRange(const std::string &name, uint32_t &start, uint32_t &size) const
{
    std::unique_ptr<Coff> c(Coff::make(cDir + "/" + OUTPUT + ".cof"));
    if (!c)
        return false;
    auto it = c->cScnHdr.find(name);
    if (it == c->cScnHdr.end())
        return false;
    start = it->second.s_paddr;
    size = it->second.s_size;
    return true;
}

// Compares the core's data memory as it stands now, so it belongs after run(). A missing symbol
// fails the test but does not keep the remaining expectations from being checked.
void Bench::check(const std::vector<Expect> &expected) const
{
    for (const Expect &e : expected) {
        // "name+N": the bytes N on from the symbol (a structure's member).
        std::string name = e.name;
        uint32_t plus = 0;
        const size_t sign = name.find('+');
        if (sign != std::string::npos) {
            // The offset is decimal and counts bytes: "rec+4" with rec at 0x0310 is read at
            // 0x0314. Text after the sign that does not start with a number makes stoul throw.
            plus = static_cast<uint32_t>(std::stoul(name.substr(sign + 1)));
            name.erase(sign);
        }
        uint32_t at = 0;
        if (!address(name, at)) {
            ADD_FAILURE() << e.name << " is not in the COD file's symbol table";
            continue;
        }
        at += plus;
        const uint32_t actual = cCore.dataValue(static_cast<uint16_t>(at), e.size);
        // Comparing the hex texts makes a failure show both values in the width of the variable.
        EXPECT_EQ(hex(e.value, e.size), hex(actual, e.size))
            << e.name << " (" << e.size << " bytes at " << hex(at, 2) << ")";
    }
}

} // namespace e2e
