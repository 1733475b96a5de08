/* Constants stored into the bit-fields of two local structures, c0 at
 * frame offset 0 and c1 at frame offset 3: X(structure, field, constant).
 * Each constant is wider than its field, so only the field's bits may
 * change; the value of each assignment is kept. */
#define FRAME_STORES(X)                                                                  \
    X(c0, a, 1) X(c0, s, 3) X(c0, m, 13) X(c0, n, 5) X(c0, a2, 2) X(c0, f, 0x35) X(c0, lo, 6) \
    X(c1, a, 2) X(c1, s, 2) X(c1, m, 0xFA) X(c1, n, 0x0C) X(c1, a2, 1) X(c1, f, 0x2F) X(c1, lo, 1)
