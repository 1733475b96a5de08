// Stand-in for the compiler proper in the shell's tests: records its argument
// vector (NUL-separated) in "<own path>.args" and exits with the status given
// by KVCC_CHILD_STATUS (default 0).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return 99;
    std::string out(buf.data(), static_cast<size_t>(n));
    out += ".args";
    FILE *f = std::fopen(out.c_str(), "wb");
    if (f == nullptr)
        return 98;
    for (int i = 0; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, f);
    if (std::fclose(f) != 0)
        return 97;
    const char *status = std::getenv("KVCC_CHILD_STATUS");
    return status ? std::atoi(status) : 0;
}
