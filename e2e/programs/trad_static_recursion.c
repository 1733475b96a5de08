/* Recursion with statically stored parameters (-scs, -sco): the functions
 * read their parameter only before the recursive call, which overwrites
 * it. down has no locals, so even with overlaid locals it has no
 * activation record and may recurse; count has a local, which -sco
 * overlays, and the linker refuses to link its recursion (DOWN_ONLY
 * leaves it out). */
unsigned char r_down, r_count;

unsigned char down(unsigned char n)
{
    if (n == 0)
        return 0;
    return down(n - 1) + 1;
}

#ifndef DOWN_ONLY
unsigned char count(unsigned char n)
{
    unsigned char m;
    if (n == 0)
        return 0;
    m = n - 1;
    return count(m) + 2;
}
#endif

void main(void)
{
    r_down = down(5);
#ifndef DOWN_ONLY
    r_count = count(4);
#endif
}
