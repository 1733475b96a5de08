// Starts kvasmwin without arguments on a private X server (Xvfb), finds its
// main window, names a source, presses Assemble and checks the outputs, the
// progress window's outcome, the exit status and the saved settings; drops
// the processor list down and types processor names. The program keeps its
// settings in the user's configuration directory, which each run is given
// in its environment (XDG_CONFIG_HOME and HOME in the test's scratch
// directory, never the home of the user running the tests). The main
// window, the progress window and the processor list are kept as PNG
// pictures in the build tree's test-artifacts directory. Every wait is
// bounded; the server and the program are ended by their process ids.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "WinModel.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string s_findProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    dirs += ":/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

std::string s_readFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool s_exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Environment variables a child gets; an empty value removes the variable.
using Environment = std::vector<std::pair<std::string, std::string>>;

// A child process started with DISPLAY and the given environment; its
// standard output and error go to `logPath` (or /dev/null).
pid_t s_spawn(const std::vector<std::string> &argv, const std::string &dir, const std::string &display,
              const std::string &logPath, const Environment &env = {}, int keepFd = -1)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!dir.empty() && chdir(dir.c_str()) != 0)
        _exit(127);
    Environment all = env;
    all.emplace_back("DISPLAY", display);
    for (const auto &v : all) {
        if (v.second.empty())
            unsetenv(v.first.c_str());
        else
            setenv(v.first.c_str(), v.second.c_str(), 1);
    }
    int log = open(logPath.empty() ? "/dev/null" : logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
    }
    int null = open("/dev/null", O_RDONLY);
    if (null >= 0)
        dup2(null, 0);
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd)
            close(fd);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Waits for the child to end; its exit status, or -1 when it did not end in
