/*
 * Orders sections by address, ascending or descending; equal addresses tie, whatever their names.
 */
#include "scnaddr.h"

bool scnaddr_less(const ScnAddr &a, const ScnAddr &b) { return a.address < b.address; }
bool scnaddr_greater(const ScnAddr &a, const ScnAddr &b) { return a.address > b.address; }
