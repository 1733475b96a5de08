// The instruction families the row tests walk.
#pragma once

#include "kdinst.h"

namespace kdtest {

const InstSet MELL = KD_FAMILY_MELL;
const InstSet NEDD = KD_FAMILY_NEDD;
const InstSet LORN = KD_FAMILY_LORN;
const InstSet RUSK = KD_FAMILY_RUSK;
const InstSet FAMILIES[] = {MELL, NEDD, LORN, RUSK};

} // namespace kdtest
