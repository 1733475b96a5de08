# Writes a C unit of n functions of typical embedded code: globals, arrays,
# structures with bit-fields; functions with loops, conditions, shifts and a
# switch. Run as: awk -v n=N -f bench-unit.awk
BEGIN {
    print "/* Generated unit of " n " functions. */"
    print "struct status { unsigned ready : 1; unsigned mode : 3; unsigned count : 4; };"
    print "struct channel { unsigned char id; unsigned int level; struct status st; };"
    print "struct channel channels[8];"
    print "unsigned int samples[32];"
    print "unsigned char port, flags;"
    print "volatile unsigned char ticks;"
    # A data section must fit one bank: a new one every 200 globals.
    for (i = 0; i < n; i++) {
        if (i % 200 == 0) printf "#pragma udata bench_g%d\n", i / 200
        printf "unsigned char g%d;\n", i
    }
    print "#pragma udata"
    print ""
    for (i = 0; i < n; i++) {
        printf "unsigned char f%d(unsigned char a, unsigned int b)\n{\n", i
        print "    unsigned char i;"
        print "    unsigned int acc;"
        print "    acc = b;"
        print "    for (i = 0; i < a; i++) {"
        print "        acc += samples[i & 31];"
        print "        if (acc > 1000)"
        print "            acc >>= 2;"
        print "        else"
        print "            acc <<= 1;"
        print "    }"
        printf "    while (channels[%d].st.ready == 0)\n", i % 8
        printf "        channels[%d].st.count++;\n", i % 8
        print "    switch (a & 3) {"
        print "    case 0: acc ^= 0x55; break;"
        print "    case 1: acc |= 0x80; break;"
        printf "    case 2: acc &= 0x%x; break;\n", 0x7f00 + i % 256
        print "    default: acc = acc - 1; break;"
        print "    }"
        printf "    channels[%d].st.mode = a;\n", (i + 3) % 8
        printf "    g%d = (unsigned char)(acc >> 8) + port;\n", i
        printf "    return g%d ^ flags;\n", i
        print "}"
        print ""
    }
    # main calls the functions through runners of 100 calls each: a
    # function's calls are recorded with it, up to a limit.
    for (r = 0; r * 100 < n; r++) {
        printf "void run%d(void)\n{\n", r
        for (i = r * 100; i < n && i < (r + 1) * 100; i++) printf "    port += f%d(ticks, %d);\n", i, i
        print "}"
        print ""
    }
    print "void main(void)"
    print "{"
    print "    for (;;) {"
    for (i = 0; i * 100 < n; i++) printf "        run%d();\n", i
    print "    }"
    print "}"
}
