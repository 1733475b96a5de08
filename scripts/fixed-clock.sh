# fixed_clock DIR: builds DIR/fixedtime.so, a preload that makes time()
# answer one fixed moment, so that dates written into outputs agree between
# runs; prints the library's path. Sourced by the corpus scripts.
fixed_clock() {
    printf '#include <time.h>\ntime_t time(time_t *t) { if (t) *t = 1700000000; return 1700000000; }\n' >"$1/fixedtime.c"
    cc -shared -fPIC -o "$1/fixedtime.so" "$1/fixedtime.c" && echo "$1/fixedtime.so"
}
