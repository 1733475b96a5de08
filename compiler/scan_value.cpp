// The value of the token just scanned, read by the parser.
#include "tokens.h"

hl_value_t yylval;
