// 24- and 32-bit multiplication, division and modulo of the non-extended
// build, its 24-bit logic and subtraction on values in the math registers,
// and its 24- and 32-bit comparisons and accumulator tests, compiled from
// C: the code of each statement against the rule tables.
#include <gtest/gtest.h>

#include <string>

#include "rules_testutil.h"

namespace {

// Banked A, B, SA, SB (24 bits), X, Y, S, T (32 bits); access-RAM a, b,
// sa, sb, x, y, s, t and z; a pointer into program memory.
const char kDecls[] = "extern unsigned short long A, B; extern short long SA, SB; extern unsigned long X, Y;\n"
                      "extern long S, T; extern near unsigned short long a, b; extern near short long sa, sb;\n"
                      "extern near unsigned long x, y; extern near long s, t; extern near unsigned char z;\n"
                      "extern rom unsigned long *rp; extern char ca[4];\n";

void check(std::initializer_list<rulestest::Case> cases)
{
    rulestest::check_bodies(kDecls, cases);
}

TEST(LongTradRules, Probe)
{
    check({
        {"mul24 aarg ram", "SA = SA * SB;", ""},
        {"mul24u aarg ram", "A = A * B;", ""},
        {"mul24 stack", "auto short long l = SA; SB = l * SA;", ""},
        {"mod24s", "SA = SA % SB;", ""},
        {"mod24u", "A = A % B;", ""},
        {"div24s", "SA = SA / SB;", ""},
        {"mod32s stack", "auto long l = S; T = l % S;", ""},
        {"div32u", "X = X / Y;", ""},
        {"mul32", "X = X * Y;", ""},
        {"k0", "sa = sb * 0;", ""},
        {"k1", "sa = sb * 1;", ""},
        {"k8", "sa = sb * 8;", ""},
        {"km4", "sa = sb * -4;", ""},
        {"k10", "sa = sb * 10;", ""},
        {"kleft", "A = 10 * B;", ""},
        {"kleft0", "A = 0 * B;", ""},
        {"div32u16", "x = y / 16;", ""},
        {"div32s16", "s = t / 16;", ""},
        {"div24s1", "sa = sb / 1;", ""},
        {"div0", "sa = sb / 0;", ""},
        {"mod24u256", "a = b % 256;", ""},
        {"mod24u128", "a = b % 128;", ""},
        {"mod24u6", "a = b % 6;", ""},
        {"mod32u1", "x = y % 1;", ""},
        {"mod32umax", "x = y % 0xFFFFFFFF;", ""},
        {"mod24sm1", "sa = sb % -1;", ""},
        {"mod24sm5", "sa = sb % -5;", ""},
        {"mod24s4", "sa = sb % 4;", ""},
        {"rem32 k-7", "if ((s % -7) < t) z = 1;", ""},
        {"rem32 k7", "if ((s % 7) < t) z = 1;", ""},
        {"mul gcnst", "if ((s * 100000) < t) z = 1;", ""},
        {"mul reloc", "if ((x * (unsigned long)ca) < y) z = 1;", ""},
        {"cop24 s24", "a = b + (A * B);", ""},
        {"cop24 s24 left", "a = (A * B) & b;", ""},
        {"sub24 left", "SA = SB - (SA * SB);", ""},
        {"sub24 right", "SA = (SA * SB) - SB;", ""},
        {"and aarg48", "A = (A * B) & B;", ""},
        {"rom const", "x = *rp + 5;", ""},
        {"rom and", "x = *rp & 0xFFFFFFFF;", ""},
        {"cmp24 s ram", "if (A * B < b) z = 1;", ""},
        {"cmp24 s ram banked", "if (A * B < B) z = 1;", ""},
        {"cmp24 s gt", "if (A * B > B) z = 1;", ""},
        {"cmp24s s", "if (SA * SB < SB) z = 1;", ""},
        {"cmp24 k", "if (SA * SB < -1) z = 1;", ""},
        {"cmp24 k1", "if (SA * SB < 1) z = 1;", ""},
        {"cmp24 1<s", "if (1 < SA * SB) z = 1;", ""},
        {"cmp24u k", "if (A * B < 0x100) z = 1;", ""},
        {"eq24 k", "if (A * B == 65536) z = 1;", ""},
        {"eq24 v", "if (A * B == B) z = 1;", ""},
        {"tst24", "if (A / B) z = 1;", ""},
        {"tst32", "if (X / Y) z = 1;", ""},
    });
}

} // namespace
