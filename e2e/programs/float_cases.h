/* The float constants of float_moves.c: X(name, constant). */
#ifndef E2E_FLOAT_CASES_H
#define E2E_FLOAT_CASES_H

#define FLOAT_CASES(X) \
    X(one, 1.0) X(neg, -2.5) X(tiny, 1.0e-30) X(big, 3.0e38) X(zero, 0.0) X(third, 0.333333333)

#endif
