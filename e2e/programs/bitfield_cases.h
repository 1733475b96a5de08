/* The bit-fields of the bench's bit-field program: every width from 1 to
 * 8 at every bit offset, unsigned and signed, each alone in its byte
 * between unsigned pad fields: X(name, width, bit offset, bits above,
 * signed). The program includes this file for kvcc; the bench's host side
 * includes it to compute the expected results. */
#ifndef E2E_BITFIELD_CASES_H
#define E2E_BITFIELD_CASES_H

#define BF_CASES(X) BF_CASES_A(X) BF_CASES_B(X) BF_CASES_C(X) BF_CASES_D(X)

/* In four groups whose data fits a bank each. */
#define BF_CASES_A(X) \
    X(u1_0, 1, 0, 7, 0) \
    X(u1_1, 1, 1, 6, 0) \
    X(u1_2, 1, 2, 5, 0) \
    X(u1_3, 1, 3, 4, 0) \
    X(u1_4, 1, 4, 3, 0) \
    X(u1_5, 1, 5, 2, 0) \
    X(u1_6, 1, 6, 1, 0) \
    X(u1_7, 1, 7, 0, 0) \
    X(u2_0, 2, 0, 6, 0) \
    X(u2_1, 2, 1, 5, 0) \
    X(u2_2, 2, 2, 4, 0) \
    X(u2_3, 2, 3, 3, 0) \
    X(u2_4, 2, 4, 2, 0) \
    X(u2_5, 2, 5, 1, 0) \
    X(u2_6, 2, 6, 0, 0) \
    X(u3_0, 3, 0, 5, 0) \
    X(u3_1, 3, 1, 4, 0) \
    X(u3_2, 3, 2, 3, 0)
#define BF_CASES_B(X) \
    X(u3_3, 3, 3, 2, 0) \
    X(u3_4, 3, 4, 1, 0) \
    X(u3_5, 3, 5, 0, 0) \
    X(u4_0, 4, 0, 4, 0) \
    X(u4_1, 4, 1, 3, 0) \
    X(u4_2, 4, 2, 2, 0) \
    X(u4_3, 4, 3, 1, 0) \
    X(u4_4, 4, 4, 0, 0) \
    X(u5_0, 5, 0, 3, 0) \
    X(u5_1, 5, 1, 2, 0) \
    X(u5_2, 5, 2, 1, 0) \
    X(u5_3, 5, 3, 0, 0) \
    X(u6_0, 6, 0, 2, 0) \
    X(u6_1, 6, 1, 1, 0) \
    X(u6_2, 6, 2, 0, 0) \
    X(u7_0, 7, 0, 1, 0) \
    X(u7_1, 7, 1, 0, 0) \
    X(u8_0, 8, 0, 0, 0)
#define BF_CASES_C(X) \
    X(s1_0, 1, 0, 7, 1) \
    X(s1_1, 1, 1, 6, 1) \
    X(s1_2, 1, 2, 5, 1) \
    X(s1_3, 1, 3, 4, 1) \
    X(s1_4, 1, 4, 3, 1) \
    X(s1_5, 1, 5, 2, 1) \
    X(s1_6, 1, 6, 1, 1) \
    X(s1_7, 1, 7, 0, 1) \
    X(s2_0, 2, 0, 6, 1) \
    X(s2_1, 2, 1, 5, 1) \
    X(s2_2, 2, 2, 4, 1) \
    X(s2_3, 2, 3, 3, 1) \
    X(s2_4, 2, 4, 2, 1) \
    X(s2_5, 2, 5, 1, 1) \
    X(s2_6, 2, 6, 0, 1) \
    X(s3_0, 3, 0, 5, 1) \
    X(s3_1, 3, 1, 4, 1) \
    X(s3_2, 3, 2, 3, 1)
#define BF_CASES_D(X) \
    X(s3_3, 3, 3, 2, 1) \
    X(s3_4, 3, 4, 1, 1) \
    X(s3_5, 3, 5, 0, 1) \
    X(s4_0, 4, 0, 4, 1) \
    X(s4_1, 4, 1, 3, 1) \
    X(s4_2, 4, 2, 2, 1) \
    X(s4_3, 4, 3, 1, 1) \
    X(s4_4, 4, 4, 0, 1) \
    X(s5_0, 5, 0, 3, 1) \
    X(s5_1, 5, 1, 2, 1) \
    X(s5_2, 5, 2, 1, 1) \
    X(s5_3, 5, 3, 0, 1) \
    X(s6_0, 6, 0, 2, 1) \
    X(s6_1, 6, 1, 1, 1) \
    X(s6_2, 6, 2, 0, 1) \
    X(s7_0, 7, 0, 1, 1) \
    X(s7_1, 7, 1, 0, 1) \
    X(s8_0, 8, 0, 0, 1)

/* The pad fields below and above a field, none for 0 bits. */
#define BF_LO_0
#define BF_LO_1 unsigned char lo : 1;
#define BF_LO_2 unsigned char lo : 2;
#define BF_LO_3 unsigned char lo : 3;
#define BF_LO_4 unsigned char lo : 4;
#define BF_LO_5 unsigned char lo : 5;
#define BF_LO_6 unsigned char lo : 6;
#define BF_LO_7 unsigned char lo : 7;
#define BF_HI_0
#define BF_HI_1 unsigned char hi : 1;
#define BF_HI_2 unsigned char hi : 2;
#define BF_HI_3 unsigned char hi : 3;
#define BF_HI_4 unsigned char hi : 4;
#define BF_HI_5 unsigned char hi : 5;
#define BF_HI_6 unsigned char hi : 6;
#define BF_HI_7 unsigned char hi : 7;
#define BF_T_0 unsigned char
#define BF_T_1 signed char

/* The field's byte: BF_LO_b, the field, BF_HI_h. */
#define BF_STRUCT(n, w, b, h, sg) \
    struct bf_##n { BF_LO_##b BF_T_##sg f : w; BF_HI_##h };

/* The field's largest and smallest values. */
#define BF_POW_1 2
#define BF_POW_2 4
#define BF_POW_3 8
#define BF_POW_4 16
#define BF_POW_5 32
#define BF_POW_6 64
#define BF_POW_7 128
#define BF_POW_8 256
#define BF_MAX(w, sg) ((sg) ? BF_POW_##w / 2 - 1 : BF_POW_##w - 1)
#define BF_MIN(w, sg) ((sg) ? -(BF_POW_##w / 2) : 0)

#endif
