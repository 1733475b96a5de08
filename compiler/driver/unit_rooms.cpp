// Makes and frees the layers' records of a unit: the driver is the one
// layer that sees them all.
#include "unit.h"

#include "ir_state.h"
#include "front_state.h"
#include "trn_state.h"
#include "machine_state.h"
#include "opt_state.h"
#include "select_state.h"

void unit_open_rooms(unit_t &u)
{
    u.ir = new ir_state_t;
    u.front = new front_state_t;
    u.trn = new trn_state_t;
    u.machine = new machine_state_t;
    u.opt_state = new opt_state_t;
    u.select = new select_state_t;
}

void unit_close_rooms(unit_t &u)
{
    delete u.select;
    delete u.opt_state;
    delete u.machine;
    delete u.trn;
    delete u.front;
    delete u.ir;
    u.select = nullptr;
    u.opt_state = nullptr;
    u.machine = nullptr;
    u.trn = nullptr;
    u.front = nullptr;
    u.ir = nullptr;
}