// time (it is then left running) or ended by a signal.
int s_waitFor(pid_t pid, double seconds, bool *ended = nullptr)
{
    auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (ended)
                *ended = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (r < 0) {
            if (ended)
                *ended = true;
            return -1;
        }
        if (Clock::now() >= until)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void s_stop(pid_t &pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    bool ended = false;
    s_waitFor(pid, 5, &ended);
    if (!ended) {
        kill(pid, SIGKILL);
        s_waitFor(pid, 5);
    }
    pid = -1;
}

// Repeats `attempt` until it returns true or the time is up.
bool s_within(double seconds, const std::function<bool()> &attempt)
{
    auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (Clock::now() < until) {
        if (attempt())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return attempt();
}

// ---------------------------------------------------- screen pictures

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;   // 3 bytes per pixel, rows top to bottom
    const uint8_t *at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

uint32_t s_be32(const std::string &s, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

int s_shiftOf(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Cuts a rectangle out of the server's screen image, an X window dump that
// Xvfb keeps in its frame-buffer directory (header fields big-endian, pixels
// in the byte order the header names). False when the image is not one of
// 24 or 32 bits per pixel or too short.
bool s_cutScreen(const std::string &dump, int x0, int y0, int w, int h, Picture &out)
{
    if (dump.size() < 100)
        return false;
    uint32_t headerSize = s_be32(dump, 0);
    uint32_t width = s_be32(dump, 16), height = s_be32(dump, 20);
    uint32_t byteOrder = s_be32(dump, 28), bitsPerPixel = s_be32(dump, 44), bytesPerLine = s_be32(dump, 48);
    uint32_t red = s_be32(dump, 56), green = s_be32(dump, 60), blue = s_be32(dump, 64);
    uint32_t colours = s_be32(dump, 76);
    if (bitsPerPixel != 32 && bitsPerPixel != 24)
        return false;
    uint64_t data = static_cast<uint64_t>(headerSize) + static_cast<uint64_t>(colours) * 12;
    if (data + static_cast<uint64_t>(bytesPerLine) * height > dump.size())
        return false;
    if (x0 < 0 || y0 < 0 || w <= 0 || h <= 0 || static_cast<uint32_t>(x0 + w) > width ||
        static_cast<uint32_t>(y0 + h) > height)
        return false;
    out.width = w;
    out.height = h;
    out.rgb.clear();
    size_t bytes = bitsPerPixel / 8;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            size_t at = data + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * bytes;
            uint32_t v = 0;
            for (size_t b = 0; b < bytes; ++b) {
                uint32_t byte = static_cast<uint8_t>(dump[at + b]);
                v |= byteOrder == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
            }
            out.rgb.push_back(static_cast<uint8_t>((v & red) >> s_shiftOf(red)));
            out.rgb.push_back(static_cast<uint8_t>((v & green) >> s_shiftOf(green)));
            out.rgb.push_back(static_cast<uint8_t>((v & blue) >> s_shiftOf(blue)));
        }
    return true;
}

uint32_t s_crc(const std::string &bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : bytes) {
        c ^= ch;
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

void s_put32(std::string &s, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        s += static_cast<char>((v >> shift) & 0xFF);
}

void s_chunk(std::string &png, const char *type, const std::string &body)
{
    s_put32(png, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(type, 4) + body;
    png += typed;
    s_put32(png, s_crc(typed));
}

// A PNG file of the picture, its image data in stored (uncompressed)
// deflate blocks.
bool s_writePng(const Picture &p, const std::string &path)
{
    std::string raw;
    for (int y = 0; y < p.height; ++y) {
        raw += '\0';   // no row filter
        raw.append(reinterpret_cast<const char *>(p.at(0, y)), static_cast<size_t>(p.width) * 3);
    }
    std::string z = "\x78\x01";
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        if (raw.empty())
            break;
    }
    uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    s_put32(z, b << 16 | a);
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    s_put32(header, static_cast<uint32_t>(p.width));
    s_put32(header, static_cast<uint32_t>(p.height));
    header += std::string("\x08\x02\x00\x00\x00", 5);   // 8-bit RGB
    s_chunk(png, "IHDR", header);
    s_chunk(png, "IDAT", z);
    s_chunk(png, "IEND", "");
    std::ofstream f(path, std::ios::binary);
    f << png;
    return static_cast<bool>(f);
}

// ---------------------------------------------------------- the fixture

const char *const kMainTitle = "^KVASM v[0-9.]+ - Corvane Technology, Inc\\.$";
const char *const kProgressTitle = "^KVASM v[0-9.]+$";

class WindowFrontEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        xvfb_ = s_findProgram("Xvfb");
        if (xvfb_.empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup-deps.sh installs it); window test skipped";
        xdotool_ = s_findProgram("xdotool");
        ASSERT_FALSE(xdotool_.empty()) << "xdotool is not installed (scripts/setup-deps.sh installs it)";
        const char *bin = std::getenv("KV_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        binDir_ = bin;
        char pattern[] = "/tmp/kvasm-window-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        for (const char *sub : {"/fb", "/src", "/config", "/config/tavo", "/home"})
            ASSERT_EQ(mkdir((dir_ + sub).c_str(), 0700), 0);
        program_ = binDir_ + "/kvasmwin";
        settings_ = dir_ + "/config/tavo/OSTRAND.INI";
        env_ = {{"XDG_CONFIG_HOME", dir_ + "/config"}, {"HOME", dir_ + "/home"}};
        startServer();
    }

    void TearDown() override
    {
        s_stop(program_pid_);
        s_stop(server_);
        if (!dir_.empty() && std::system(("rm -rf '" + dir_ + "'").c_str()) != 0)
            ADD_FAILURE() << "cannot remove " << dir_;
    }

    // Xvfb picks a free display number itself and writes it to a pipe.
    void startServer()
    {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        server_ = s_spawn({xvfb_, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-fbdir",
                           dir_ + "/fb", "-nolisten", "tcp", "-noreset"},
                          dir_, "", dir_ + "/xvfb.log", {}, fds[1]);
        close(fds[1]);
        std::string number;
        auto until = Clock::now() + std::chrono::seconds(30);
        while (number.find('\n') == std::string::npos && Clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) > 0) {
                char buf[32];
                ssize_t n = read(fds[0], buf, sizeof buf);
                if (n <= 0)
                    break;
                number.append(buf, static_cast<size_t>(n));
            }
        }
        close(fds[0]);
        ASSERT_NE(number.find('\n'), std::string::npos)
            << "Xvfb did not start: " << s_readFile(dir_ + "/xvfb.log");
        display_ = ":" + number.substr(0, number.find('\n'));
    }

    // Runs xdotool; true when it succeeded, with its output in `out`.
    bool xdo(const std::vector<std::string> &args, std::string *out = nullptr)
    {
        std::vector<std::string> argv{xdotool_};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string log = dir_ + "/xdo.out";
        std::remove(log.c_str());
        pid_t pid = s_spawn(argv, dir_, display_, log);
        bool ended = false;
        int status = s_waitFor(pid, 10, &ended);
        if (!ended) {
            pid_t p = pid;
            s_stop(p);
        }
        if (out)
            *out = s_readFile(log);
        return status == 0;
    }

    // The id of the one window whose title matches, or empty.
    std::string findWindow(const std::string &titlePattern)
    {
        std::string out;
        if (!xdo({"search", "--onlyvisible", "--name", titlePattern}, &out))
            return "";
        std::istringstream lines(out);
        std::string id;
        lines >> id;
        return id;
    }

    // Position and size of a window on the screen.
    bool geometry(const std::string &id, int &x, int &y, int &w, int &h)
    {
        std::string out;
        if (!xdo({"getwindowgeometry", "--shell", id}, &out))
            return false;
        x = y = w = h = -1;
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            int v = std::atoi(line.c_str() + eq + 1);
            std::string key = line.substr(0, eq);
            if (key == "X") x = v;
            if (key == "Y") y = v;
            if (key == "WIDTH") w = v;
            if (key == "HEIGHT") h = v;
        }
        return w > 0 && h > 0;
    }

    bool click(const std::string &id, int x, int y)
    {
        return xdo({"mousemove", "--window", id, std::to_string(x), std::to_string(y)}) &&
               xdo({"click", "1"});
    }

    // The window's picture, from the server's screen image.
    bool picture(const std::string &id, Picture &p)
    {
        int x, y, w, h;
        if (!geometry(id, x, y, w, h))
            return false;
        return s_cutScreen(s_readFile(dir_ + "/fb/Xvfb_screen0"), x, y, w, h, p);
    }

    // Starts the program without arguments, in the test's environment or
    // the one given; the main window's id, or empty.
    std::string startMain() { return startMain(env_); }
    std::string startMain(const Environment &env)
    {
        program_pid_ = s_spawn({program_}, dir_, display_, dir_ + "/kvasmwin.log", env);
        std::string id;
        s_within(30, [&] { return !(id = findWindow(kMainTitle)).empty(); });
        return id;
    }

    // Presses Assemble; the progress window's id, or empty.
    std::string assemble(const std::string &mainId)
    {
        std::string id;
        if (click(mainId, 184, 352))
            s_within(30, [&] { return !(id = findWindow(kProgressTitle)).empty(); });
        return id;
    }

    // Waits until the progress bar's colour is the one `wanted` accepts
    // (the run is then over); the window's picture is left in `p`.
    bool waitForBar(const std::string &progressId, bool (*wanted)(const uint8_t *), Picture &p)
    {
        return s_within(30, [&] { return picture(progressId, p) && wanted(p.at(40, 73)); });
    }

    // Waits for the program to end; its exit status, or -2 when it did not.
    int waitForEnd(double seconds)
    {
        bool ended = false;
        int status = s_waitFor(program_pid_, seconds, &ended);
        if (!ended)
            return -2;
        program_pid_ = -1;
        return status;
    }

    std::string log() const { return "program output: " + s_readFile(dir_ + "/kvasmwin.log"); }

    static bool s_lime(const uint8_t *px) { return px[0] < 0x40 && px[1] > 0xC0 && px[2] < 0x40; }
    static bool s_red(const uint8_t *px) { return px[0] > 0xC0 && px[1] < 0x40 && px[2] < 0x40; }

    std::string artefact(const std::string &name) const
    {
        std::string d = binDir_ + "/../test-artifacts";
        mkdir(d.c_str(), 0755);
        return d + "/" + name;
    }

    std::string xvfb_, xdotool_, binDir_, dir_, program_, display_, settings_;
    Environment env_;
    pid_t server_ = -1, program_pid_ = -1;
};

