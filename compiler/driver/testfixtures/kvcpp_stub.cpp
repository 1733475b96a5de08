// Stand-in for the preprocessor in the driver's tests. Started as "kvcpp"
// by the compiler proper, it
//   - writes its argument vector, one argument a line, to $KVCPP_STUB_ARGV;
//   - deletes the "-e" file and appends the text of $KVCPP_STUB_DIAG to it;
//   - writes the contents of the file $KVCPP_STUB_TEXT to the "-o" file;
//   - exits with $KVCPP_STUB_STATUS (0 when unset).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static bool s_copy(const char *from, const char *to)
{
    FILE *in = std::fopen(from, "rb");
    if (in == nullptr)
        return false;
    FILE *out = std::fopen(to, "wb");
    if (out == nullptr) {
        std::fclose(in);
        return false;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        std::fwrite(buf, 1, n, out);
    std::fclose(in);
    return std::fclose(out) == 0;
}

int main(int argc, char **argv)
{
    const char *argv_file = std::getenv("KVCPP_STUB_ARGV");
    if (argv_file != nullptr) {
        FILE *f = std::fopen(argv_file, "w");
        if (f == nullptr)
            return 90;
        for (int i = 0; i < argc; i++)
            std::fprintf(f, "%s\n", argv[i]);
        std::fclose(f);
    }
    const char *out = nullptr, *err = nullptr;
    for (int i = 1; i + 1 < argc; i++) {
        if (std::strcmp(argv[i], "-o") == 0)
            out = argv[i + 1];
        else if (std::strcmp(argv[i], "-e") == 0)
            err = argv[i + 1];
    }
    if (err != nullptr) {
        std::remove(err);
        const char *diag = std::getenv("KVCPP_STUB_DIAG");
        if (diag != nullptr) {
            FILE *f = std::fopen(err, "a");
            if (f == nullptr)
                return 91;
            std::fputs(diag, f);
            std::fclose(f);
        }
    }
    const char *text = std::getenv("KVCPP_STUB_TEXT");
    if (out != nullptr && text != nullptr && !s_copy(text, out))
        return 92;
    const char *status = std::getenv("KVCPP_STUB_STATUS");
    return status != nullptr ? std::atoi(status) : 0;
}
