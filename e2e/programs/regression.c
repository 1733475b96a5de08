/* Code that once stopped the compiler or ran wrong, one group each:
 * - a structure that a call returns as the right operand of a comma, in
 *   an assignment, an argument, a member access, a return and a nested
 *   comma (the left operands set y, which the call reads);
 * - a void * stored into a pointer to const;
 * - automatic unions initialised through a first member narrower than
 *   the union;
 * - a function with temporaries under a tmpdata pragma;
 * - recursive functions called one after another, as deep as 23 calls.
 * Runs in both builds. */
#ifdef __EXTENDEDZX__
#pragma config XINST = ON
#endif

struct pair { unsigned long a, b; };
struct pair g;
int y;
unsigned long r_assign, r_arg, r_member, r_return, r_nested;

struct pair current(void)
{
    struct pair s;
    s.a = y;
    s.b = y + 1;
    return s;
}

unsigned long joined(struct pair s)
{
    return s.a * 100 + s.b;
}

struct pair from_a_comma(void)
{
    return (y = 9, current());
}

void commas(void)
{
    g = (y = 3, current());
    r_assign = joined(g);
    r_arg = joined((y = 5, current()));
    r_member = (y = 7, current()).b;
    g = from_a_comma();
    r_return = joined(g);
    g = (y = 1, (y += 10, current()));
    r_nested = joined(g);
}

long target = 5;
const long *to_const = &target;
void *untyped;
int r_void;

void void_pointers(void)
{
    to_const = (void *)0;
    r_void = (to_const == 0);
    untyped = &target;
    to_const = untyped;
    r_void += (int)*to_const;
}

union narrow { signed char f0; long f1; };
union word { int f0; long f1; };
long r_narrow, r_word;

void unions(void)
{
    union narrow n = {-3};
    union word w = {-300};
    r_narrow = n.f0;
    r_word = w.f0;
}

long ta = 1000, tb = 5, tc = 2;
long r_temps;

#pragma tmpdata regression_temps
long with_temps(long x)
{
    return (ta * x) / (tb + tc * x);
}
#pragma tmpdata

unsigned long r_fact;
int r_fib;
unsigned int r_gcd;
int r_ack;
int r_digits;

unsigned long fact(unsigned char n)
{
    if (n <= 1)
        return 1;
    return n * fact(n - 1);
}

int fib(int n)
{
    if (n < 2)
        return n;
    return fib(n - 1) + fib(n - 2);
}

unsigned int gcd(unsigned int a, unsigned int b)
{
    if (b == 0)
        return a;
    return gcd(b, a % b);
}

int ack(int m, int n)
{
    if (m == 0)
        return n + 1;
    if (n == 0)
        return ack(m - 1, 1);
    return ack(m - 1, ack(m, n - 1));
}

int digits(unsigned long x)
{
    if (x < 10)
        return (int)x;
    return (int)(x % 10) + digits(x / 10);
}

void main(void)
{
    commas();
    void_pointers();
    unions();
    r_temps = with_temps(3);
    r_fact = fact(12);
    r_fib = fib(12);
    r_gcd = gcd(46368U, 28657U) + gcd(1071, 462);
    r_ack = ack(2, 3);
    r_digits = digits(123456789UL);
}
