/* A known fault, reduced from a generated program: kvcc does not end
 * when the branch optimisation, code straightening and unreachable code
 * removal all run (either build, also with -Oi+); -O-, -Ob-, -Os- or -Ou-
 * compile it at once. */
struct S0 {
    signed long c;
};
struct S1 {
    unsigned short long b;
};
struct S2 {
    unsigned long int b;
    float c;
    unsigned int d;
    int e : 6;
};
char g0 = 3;
int g1;
unsigned short long g2;
short long g3 = (unsigned short long)57;
long g5;
unsigned char ga0[8] = {128, 0x7, 0xf8, 2935376005, 0x80, 8388607, 16777216, 0xF43210};
unsigned short long *gp0 = &g2;
short long *gp1 = &g3;
unsigned char f0(short *p0_0, unsigned int p0_1, signed short long p0_2)
{
    unsigned long int l0 = ~g1;
    unsigned short long l1 = 0xa6 - p0_2;
    struct S2 l2 = {-128, (long int)-128ul, 0x3D, 1000};
    float *l3 = &l2.c;
    unsigned long int *l4 = &l0;
    unsigned long int l5i = 0;
    if ((unsigned short long)1 ? 2708669947 : g5 + *l4) {
    } else {
        if (*p0_0 == *gp1 * (unsigned short long)159 || *l3 >= p0_1 / 1843423.38) {
            for (l5i = 2; l5i != 0x0; l5i -= 0b00000001) {
                if (g3 > l1) {
                    break;
                }
            }
        }
    }
}
long f1(unsigned long int p1_0)
{
    short int l0 = (unsigned char)4257370;
    long int l1 = (unsigned char)0x38;
    int l2i = 0;
    unsigned short long l3i = 0x0;
    unsigned int l4i = 0;
    for (l2i = 0x2; l2i != -2; l2i -= 1) {
        if (*gp0 != -g3) {
            for (l3i = 02; l3i > 1; l3i--) {
                if (g3) {
                }
            }
            if (l1 + -10ul ? g5 : 0xff) {
            }
        }
    }
    if (g0 > *gp1 * ga0[0x186A0 != g1 & 7U]) {
        if (l3i >= (l1 != ga0[g2 * 0xb3 & 0x7], +g3)) {
            if (g1 != (*gp0 + l0 ? (signed long)-31 : ga0[sizeof(unsigned char) & 7ul] * 0xFF) && g1 <= (*gp0 && 0xFB572D60)) {
            }
        }
        while (l4i < 4) {
        }
    }
}
