/* Functions of the non-extended calls program and their results. */
void f(unsigned char a, unsigned char b);
void g(unsigned char a);
void h(unsigned char a, unsigned char b);
void k(void);
extern unsigned char f_result, g_result, h_result, k_result;
