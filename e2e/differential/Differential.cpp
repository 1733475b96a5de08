// differential: random C89 programs compiled by kvcc in both builds and
// several option settings, run on the bench's core model, and compared
// with what the oracle computes for them.
//
//   differential [--count N] [--seed S] [--first I] [--jobs J]
//                [--settings A,B,...] [--sample] [--keep DIR] [--verbose]
//                [--stack-top-writes]
//   differential --seed S --index I --print | --reduce [--settings A]
//   differential --run FILE.c --show NAME[:BYTES],... [--settings A,B]
//   differential --stats [--count N] [--seed S]
//
// Program I of seed S is the same on every run and host. Each disagreement
// is one line (program, setting, what differed: the globals with the
// expected and actual bytes, or the compiler's, linker's or core's
// message), followed by the command that prints the program. The last line
// is "differential: N programs, K disagree"; the exit status is 0 only when
// K is 0. --sample runs each program in one setting only, rotating through
// them (the cheap sample CTest runs).
#include "Bench.h"
#include "Generator.h"
#include "Printer.h"
#include "Reducer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using diff::GlobalBytes;
using diff::Made;

// A build and its options; `promote` says which of the oracle's results
// the setting must give.
struct Setting {
    const char *name;
    bool traditional;
    std::vector<std::string> options;
    bool promote;
};

const std::vector<Setting> &settings()
{
    static const std::vector<Setting> all = {
        {"extended", false, {}, false},
        {"extended-O-", false, {"-O-"}, false},
        {"traditional", true, {}, false},
        {"traditional-O-", true, {"-O-"}, false},
        {"extended-Oi+", false, {"-Oi+"}, true},
        {"traditional-Oi+", true, {"-Oi+"}, true},
        {"extended-Oi+-O-", false, {"-Oi+", "-O-"}, true},
        {"traditional-Oi+-O-", true, {"-Oi+", "-O-"}, true},
    };
    return all;
}

// Cycles a program may take on the core: generous, the oracle bounds the
// work.
const uint64_t CYCLE_LIMIT = 200000000;
// The software stack's bytes from the .stack section's start, as the
// device's command files give them (STACK SIZE).
const uint32_t STACK_BYTES = 0x100;

struct Options {
    uint64_t count = 100, seed = 1, first = 0;
    bool single = false;
    uint64_t index = 0;
    bool print = false, sample = false, verbose = false, reduce = false, stats = false;
    unsigned jobs = 1;
    std::vector<size_t> settings;
    std::string keep;
    std::string run;                 // --run FILE: a C file of one's own
    std::vector<std::string> show;   // the globals it prints
};

std::string hexBytes(const std::vector<uint8_t> &bytes, const std::vector<uint8_t> &mask)
{
    // Highest byte first, as a number reads; undetermined bits as x.
    std::string s = "0x";
    char buf[8];
    for (size_t i = bytes.size(); i-- > 0;) {
        if (mask[i] == 0xFF) {
            std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        } else if (mask[i] == 0) {
            std::snprintf(buf, sizeof buf, "xx");
        } else {
            std::snprintf(buf, sizeof buf, "%02X/%02X", bytes[i] & mask[i], mask[i]);
        }
        s += buf;
    }
    return s;
}

// The lines of the bench's log that say why a step failed.
std::string failureOf(const std::string &log)
{
    std::istringstream in(log);
    std::string line, found;
    int lines = 0;
    while (std::getline(in, line))
        if ((line.find("rror") != std::string::npos || line.find("Fatal") != std::string::npos ||
             line.find("failed") != std::string::npos || line.find("nternal") != std::string::npos ||
             line.find("cannot") != std::string::npos) && lines < 4) {
            found += (found.empty() ? "" : " | ") + line;
            lines++;
        }
    return found.empty() ? "a step failed without a message" : found;
}

std::string name(const Options &o, uint64_t index)
{
    return std::to_string(o.seed) + ":" + std::to_string(index);
}

// The first diagnostic of a failed step without its file and line, to
// tell one fault from another while a program is reduced.
std::string diagnosticKey(const std::string &log)
{
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        for (const char *word : {"Fatal", "Error", "failed"}) {
            const size_t at = line.find(word);
            if (at != std::string::npos)
                return line.substr(at);
        }
    return "a step failed";
}

