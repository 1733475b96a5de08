/* Faults that random programs found (e2e/differential) with integer
 * promotion (-Oi+): sizeof of a char promoted on the way, which is the
 * char's size only where the char is the operand's value (a comma's right
 * operand, also after a left operand that is not a constant) and the
 * size of int where a cast or a conditional converts it (also a
 * conditional whose test is a constant). Runs in both builds. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

unsigned char c = 1;
signed char s = -1;
int n = 7;
unsigned char r_plain, r_comma_const, r_comma_var, r_cast, r_cast_u, r_cond, r_cond_var;

void main(void)
{
    unsigned char l = 3;
    r_plain = sizeof c;
    r_comma_const = sizeof (7, l);
    r_comma_var = sizeof (n, l);
    r_cast = sizeof ((int)l);
    r_cast_u = sizeof ((unsigned)s);
    r_cond = sizeof (22 ? l : s);
    r_cond_var = sizeof (n ? l : s);
}
