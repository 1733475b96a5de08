/* The functions and calls of the control-flow program. The program
 * includes this file for kvcc; the bench's host side includes it to
 * compute the expected results from the same code. Only 8-bit types, so
 * that both read the code alike. */
#ifndef E2E_CONTROL_CASES_H
#define E2E_CONTROL_CASES_H

#ifndef CTL_FN
#define CTL_FN
#endif

/* Counts the calls of ctl_bump: shows which operands of && and || ran. */
CTL_FN unsigned char ctl_side;
CTL_FN unsigned char ctl_bump(unsigned char v)
{
    ctl_side++;
    return v;
}

CTL_FN unsigned char ctl_for(unsigned char n)
{
    unsigned char i, c;
    c = 0;
    for (i = 0; i < n; i++)
        c = c + 3;
    return c;
}

CTL_FN unsigned char ctl_while_break(unsigned char n)
{
    unsigned char i;
    i = 0;
    while (1) {
        if (i == n)
            break;
        i++;
    }
    return i;
}

/* Odd numbers from 1 to n (at least one round). */
CTL_FN unsigned char ctl_do_continue(unsigned char n)
{
    unsigned char i, odd, turn;
    i = 0;
    odd = 0;
    turn = 0;
    do {
        i++;
        turn = !turn;
        if (!turn)
            continue;
        odd++;
    } while (i < n);
    return odd;
}

/* Nested loops with an early way out of the inner one. */
CTL_FN unsigned char ctl_nested_loops(unsigned char n)
{
    unsigned char i, j, c;
    c = 0;
    for (i = 0; i < n; i++)
        for (j = 0; j < 10; j++) {
            if (j > i)
                break;
            c++;
        }
    return c;
}

CTL_FN unsigned char ctl_if_chain(unsigned char a, unsigned char b)
{
    if (a > 10) {
        if (b > 10)
            return 1;
        else
            return 2;
    } else if (b > 10)
        return 3;
    return 4;
}

CTL_FN unsigned char ctl_goto(unsigned char n)
{
    unsigned char s;
    s = 0;
again:
    s = s + n;
    n--;
    if (n)
        goto again;
    return s;
}

CTL_FN unsigned char ctl_and(unsigned char a, unsigned char b) { return a && b; }
CTL_FN unsigned char ctl_or(unsigned char a, unsigned char b) { return a || b; }
CTL_FN unsigned char ctl_not(unsigned char a) { return !a; }
CTL_FN unsigned char ctl_mixed(unsigned char a, unsigned char b, unsigned char c) { return (a && b) || !c; }
CTL_FN unsigned char ctl_not_and(unsigned char a, unsigned char b) { return !(a && b); }

CTL_FN unsigned char ctl_range(signed char a, signed char b, signed char c)
{
    if ((a < b && b < c) || a == c)
        return 0x11;
    return 0x22;
}

CTL_FN unsigned char ctl_select(signed char a) { return a < 0 ? 0x80 : 0x01; }

/* Operands of && and || that must not run: the count of ctl_bump's calls
 * comes back in the high nibble. */
CTL_FN unsigned char ctl_short(unsigned char a, unsigned char b)
{
    unsigned char r;
    ctl_side = 0;
    r = 0;
    if (a && ctl_bump(b))
        r = r | 1;
    if (a || ctl_bump(b))
        r = r | 2;
    if (ctl_bump(a) && ctl_bump(b) && ctl_bump(1))
        r = r | 4;
    return r | (ctl_side << 4);
}

/* The calls: X(result name, expression). */
#define CONTROL_CASES(X)                                                                        \
    X(for0, ctl_for(0)) X(for1, ctl_for(1)) X(for90, ctl_for(90)) X(for255, ctl_for(255))      \
    X(wb0, ctl_while_break(0)) X(wb200, ctl_while_break(200))                                  \
    X(dc1, ctl_do_continue(1)) X(dc0, ctl_do_continue(0)) X(dc9, ctl_do_continue(9))           \
    X(dc200, ctl_do_continue(200)) X(nl0, ctl_nested_loops(0)) X(nl4, ctl_nested_loops(4))    \
    X(nl15, ctl_nested_loops(15)) X(if_hh, ctl_if_chain(11, 200)) X(if_hl, ctl_if_chain(255, 10)) \
    X(if_lh, ctl_if_chain(10, 11)) X(if_ll, ctl_if_chain(0, 0)) X(go1, ctl_goto(1))            \
    X(go5, ctl_goto(5)) X(go30, ctl_goto(30)) X(and00, ctl_and(0, 0)) X(and01, ctl_and(0, 1))  \
    X(and10, ctl_and(128, 0)) X(and11, ctl_and(255, 2)) X(or00, ctl_or(0, 0))                  \
    X(or01, ctl_or(0, 128)) X(or10, ctl_or(1, 0)) X(or11, ctl_or(3, 4)) X(not0, ctl_not(0))    \
    X(not1, ctl_not(1)) X(not80, ctl_not(128)) X(mx110, ctl_mixed(1, 1, 0))                    \
    X(mx011, ctl_mixed(0, 1, 1)) X(mx100, ctl_mixed(1, 0, 0)) X(mx101, ctl_mixed(1, 0, 1))     \
    X(na11, ctl_not_and(1, 1)) X(na01, ctl_not_and(0, 1)) X(rg_in, ctl_range(-128, 0, 127))   \
    X(rg_eq, ctl_range(-5, -9, -5)) X(rg_out, ctl_range(-1, -2, 3)) X(rg_top, ctl_range(0, 127, 127)) \
    X(sel_n, ctl_select(-128)) X(sel_m, ctl_select(-1)) X(sel_z, ctl_select(0))                 \
    X(sel_p, ctl_select(127)) X(sh00, ctl_short(0, 0)) X(sh01, ctl_short(0, 1))                \
    X(sh10, ctl_short(1, 0)) X(sh11, ctl_short(1, 1))

#endif