// What a setting gave for a program.
struct Verdict {
    // TooBig: the linker found no room for a section: the program needs
    // more of a memory than the device has (the non-extended build keeps
    // the compiler's temporaries and the math library's data in the
    // 128-byte access bank).
    enum class Kind { Agrees, BuildFailed, TooBig, Fault, Differs } kind = Kind::Agrees;
    std::string text;  // the disagreement as reported
    std::string key;   // what stays the same while the program is reduced
    uint64_t high = 0, low = 0;  // interrupts taken at 0x08 and at 0x18
};

// Runs the program from reset to _stop, as Bench::run does (writing above
// the stack's top after each instruction where the bench says so), and
// notes the highest address FSR1 reached.
e2e::RuskCore::Result runNotingStack(e2e::Bench &bench, uint64_t cycleLimit, uint32_t &deepest)
{
    e2e::RuskCore::Result r;
    uint32_t stop = 0;
    if (!bench.address("_stop", stop)) {
        r.fault = "the program has no _stop";
        return r;
    }
    e2e::StackTopWrites writer;
    const bool writes = bench.stackTopWrites();
    if (writes && !bench.stackTopWriter(writer)) {
        r.fault = "the program has no .stack";
        return r;
    }
    bench.loadImage();
    e2e::RuskCore &core = bench.core();
    deepest = 0;
    r.outcome = e2e::RuskCore::Outcome::Stopped;
    while (core.pc() != stop) {
        if (core.cycles() >= cycleLimit) {
            r.outcome = e2e::RuskCore::Outcome::CycleLimit;
            break;
        }
        if (!core.step(r.fault)) {
            r.outcome = e2e::RuskCore::Outcome::Fault;
            break;
        }
        deepest = std::max(deepest, core.dataValue(e2e::sfr::FSR1L, 2) & 0xFFFu);
        if (writes)
            writer.after(core);
    }
    r.cycles = core.cycles();
    r.highInterrupts = core.highInterrupts();
    r.lowInterrupts = core.lowInterrupts();
    return r;
}

