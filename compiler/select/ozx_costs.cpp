// Program words of the code-generation routines whose cost the selection
// grammar asks for before any code exists.
#include "ozx.h"

// Shifting one byte in place by a constant count, for counts 0 to 7; any
// other count costs nothing here (the rules price it themselves).
static int s_shift8_in_place_cost(int count)
{
    static const int kWords[8] = {0, 2, 4, 4, 3, 4, 4, 3};
    return count >= 0 && count < 8 ? kWords[count] : 0;
}

int brg::ozxSHL8InPlaceByConstCost(int count)
{
    return s_shift8_in_place_cost(count);
}

int brg::ozxSHL8InPlaceByConstCost_idx(int count)
{
    return s_shift8_in_place_cost(count);
}

int brg::ozxSHR8InPlaceByConstCost(int count)
{
    return s_shift8_in_place_cost(count);
}

int brg::ozxSHR8InPlaceByConstCost_idx(int count)
{
    return s_shift8_in_place_cost(count);
}