TEST_F(WindowFrontEndTest, AssembleFromTheMainWindow)
{
    std::string source = dir_ + "/src/blink.asm";
    std::ofstream(source) << "value   EQU 5\nother   EQU value+1\n        END\n";
    std::ofstream(settings_)
        << "[OtherTool]\nSourceFile=keep.c\n\n[KVASMWIN]\nXrefFile=ON\nProcessor=9R6416\nTop=20\nLeft=30\n";

    std::string mainId = startMain();
    ASSERT_FALSE(mainId.empty()) << "no main window; " << log();
    int x, y, w, h;
    ASSERT_TRUE(geometry(mainId, x, y, w, h));
    EXPECT_EQ(w, 600);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(x, 30);   // the saved place
    EXPECT_EQ(y, 20);

    // Name the source in the source-file field and let the window redraw.
    ASSERT_TRUE(click(mainId, 100, 44));
    ASSERT_TRUE(xdo({"type", "--delay", "2", source}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Picture mainPicture;
    ASSERT_TRUE(picture(mainId, mainPicture));
    EXPECT_TRUE(s_writePng(mainPicture, artefact("kvasmwin-main-window.png")));

    std::string progressId = assemble(mainId);
    ASSERT_FALSE(progressId.empty()) << "no progress window; " << log();
    ASSERT_TRUE(geometry(progressId, x, y, w, h));
    EXPECT_EQ(w, 205);
    EXPECT_EQ(h, 255);

    // The run is over when the bar is full: lime for success.
    Picture progressPicture;
    bool lime = waitForBar(progressId, s_lime, progressPicture);
    EXPECT_TRUE(s_writePng(progressPicture, artefact("kvasmwin-progress-window.png")));
    EXPECT_TRUE(lime) << "the progress bar does not show success; " << log();
    EXPECT_NE(s_readFile(dir_ + "/src/blink.LST").find("00002 other   EQU value+1"), std::string::npos);
    EXPECT_TRUE(s_exists(dir_ + "/src/blink.COD"));
    EXPECT_TRUE(s_exists(dir_ + "/src/blink.XRF"));   // from the saved settings
    EXPECT_EQ(s_readFile(dir_ + "/src/blink.ERR"), "");

    // The program waits for OK and then ends with the run's status.
    EXPECT_EQ(waitForEnd(0.5), -2) << "the program did not wait for OK";
    ASSERT_TRUE(click(progressId, 57, 232));   // OK
    EXPECT_EQ(waitForEnd(20), 0) << log();

    std::string ini = s_readFile(settings_);
    EXPECT_EQ(ini.rfind("[OtherTool]\nSourceFile=keep.c\n\n[KVASMWIN]\n", 0), 0u) << ini;
    EXPECT_NE(ini.find("\nSourceFile=" + source + "\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\nXrefFile=ON\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\nProcessor=9R6416\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\nTop=20\nLeft=30\n"), std::string::npos) << ini;
}

TEST_F(WindowFrontEndTest, ErrorsShowRedAndEndWithStatusOneWithoutSavingWhenAsked)
{
    std::string source = dir_ + "/src/bad.asm";
    std::ofstream(source) << "start   NOSUCHOP\n        END\n";
    const std::string settings = "[KVASMWIN]\nSourceFile=" + source + "\nProcessor=9R6416\nTop=0\nLeft=0\n";
    std::ofstream(settings_) << settings;

    std::string mainId = startMain();
    ASSERT_FALSE(mainId.empty()) << "no main window; " << log();
    ASSERT_TRUE(click(mainId, 272, 352));   // clears "Save Settings on Exit"
    std::string progressId = assemble(mainId);
    ASSERT_FALSE(progressId.empty()) << "no progress window; " << log();
    Picture p;
    EXPECT_TRUE(waitForBar(progressId, s_red, p)) << "the progress bar does not show failure; " << log();
    EXPECT_NE(s_readFile(dir_ + "/src/bad.ERR").find("Illegal opcode (NOSUCHOP)"), std::string::npos);
    // OK has the focus once the run is over.
    ASSERT_TRUE(xdo({"windowfocus", progressId}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    EXPECT_EQ(waitForEnd(20), 1) << log();
    EXPECT_EQ(s_readFile(settings_), settings);
}

// The processor box (left, top, width, height) and the Exit button in the
// main window.
const int kProcessorBox[] = {424, 216, 105, 24};
const int kExitX = 64, kExitY = 352;
const char *const kListTitle = "^Processor list$";

TEST_F(WindowFrontEndTest, TheProcessorListDropsDownNineRowsAndScrollsThroughTheRest)
{
    const std::vector<std::string> items = kvasm::ProcessorItems();
    ASSERT_GT(items.size(), 9u);
    // A configuration directory that is not there yet: saving makes it.
    const Environment fresh{{"XDG_CONFIG_HOME", dir_ + "/fresh"}, {"HOME", dir_ + "/home"}};
    const std::string saved = dir_ + "/fresh/tavo/OSTRAND.INI";

    std::string mainId = startMain(fresh);
    ASSERT_FALSE(mainId.empty()) << "no main window; " << log();
    int mx, my, mw, mh;
    ASSERT_TRUE(geometry(mainId, mx, my, mw, mh));
    // The button at the box's right end drops the list down.
    ASSERT_TRUE(click(mainId, kProcessorBox[0] + kProcessorBox[2] - 12, kProcessorBox[1] + 12));
    std::string listId;
    ASSERT_TRUE(s_within(10, [&] { return !(listId = findWindow(kListTitle)).empty(); })) << log();
    int x, y, w, h;
    ASSERT_TRUE(geometry(listId, x, y, w, h));
    EXPECT_EQ(x, mx + kProcessorBox[0]);                    // just below the box
    EXPECT_EQ(y, my + kProcessorBox[1] + kProcessorBox[3]);
    EXPECT_GE(w, kProcessorBox[2]);
    // Nine rows in a frame of one pixel.
    int row = (h - 2) / kvasm::kProcessorDropDownRows;
    EXPECT_EQ((h - 2) % kvasm::kProcessorDropDownRows, 0) << "height " << h;
    EXPECT_GE(row, 12);
    EXPECT_LE(row, 30);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Picture listPicture;
    ASSERT_TRUE(picture(listId, listPicture));
    EXPECT_TRUE(s_writePng(listPicture, artefact("kvasmwin-processor-list.png")));

    // A click on the ninth row chooses the eighth processor.
    ASSERT_TRUE(click(listId, w / 3, 1 + 8 * row + row / 2));
    EXPECT_TRUE(s_within(10, [&] { return findWindow(kListTitle).empty(); })) << "the list stayed open";
    ASSERT_TRUE(click(mainId, kExitX, kExitY));
    ASSERT_EQ(waitForEnd(20), 0) << log();
    EXPECT_NE(s_readFile(saved).find("\nProcessor=" + items[8] + "\n"), std::string::npos) << s_readFile(saved);

    // Alt+Down in the text drops the list down too; End scrolls to the last
    // processor and Return chooses it.
    mainId = startMain(fresh);
    ASSERT_FALSE(mainId.empty()) << "no main window; " << log();
    ASSERT_TRUE(click(mainId, kProcessorBox[0] + 20, kProcessorBox[1] + 12));
    ASSERT_TRUE(xdo({"key", "alt+Down"}));
    ASSERT_TRUE(s_within(10, [&] { return !(listId = findWindow(kListTitle)).empty(); })) << log();
    ASSERT_TRUE(xdo({"key", "End"}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    EXPECT_TRUE(s_within(10, [&] { return findWindow(kListTitle).empty(); })) << "the list stayed open";
    ASSERT_TRUE(click(mainId, kExitX, kExitY));
    ASSERT_EQ(waitForEnd(20), 0) << log();
    EXPECT_NE(s_readFile(saved).find("\nProcessor=" + items.back() + "\n"), std::string::npos)
        << s_readFile(saved);
}

TEST_F(WindowFrontEndTest, ATypedProcessorNameIsMatchedAndAnUnknownOneRefused)
{
    std::string mainId = startMain();
    ASSERT_FALSE(mainId.empty()) << "no main window; " << log();
    // Replaces the box's text and moves the focus on.
    auto type = [&](const std::string &text) {
        return click(mainId, kProcessorBox[0] + 20, kProcessorBox[1] + 12) && xdo({"key", "End"}) &&
               xdo({"key", "--repeat", "12", "BackSpace"}) && xdo({"type", "--delay", "2", text}) &&
               xdo({"key", "Tab"});
    };
    ASSERT_TRUE(type("nosuch"));
    std::string dialog;
    ASSERT_TRUE(s_within(10, [&] { return !(dialog = findWindow("^Error$")).empty(); })) << log();
    EXPECT_NE(log().find("Illegal processor.  Select a processor from the list."), std::string::npos) << log();
    ASSERT_TRUE(xdo({"windowfocus", dialog}));
    ASSERT_TRUE(xdo({"key", "Return"}));
    ASSERT_TRUE(s_within(10, [&] { return findWindow("^Error$").empty(); }));
    ASSERT_TRUE(type("9r6416"));   // lower case
    ASSERT_TRUE(click(mainId, kExitX, kExitY));
    ASSERT_EQ(waitForEnd(20), 0) << log();
    EXPECT_NE(s_readFile(settings_).find("\nProcessor=9R6416\n"), std::string::npos) << s_readFile(settings_);
}

TEST_F(WindowFrontEndTest, SettingsThatCannotBeSavedAreReportedAndTheWindowStillEnds)
{
    std::ofstream(dir_ + "/blocked") << "a file, not a directory";
    struct Case {
        Environment env;
        std::string text;
    } cases[] = {
        {{{"XDG_CONFIG_HOME", dir_ + "/blocked"}, {"HOME", dir_ + "/home"}},
         "Couldn't save the settings in " + dir_ + "/blocked/tavo/OSTRAND.INI: Not a directory."},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", ""}},
         "Couldn't save the settings: neither XDG_CONFIG_HOME nor HOME is an absolute path."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::remove((dir_ + "/kvasmwin.log").c_str());
        std::string mainId = startMain(c.env);
        ASSERT_FALSE(mainId.empty()) << "no main window; " << log();
        ASSERT_TRUE(click(mainId, kExitX, kExitY));
        std::string dialog;
        ASSERT_TRUE(s_within(10, [&] { return !(dialog = findWindow("^Warning$")).empty(); })) << log();
        EXPECT_NE(log().find(c.text), std::string::npos) << log();
        ASSERT_TRUE(xdo({"windowfocus", dialog}));
        ASSERT_TRUE(xdo({"key", "Return"}));
        EXPECT_EQ(waitForEnd(20), 0) << log();
    }
}

TEST_F(WindowFrontEndTest, WithoutDisplayTheProgramRunsHeadless)
{
    pid_t pid = s_spawn({program_}, dir_, "", dir_ + "/headless.log", env_);
    bool ended = false;
    int status = s_waitFor(pid, 20, &ended);
    if (!ended) {
        s_stop(pid);
        FAIL() << "the program waited without a display";
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(s_readFile(dir_ + "/headless.log").find("No source file specified."), std::string::npos);
    EXPECT_FALSE(s_exists(settings_));
}

}  // namespace