// The start-up, register and library objects of each setting, built once
// per process with the first program and copied into the scratch
// directory of every later one, which then compiles only the program.
class SupportObjects {
public:
    e2e::Bench::Build build(e2e::Bench &bench, const Setting &s, const std::string &source)
    {
        const std::string program = std::filesystem::path(source).stem().string() + ".o";
        auto it = cBuilt.find(&s);
        if (it == cBuilt.end()) {
            const e2e::Bench::Build b = bench.build({source});
            if (b != e2e::Bench::Build::Ready)
                return b;
            // Kept: the first program's bench and the objects beside its own.
            Kept &k = cBuilt[&s];
            k.dir = bench.dir() + ".support";
            std::error_code ec;
            std::filesystem::create_directories(k.dir, ec);
            for (const auto &entry : std::filesystem::directory_iterator(bench.dir(), ec))
                if (entry.path().extension() == ".o" && entry.path().filename() != program) {
                    std::filesystem::copy_file(entry.path(), k.dir + "/" + entry.path().filename().string(),
                                               std::filesystem::copy_options::overwrite_existing, ec);
                    k.objects.push_back(entry.path().filename().string());
                }
            std::sort(k.objects.begin(), k.objects.end());
            return b;
        }
        std::error_code ec;
        for (const std::string &o : it->second.objects)
            std::filesystem::copy_file(it->second.dir + "/" + o, bench.dir() + "/" + o,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        const e2e::Bench::Build b = bench.compile(source);
        if (b != e2e::Bench::Build::Ready)
            return b;
        std::vector<std::string> objects = it->second.objects;
        objects.push_back(program);
        return bench.linkObjects(objects);
    }
    void release()
    {
        std::error_code ec;
        for (const auto &k : cBuilt)
            std::filesystem::remove_all(k.second.dir, ec);
        cBuilt.clear();
    }

private:
    struct Kept {
        std::string dir;
        std::vector<std::string> objects;
    };
    std::map<const Setting *, Kept> cBuilt;
};

SupportObjects &support()
{
    static SupportObjects objects;
    return objects;
}

// Builds and runs the program in one setting; with `compileOnly`, only
// compiles it (enough to see a compiler's failure, and much faster). A
// program with interrupt functions must leave what the oracle computes
// with each function run as often as the core took its interrupt; else
// `expected` holds.
Verdict runSetting(const std::string &source, const Setting &s, const diff::Program *program,
                   std::vector<GlobalBytes> expected, bool compileOnly = false)
{
    Verdict v;
    e2e::Bench bench;
    bench.setTraditional(s.traditional);
    bench.setCompilerOptions(s.options);
    const e2e::Bench::Build built = compileOnly ? bench.compile(source) : support().build(bench, s, source);
    if (built != e2e::Bench::Build::Ready) {
        v.kind = bench.log().find("can not fit the section") != std::string::npos ? Verdict::Kind::TooBig
                                                                                    : Verdict::Kind::BuildFailed;
        v.text = std::string(built == e2e::Bench::Build::NoCode ? "no code: " : "build failed: ") + failureOf(bench.log());
        v.key = diagnosticKey(bench.log());
        return v;
    }
    if (compileOnly)
        return v;
    uint32_t deepest = 0, stack = 0;
    const e2e::RuskCore::Result r = runNotingStack(bench, CYCLE_LIMIT, deepest);
    v.high = r.highInterrupts;
    v.low = r.lowInterrupts;
    if (bench.sectionAddress(".stack", stack) && deepest >= stack + STACK_BYTES) {
        // Interrupts that came at the deepest point of main's calls.
        v.kind = Verdict::Kind::TooBig;
        char at[16];
        std::snprintf(at, sizeof at, "0x%03X", static_cast<unsigned>(deepest));
        v.text = std::string("the software stack reached ") + at + ", beyond its section";
        v.key = "stack";
        return v;
    }
    if (r.outcome != e2e::RuskCore::Outcome::Stopped) {
        v.kind = Verdict::Kind::Fault;
        v.text = r.outcome == e2e::RuskCore::Outcome::CycleLimit ? "did not finish after " + std::to_string(r.cycles) + " cycles"
                                                                : "fault after " + std::to_string(r.cycles) + " cycles: " + r.fault;
        v.key = r.outcome == e2e::RuskCore::Outcome::CycleLimit ? "cycle limit" : "fault";
        return v;
    }
    if (program && !program->interrupts.empty()) {
        std::vector<unsigned> runs;
        for (const diff::Interrupt &irq : program->interrupts)
            runs.push_back(static_cast<unsigned>(irq.low ? r.lowInterrupts : r.highInterrupts));
        const diff::Outcome o = diff::runOracle(*program, s.promote, runs);
        if (!o.ok) {
            v.kind = Verdict::Kind::Differs;
            v.text = "the oracle stops after " + std::to_string(r.highInterrupts) + " high and " +
                     std::to_string(r.lowInterrupts) + " low interrupts: " + o.problem.what;
            v.key = "oracle";
            return v;
        }
        expected = o.globals;
    }
    std::string out;
    unsigned shown = 0, differing = 0;
    for (const GlobalBytes &g : expected) {
        uint32_t at = 0;
        if (!bench.address(g.name, at)) {
            v.kind = Verdict::Kind::Differs;
            v.text = g.name + " is not in the COD file's symbol table";
            v.key = "differs";
            return v;
        }
        std::vector<uint8_t> got(g.bytes.size());
        bool same = true;
        for (size_t i = 0; i < got.size(); ++i) {
            got[i] = bench.core().data(static_cast<uint16_t>(at + i));
            same = same && (got[i] & g.mask[i]) == (g.bytes[i] & g.mask[i]);
        }
        if (same)
            continue;
        differing++;
        if (shown++ < 6)
            out += (out.empty() ? "" : ", ") + g.name + " expected " + hexBytes(g.bytes, g.mask) + " got " +
                   hexBytes(got, std::vector<uint8_t>(got.size(), 0xFF));
    }
    if (differing > shown)
        out += " and " + std::to_string(differing - shown) + " more";
    if (!out.empty()) {
        v.kind = Verdict::Kind::Differs;
        v.text = out;
        if (program && !program->interrupts.empty())
            v.text += " (" + std::to_string(r.highInterrupts) + " high and " + std::to_string(r.lowInterrupts) +
                      " low interrupts taken)";
        v.key = "differs";
    }
    return v;
}

std::string expectedText(const std::vector<GlobalBytes> &globals)
{
    std::string s;
    for (const GlobalBytes &g : globals)
        s += "   " + g.name + " = " + hexBytes(g.bytes, g.mask) + "\n";
    return s;
}

// Writes a line to the collecting parent (one write, so lines of several
// workers do not mix).
void emit(int fd, const std::string &line)
{
    const std::string l = line + "\n";
    size_t done = 0;
    while (done < l.size()) {
        const ssize_t n = write(fd, l.data() + done, l.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// Runs programs first + worker, first + worker + jobs, ... and reports
// each disagreement and, at the end, its counts ("#stat ...").
void work(const Options &o, unsigned worker, const std::string &scratch, int fd)
{
    std::vector<unsigned> runs(settings().size()), bad(settings().size()), big(settings().size());
    std::vector<uint64_t> taken(settings().size());
    uint64_t programs = 0, disagreeing = 0, withIrq = 0;
    const std::string root = e2e::Bench::sourceRoot();
    for (uint64_t i = o.first + worker; i < o.first + o.count; i += o.jobs) {
        programs++;
        Made m = diff::makeProgram(o.seed, i);
        if (!m.program) {
            disagreeing++;
            emit(fd, "program " + name(o, i) + ": the generator made no program that runs to its end (" + m.error + ")");
            continue;
        }
        if (!m.program->interrupts.empty())
            withIrq++;
        const std::string text = diff::printProgram(*m.program);
        const std::string file = scratch + "/d" + std::to_string(o.seed) + "_" + std::to_string(i) + ".c";
        std::ofstream(file) << text;
        const std::string source = std::filesystem::relative(file, root).string();
        bool disagrees = false;
        for (size_t k = 0; k < settings().size(); ++k) {
            if (std::find(o.settings.begin(), o.settings.end(), k) == o.settings.end())
                continue;
            if (o.sample && k != o.settings.at(i % o.settings.size()))
                continue;
            const Setting &s = settings()[k];
            runs[k]++;
            const Verdict v = runSetting(source, s, m.program.get(), s.promote ? m.promoted.globals : m.plain.globals);
            taken[k] += v.high + v.low;
            if (v.kind == Verdict::Kind::Agrees)
                continue;
            if (v.kind == Verdict::Kind::TooBig) {
                big[k]++;
                if (o.verbose)
                    emit(fd, "program " + name(o, i) + ", " + s.name + ": beyond the device: " + v.text);
                continue;
            }
            bad[k]++;
            disagrees = true;
            emit(fd, "program " + name(o, i) + ", " + s.name + ": " + v.text);
        }
        if (disagrees) {
            disagreeing++;
            emit(fd, "  print it with: differential --seed " + std::to_string(o.seed) + " --index " + std::to_string(i) +
                         " --print");
            if (!o.keep.empty())
                std::ofstream(o.keep + "/d" + std::to_string(o.seed) + "_" + std::to_string(i) + ".c") << text;
        } else if (o.verbose) {
            emit(fd, "program " + name(o, i) + ": agrees (" + std::to_string(m.plain.steps) + " steps, " +
                         std::to_string(m.repairs) + " repairs, " + std::to_string(m.attempts) + " attempts)");
        }
        std::filesystem::remove(file);
    }
    support().release();
    std::string stat = "#stat " + std::to_string(programs) + " " + std::to_string(disagreeing) + " " + std::to_string(withIrq);
    for (size_t k = 0; k < settings().size(); ++k)
        stat += " " + std::to_string(runs[k]) + " " + std::to_string(bad[k]) + " " + std::to_string(big[k]) + " " +
                std::to_string(taken[k]);
    emit(fd, stat);
}

bool parse(int argc, char **argv, Options &o)
{
    std::string list;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](uint64_t &v) {
            if (i + 1 >= argc)
                return false;
            char *end = nullptr;
            v = std::strtoull(argv[++i], &end, 10);
            return end && *end == '\0';
        };
        uint64_t n = 0;
        if (a == "--count" ? !value(o.count) : a == "--seed" ? !value(o.seed) : a == "--first" ? !value(o.first) : false)
            return false;
        if (a == "--count" || a == "--seed" || a == "--first")
            continue;
        if (a == "--index") {
            if (!value(o.index))
                return false;
            o.single = true;
        } else if (a == "--jobs") {
            if (!value(n) || n == 0 || n > 64)
                return false;
            o.jobs = static_cast<unsigned>(n);
        } else if (a == "--settings" && i + 1 < argc) {
            list = argv[++i];
        } else if (a == "--keep" && i + 1 < argc) {
            o.keep = std::filesystem::absolute(argv[++i]).string();
        } else if (a == "--print") {
            o.print = true;
        } else if (a == "--reduce") {
            o.reduce = true;
        } else if (a == "--run" && i + 1 < argc) {
            o.run = std::filesystem::absolute(argv[++i]).string();
        } else if (a == "--show" && i + 1 < argc) {
            std::istringstream in(argv[++i]);
            std::string item;
            while (std::getline(in, item, ','))
                o.show.push_back(item);
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--sample") {
            o.sample = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--stack-top-writes") {
            // Every bench this process makes writes above the stack's top.
            setenv("E2E_STACK_TOP_WRITES", "1", 1);
        } else {
            return false;
        }
    }
    if (list.empty()) {
        for (size_t k = 0; k < settings().size(); ++k)
            o.settings.push_back(k);
    } else {
        std::istringstream in(list);
        std::string item;
        while (std::getline(in, item, ',')) {
            size_t k = 0;
            while (k < settings().size() && item != settings()[k].name)
                k++;
            if (k == settings().size()) {
                std::cerr << "differential: no setting " << item << "; the settings are";
                for (const Setting &s : settings())
                    std::cerr << " " << s.name;
                std::cerr << "\n";
                return false;
            }
            o.settings.push_back(k);
        }
    }
    if (o.single) {
        o.first = o.index;
        o.count = 1;
    }
    return true;
}

// What the programs hold: operators, statements and declared types,
// counted over the programs without compiling them.
int printStats(const Options &o)
{
    std::map<std::string, uint64_t> ops, stmts, types;
    uint64_t repairs = 0, attempts = 0, made = 0;
    for (uint64_t i = o.first; i < o.first + o.count; ++i) {
        Made m = diff::makeProgram(o.seed, i);
        if (!m.program)
            continue;
        made++;
        repairs += m.repairs;
        attempts += m.attempts;
        diff::Program &p = *m.program;
        diff::forEachExprSlot(p, [&](diff::ExprP &e) {
            static const char *const names[] = {
                "constant", "float constant", "variable", "[]", ".", "->", "unary *", "unary &", "unary -",
                "unary +", "~", "!", "cast", "+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "<", "<=", ">",
                ">=", "==", "!=", "&&", "||", "?:", ",", "=", "+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=",
                "|=", "^=", "++x", "--x", "x++", "x--", "call", "sizeof(type)", "sizeof expr"};
            ops[names[static_cast<int>(e->op)]]++;
        });
        std::function<void(const std::vector<diff::StmtP> &)> walk = [&](const std::vector<diff::StmtP> &list) {
            static const char *const names[] = {"expression", "if", "switch", "for", "while", "do",
                                                "break", "continue", "return", "block"};
            for (const diff::StmtP &s : list) {
                stmts[names[static_cast<int>(s->kind)]]++;
                walk(s->body);
                walk(s->orelse);
                for (const diff::Case &c : s->cases)
                    walk(c.body);
            }
        };
        for (const diff::Func &f : p.funcs)
            walk(f.body);
        for (const diff::Var &v : p.vars) {
            const diff::Type *t = v.type;
            std::string kind = v.storage == diff::Storage::Param ? "parameter " : v.func >= 0 ? "local " : "global ";
            while (t->isArray()) {
                kind += "array of ";
                t = t->target;
            }
            if (t->isPointer()) {
                kind += "pointer to ";
                t = t->target;
            }
            types[kind + (t->isScalar() ? diff::scalarName(t->scalar) : t->isRecord() ? (p.records.at(t->record).isUnion ? "union" : "struct") : "?")]++;
        }
    }
    std::cout << made << " programs, " << attempts << " drawn, " << repairs << " nodes replaced by constants\n";
    for (const auto *table : {&ops, &stmts, &types}) {
        for (const auto &e : *table)
            std::cout << "  " << e.first << ": " << e.second << "\n";
        std::cout << "\n";
    }
    return 0;
}

int printOne(const Options &o)
{
    Made m = diff::makeProgram(o.seed, o.index);
    if (!m.program) {
        std::cerr << "differential: program " << name(o, o.index) << " could not be made: " << m.error << "\n";
        return 1;
    }
    std::string runs;
    for (const diff::Interrupt &irq : m.program->interrupts)
        runs += std::string(runs.empty() ? "" : " and ") + m.program->funcs.at(irq.func).name + " run " +
                std::to_string(irq.limit) + " times";
    std::cout << diff::printProgram(*m.program) << "\n/* Expected at the end"
              << (runs.empty() ? "" : " with " + runs + " (a run on the core is checked with the counts it took)")
              << ", without integer promotion:\n"
              << expectedText(m.plain.globals) << "   with -Oi+:\n"
              << expectedText(m.promoted.globals) << "*/\n";
    return 0;
}

// Builds and runs a C file of one's own in each chosen setting and prints
// the globals named (a tool for looking into a reduced program).
int runFile(const Options &o)
{
    const std::string source = std::filesystem::relative(o.run, e2e::Bench::sourceRoot()).string();
    for (size_t k : o.settings) {
        const Setting &s = settings()[k];
        e2e::Bench bench;
        bench.setTraditional(s.traditional);
        bench.setCompilerOptions(s.options);
        std::cout << s.name << ":";
        if (bench.build({source}) != e2e::Bench::Build::Ready) {
            std::cout << " " << failureOf(bench.log()) << "\n";
            continue;
        }
        const e2e::RuskCore::Result r = bench.run(CYCLE_LIMIT);
        if (r.outcome != e2e::RuskCore::Outcome::Stopped)
            std::cout << " (did not stop: " << r.fault << ")";
        if (r.highInterrupts + r.lowInterrupts)
            std::cout << " (" << r.highInterrupts << " high and " << r.lowInterrupts << " low interrupts)";
        for (const std::string &g : o.show) {
            const size_t colon = g.find(':');
            const std::string n = g.substr(0, colon);
            const unsigned size = colon == std::string::npos ? 1 : static_cast<unsigned>(std::stoul(g.substr(colon + 1)));
            uint32_t at = 0;
            if (!bench.address(n, at)) {
                std::cout << " " << n << "=?";
                continue;
            }
            std::vector<uint8_t> bytes(size);
            for (unsigned i = 0; i < size; ++i)
                bytes[i] = bench.core().data(static_cast<uint16_t>(at + i));
            std::cout << " " << n << "=" << hexBytes(bytes, std::vector<uint8_t>(size, 0xFF));
        }
        std::cout << "\n";
    }
    return 0;
}

// Shrinks the program while its first disagreeing setting (of those
// chosen) keeps disagreeing the same way, and prints what is left.
int reduceOne(const Options &o, const std::string &scratch)
{
    Made m = diff::makeProgram(o.seed, o.index);
    if (!m.program) {
        std::cerr << "differential: program " << name(o, o.index) << " could not be made: " << m.error << "\n";
        return 1;
    }
    const std::string file = scratch + "/r" + std::to_string(o.seed) + "_" + std::to_string(o.index) + ".c";
    const std::string source = std::filesystem::relative(file, e2e::Bench::sourceRoot()).string();
    std::ofstream(file) << diff::printProgram(*m.program);
    const Setting *setting = nullptr;
    Verdict first;
    for (size_t k : o.settings) {
        const Setting &s = settings()[k];
        first = runSetting(source, s, m.program.get(), s.promote ? m.promoted.globals : m.plain.globals);
        if (first.kind != Verdict::Kind::Agrees) {
            setting = &s;
            break;
        }
    }
    if (!setting) {
        std::cout << "program " << name(o, o.index) << " agrees in every setting chosen\n";
        return 0;
    }
    std::cerr << "reducing program " << name(o, o.index) << ", " << setting->name << ": " << first.text << "\n";
    // A compiler's failure shows when the program is compiled alone.
    const bool compileOnly =
        first.kind == Verdict::Kind::BuildFailed && runSetting(source, *setting, nullptr, {}, true).key == first.key;
    unsigned tests = 0;
    Verdict last = first;
    std::unique_ptr<diff::Program> small = diff::reduce(*m.program, [&](const diff::Program &c, const Made &cm) {
        std::ofstream(file) << diff::printProgram(c);
        const Verdict v =
            runSetting(source, *setting, &c, setting->promote ? cm.promoted.globals : cm.plain.globals, compileOnly);
        if (++tests % 50 == 0)
            std::cerr << "  " << tests << " candidates tried\n";
        if (v.kind != first.kind || v.key != first.key)
            return false;
        last = v;
        return true;
    });
    Made settled;
    diff::settle(*small, settled);
    std::cout << diff::printProgram(*small) << "\n/* " << setting->name << ": " << last.text << "\n   expected:\n"
              << expectedText(setting->promote ? settled.promoted.globals : settled.plain.globals) << "*/\n";
    std::filesystem::remove(file);
    support().release();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: differential [--count N] [--seed S] [--first I] [--jobs J] [--settings A,B,...]\n"
                     "                    [--sample] [--keep DIR] [--verbose] [--stack-top-writes]\n"
                     "       differential --seed S --index I --print | --reduce [--settings A]\n"
                     "       differential --run FILE.c --show NAME[:BYTES],... [--settings A,B]\n"
                     "       differential --stats [--count N] [--seed S]\n";
        return 2;
    }
    if (o.stats)
        return printStats(o);
    if (o.print) {
        if (!o.single) {
            std::cerr << "differential: --print needs --index\n";
            return 2;
        }
        return printOne(o);
    }
    // The bench runs from e2e/ of the source tree and takes the toolchain
    // from the build's bin/.
    std::error_code ec;
    std::filesystem::current_path(KV_SOURCE_DIR "/e2e", ec);
    if (ec) {
        std::cerr << "differential: cannot enter " << KV_SOURCE_DIR "/e2e: " << ec.message() << "\n";
        return 2;
    }
    setenv("KV_BIN_DIR", KV_BINARY_DIR "/bin", 0);
    if (!o.keep.empty())
        std::filesystem::create_directories(o.keep, ec);
    char pattern[] = "/tmp/differential_XXXXXX";
    if (!mkdtemp(pattern)) {
        std::cerr << "differential: cannot make a scratch directory\n";
        return 2;
    }
    const std::string scratch = pattern;
    if (!o.run.empty()) {
        const int status = runFile(o);
        std::filesystem::remove_all(scratch, ec);
        return status;
    }
    if (o.reduce) {
        if (!o.single) {
            std::cerr << "differential: --reduce needs --index\n";
            return 2;
        }
        const int status = reduceOne(o, scratch);
        std::filesystem::remove_all(scratch, ec);
        return status;
    }

    std::vector<unsigned> runs(settings().size()), bad(settings().size()), big(settings().size());
    std::vector<uint64_t> taken(settings().size());
    uint64_t programs = 0, disagreeing = 0, withIrq = 0;
    auto collect = [&](const std::string &line) {
        if (line.rfind("#stat ", 0) != 0) {
            std::cout << line << "\n" << std::flush;
            return;
        }
        std::istringstream in(line.substr(6));
        uint64_t n = 0, k = 0, w = 0;
        in >> n >> k >> w;
        programs += n;
        disagreeing += k;
        withIrq += w;
        for (size_t s = 0; s < settings().size(); ++s) {
            unsigned a = 0, b = 0, c = 0;
            uint64_t t = 0;
            in >> a >> b >> c >> t;
            runs[s] += a;
            bad[s] += b;
            big[s] += c;
            taken[s] += t;
        }
    };
    // The workers, each on its share of the programs, write their lines
    // into one pipe.
    int p[2];
    if (pipe(p) != 0)
        return 2;
    std::vector<pid_t> children;
    for (unsigned w = 0; w < o.jobs; ++w) {
        const pid_t child = fork();
        if (child == 0) {
            close(p[0]);
            work(o, w, scratch, p[1]);
            close(p[1]);
            _exit(0);
        }
        children.push_back(child);
    }
    close(p[1]);
    FILE *in = fdopen(p[0], "r");
    char *buf = nullptr;
    size_t cap = 0;
    ssize_t n;
    while ((n = getline(&buf, &cap, in)) > 0) {
        std::string line(buf, static_cast<size_t>(n));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        collect(line);
    }
    std::free(buf);
    std::fclose(in);
    for (pid_t c : children) {
        int status = 0;
        waitpid(c, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::cout << "differential: a worker ended abnormally\n";
            disagreeing++;
        }
    }
    std::filesystem::remove_all(scratch, ec);
    for (size_t s = 0; s < settings().size(); ++s)
        if (runs[s])
            std::cout << "  " << settings()[s].name << ": " << runs[s] << " programs, " << bad[s] << " disagree"
                      << (big[s] ? ", " + std::to_string(big[s]) + " beyond the device's memory" : std::string()) << ", "
                      << taken[s] << " interrupts taken\n";
    std::cout << "  " << withIrq << " of the programs with interrupt functions\n";
    std::cout << "differential: " << programs << " programs, " << disagreeing << " disagree\n";
    return disagreeing == 0 ? 0 : 1;
}
