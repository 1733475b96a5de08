// Output-code nodes: constructors, numbering, classification and the
// debugging listing.
#include "ocode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "build_facts.h"
#include "diag.h"
#include "kdinst.h"
#include "machine_state.h"
#include "ptr_map.h"
#include "sym.h"
#include "unit.h"
#include "util.h"

// Nodes come from slabs of a few, and a freed node's memory serves the
// next new node: the nodes of a list, walked over and over by the
// optimiser, stay close together in memory, and a slab still fits in the
// holes that freed intermediate trees leave behind. Allocator state, as
// the instruction records' pool is (inst.cpp).
static util_pool_t s_node_pool = {sizeof(ocode_t), 8, nullptr, 0, nullptr};

// The pool hands out zero-filled memory and the constructors rely on it: a fresh node already has
// null links, and a branch is NOT_RESOLVED because that value is 0. Nodes go back through
// ocodeFree, not through free(), since the memory belongs to a slab.
ocode_t *ocodeCreate()
{
    return static_cast<ocode_t *>(util_pool_alloc(&s_node_pool));
}

// Shared start of the constructors. The node is linked to nothing yet, so joining it to a list is
// up to the caller. The file name is stored as a pointer, not copied, and has to outlive the node.
static ocode_t *s_node(int kind, long line, const char *file)
{
    ocode_t *node = ocodeCreate();
    node->type = kind;
    node->line = static_cast<int32_t>(line);
    node->file = file;
    return node;
}

ocode_t *ocodeNop(long line, const char *file)
{
    return s_node(OC_NOP, line, file);
}

ocode_t *ocodeLabel(symbol_t *label, long line, const char *file)
{
    ocode_t *node = s_node(OC_LABEL, line, file);
    node->data.label.sym = label;
    // Lets code that holds only the symbol reach the node. A second label node for the same symbol
    // takes this place over, which ocodeFree allows for when the first one goes.
    if (label)
        label->data.var.ocode = node;
    return node;
}

ocode_t *ocodeFunction(symbol_t *sym, long line, const char *file)
{
    ocode_t *node = s_node(OC_FUNCTION, line, file);
    node->data.function.sym = sym;
    return node;
}

ocode_t *ocodeBFunct(symbol_t *func, long line, const char *file)
{
    ocode_t *node = s_node(OC_BFUNCT, line, file);
    node->is_immutable = 1;
    node->data.function.sym = func;
    if (func)
        func->data.var.ocode = node;
    return node;
}

// Leaves func->data.var.ocode alone: that pointer belongs to the opening bracket set by
// ocodeBFunct, and overwriting it here would lose the start of the function.
ocode_t *ocodeEFunct(symbol_t *func, long line, const char *file)
{
    ocode_t *node = s_node(OC_EFUNCT, line, file);
    node->is_immutable = 1;
    node->data.function.sym = func;
    return node;
}

// The node takes over the instruction record, and ocodeFree releases both. One record must
// therefore not be put into two nodes.
ocode_t *ocodeInst(inst_t *ins, long line, const char *file)
{
    ocode_t *node = s_node(OC_INST, line, file);
    node->data.inst.ins = ins;
    return node;
}

// Branches of every kind, by target.
static ocode_t *s_branch_literal(int kind, int32_t count, long line, const char *file)
{
    ocode_t *node = s_node(kind, line, file);
    node->data.branch.type = LITERAL_BRANCH;
    node->data.branch.literal = count;
    return node;
}

// The branch refers to the symbol and not to a node, so it can be made before the OC_LABEL node
// exists. Once that node is made, label->data.var.ocode leads to it.
static ocode_t *s_branch_symbol(int kind, symbol_t *label, long line, const char *file)
{
    ocode_t *node = s_node(kind, line, file);
    node->data.branch.type = LABEL_BRANCH;
    node->data.branch.label = label;
    return node;
}

ocode_t *ocodeBranchLiteral(int32_t count, long line, const char *file)
{
    return s_branch_literal(OC_BRANCH, count, line, file);
}

ocode_t *ocodeBranchSymbol(symbol_t *label, long line, const char *file)
{
    return s_branch_symbol(OC_BRANCH, label, line, file);
}

ocode_t *ocodeBranchBlock(basic_block_t *block, long line, const char *file)
{
    ocode_t *node = s_node(OC_BRANCH, line, file);
    node->data.branch.type = BLOCK_BRANCH;
    node->data.branch.block = block;
    return node;
}

// Takes the kind from the caller, hence the range check. For OC_BTFBS and OC_BTFBC the tested bit
// stays zero-filled, which reads as bit 0 of frame slot 0, so the caller has to fill in
// data.branch.data. Freeing the label node does not reset this pointer: a branch must be
// retargeted or freed before its label node goes.
ocode_t *ocodeBLabel(int kind, ocode_t *label_node, long line, const char *file)
{
    KV_ASSERT(kind >= OC_BRANCH && kind <= OC_BTFBC);
    ocode_t *node = s_node(kind, line, file);
    node->data.branch.type = LABEL_NODE_BRANCH;
    node->data.branch.label_node = label_node;
    return node;
}

// The count is a distance in code nodes from the branch itself: 1 merely goes on to the next node,
// 2 passes over one node when the branch is taken.
ocode_t *ocodeBZLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BZ, count, line, file); }
ocode_t *ocodeBNZLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BNZ, count, line, file); }
ocode_t *ocodeBCLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BC, count, line, file); }
ocode_t *ocodeBNCLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BNC, count, line, file); }
ocode_t *ocodeBVLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BOV, count, line, file); }
ocode_t *ocodeBNVLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BNOV, count, line, file); }
ocode_t *ocodeBNLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BN, count, line, file); }
ocode_t *ocodeBNNLiteral(int32_t count, long line, const char *file) { return s_branch_literal(OC_BNN, count, line, file); }

ocode_t *ocodeBZSymbol(symbol_t *label, long line, const char *file) { return s_branch_symbol(OC_BZ, label, line, file); }
ocode_t *ocodeBNZSymbol(symbol_t *label, long line, const char *file) { return s_branch_symbol(OC_BNZ, label, line, file); }
ocode_t *ocodeBCSymbol(symbol_t *label, long line, const char *file) { return s_branch_symbol(OC_BC, label, line, file); }
ocode_t *ocodeBNCSymbol(symbol_t *label, long line, const char *file) { return s_branch_symbol(OC_BNC, label, line, file); }
ocode_t *ocodeBNSymbol(symbol_t *label, long line, const char *file) { return s_branch_symbol(OC_BN, label, line, file); }

// Bit tests: the tested bit of a symbol or a frame slot.
static void s_bit_of_symbol(ocode_t *node, symbol_t *sym, int32_t offset, int access, int bit)
{
    // The symbol and the slot share a union, so src_type has to be set along with the one that is
    // stored; readers such as s_print_bit_test choose the member by it.
    node->data.branch.data.src_type = SRC_SYMBOL;
    node->data.branch.data.file.sym = sym;
    node->data.branch.data.offset = offset;
    node->data.branch.data.access = access;
    node->data.branch.data.bit = bit;
}

// Offset and access have no meaning for a slot and keep the 0 of the fresh node.
static void s_bit_of_slot(ocode_t *node, int32_t slot, int bit)
{
    node->data.branch.data.src_type = SRC_IDX;
    node->data.branch.data.file.slot = slot;
    node->data.branch.data.bit = bit;
}

ocode_t *ocodeBTFBSLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                           long line, const char *file)
{
    ocode_t *node = s_branch_literal(OC_BTFBS, count, line, file);
    s_bit_of_symbol(node, sym, offset, access, bit);
    return node;
}

ocode_t *ocodeBTFBCLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                           long line, const char *file)
{
    ocode_t *node = s_branch_literal(OC_BTFBC, count, line, file);
    s_bit_of_symbol(node, sym, offset, access, bit);
    return node;
}

ocode_t *ocodeBTFBSSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                          long line, const char *file)
{
    ocode_t *node = s_branch_symbol(OC_BTFBS, label, line, file);
    s_bit_of_symbol(node, sym, offset, access, bit);
    return node;
}

ocode_t *ocodeBTFBCSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                          long line, const char *file)
{
    ocode_t *node = s_branch_symbol(OC_BTFBC, label, line, file);
    s_bit_of_symbol(node, sym, offset, access, bit);
    return node;
}

ocode_t *ocodeBTFBSLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file)
{
    ocode_t *node = s_branch_literal(OC_BTFBS, count, line, file);
    s_bit_of_slot(node, slot, bit);
    return node;
}

ocode_t *ocodeBTFBCLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file)
{
    ocode_t *node = s_branch_literal(OC_BTFBC, count, line, file);
    s_bit_of_slot(node, slot, bit);
    return node;
}

ocode_t *ocodeBTFBSSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file)
{
    ocode_t *node = s_branch_symbol(OC_BTFBS, label, line, file);
    s_bit_of_slot(node, slot, bit);
    return node;
}

ocode_t *ocodeBTFBCSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file)
{
    ocode_t *node = s_branch_symbol(OC_BTFBC, label, line, file);
    s_bit_of_slot(node, slot, bit);
    return node;
}

ocode_t *ocodePushTemps(long line, const char *file)
{
    return s_node(OC_PUSH_TEMPS, line, file);
}

ocode_t *ocodePopTemps(long line, const char *file)
{
    return s_node(OC_POP_TEMPS, line, file);
}

// ------------------------------------------------------------ list ends

namespace {

// Takes back the note held for a head. The record itself stays in ends.notes, where it is filed
// under its end node, and only loses its head; a record with a null head counts as cancelled.
void s_forget_head(ocode_ends_t &ends, ocode_t *head)
{
    const int32_t *note = ends.note_of.find(head);
    if (note == nullptr)
        return;
    // Done before the erase, because the index is read through a pointer into the very map that
    // loses the entry.
    ends.notes[*note].head = nullptr;
    ends.note_of.erase(head);
}

// A node that goes is neither a noted head nor a noted end any longer.
void s_forget_node(ocode_ends_t &ends, ocode_t *node)
{
    // The node's role as a head is settled first. In a noted list of one node, head and end are
    // the same, and the walk below then finds that record already cancelled.
    s_forget_head(ends, node);
    // Visits the records filed under this node as an end. Cancelled ones must be skipped: if head
    // A was noted with end X and later with end Y, the X record has a null head, and freeing X
    // leaves the newer note from A to Y in place.
    ends.notes.drop(node, [&ends](ocode_end_note_t &n) {
        if (n.head != nullptr) {
            ends.note_of.erase(n.head);
            n.head = nullptr;
        }
    });
}

} // namespace

ocode_t *ocodeLast(unit_t &u, ocode_t *list)
{
    if (list == nullptr)
        return nullptr;
    const ocode_ends_t &ends = u.machine->ends;
    // The note is only a place to start from. If the list was noted as ending at C and D and E
    // were appended since, the loop below takes two steps from C. The noted end must still be
    // linked into this list; after moving nodes between lists, note the end anew or forget the
    // notes.
    if (const int32_t *note = ends.note_of.find(list))
        list = ends.notes[*note].end;
    while (list->next != nullptr)
        list = list->next;
    return list;
}

void ocodeNoteEnd(unit_t &u, ocode_t *head, ocode_t *end)
{
    ocode_ends_t &ends = u.machine->ends;
    // Cancels an older note of the same head first, so that a head has at most one live record and
    // note_of points at it.
    s_forget_head(ends, head);
    ends.note_of.set(head, ends.notes.append(end, ocode_end_note_t{head, end}));
}

// Both containers are emptied together, since note_of holds indexes into notes.
void ocodeForgetEnds(unit_t &u)
{
    ocode_ends_t &ends = u.machine->ends;
    ends.notes.clear();
    ends.note_of.clear();
}

// The neighbours' links are not touched. The caller unlinks the node, or, when freeing a whole
// list, reads next before the call.
void ocodeFree(unit_t &u, ocode_t *node)
{
    if (!node)
        return;
    ocode_ends_t &ends = u.machine->ends;
    // When note_of is empty, whatever records remain in notes are cancelled ones, so nothing can
    // lead to this node and the lookups are saved.
    if (!ends.note_of.empty())
        s_forget_node(ends, node);
    if (node->type == OC_INST)
        inst_free(node->data.inst.ins);
    // A symbol must not keep pointing at a node that is gone.
    symbol_t *owner = nullptr;
    // Only these two kinds register themselves in their symbol. The symbol is read here, so it
    // must still be alive when its label or opening bracket is freed.
    if (node->type == OC_LABEL)
        owner = node->data.label.sym;
    else if (node->type == OC_BFUNCT)
        owner = node->data.function.sym;
    // The comparison protects a newer node: if the symbol has since been given another label node,
    // freeing the old one must not clear the pointer to the new one.
    if (owner && owner->data.var.ocode == node)
        owner->data.var.ocode = nullptr;
    // Comes last, as the memory may serve the very next ocodeCreate; a pointer kept to this node
    // would then show an unrelated one.
    util_pool_free(&s_node_pool, node);
}

int ocode_enumerate(ocode_t *list)
{
    // An empty list gives 0. The numbers hold only until nodes are inserted, removed or moved;
    // after that the list has to be enumerated again.
    int count = 0;
    for (ocode_t *node = list; node; node = node->next) {
        // A null prev is accepted, and so is a start in the middle of a longer list, provided the
        // node before it points here.
        KV_ASSERT(node->prev == nullptr || node->prev->next == node);
        KV_ASSERT(node->next == nullptr || node->next->prev == node);
        node->seq = count++;
    }
    return count;
}

// ------------------------------------------------------------ classification

// What the optimiser asks of every node's opcode: whether it skips, returns
// (or resets), is a conditional branch, branches at all (skips, jumps and
// RESET too), jumps always, or calls. The instructions of each flow kind
// are the Rusk rows' (getFlowKind, isConditionalBranch), written out so
// that the table is a constant; the machine layer's tests hold it to the
// rows.
static int s_flow(int opcode)
{
    return getFlowKind(opcode, KD_FAMILY_RUSK);
}

// Checks INST_PAGESEL alone, so it covers all opcodes only as long as none has a higher value than
// that one.
static_assert(INST_PAGESEL < ocode_opcode_classes_t::kOpcodes, "every opcode has a place in the table");

namespace {

constexpr InstType kSkips[] = {INST_BTFSC,  INST_BTFSS,  INST_CPFSEQ, INST_CPFSGT, INST_CPFSLT,
                               INST_DCFSNZ, INST_DECFSZ, INST_INCFSZ, INST_INFSNZ, INST_TSTFSZ};
// RESET with them: control does not come back.
constexpr InstType kReturns[] = {INST_ADDULNK, INST_RESET,  INST_RETFIE,
                                 INST_RETLW,   INST_RETURN, INST_SUBULNK};
constexpr InstType kConditionalBranches[] = {INST_BC,   INST_BN,  INST_BNC, INST_BNN,
                                             INST_BNOV, INST_BNZ, INST_BOV, INST_BZ};

// Adds up the class bits of each opcode. A skip gets 1 + 8 = 9, a conditional branch 4 + 8 = 12,
// BRA and GOTO 16 + 8 = 24; an opcode named nowhere stays 0. Skips do not carry CONDITIONAL, so
// is_conditional_branch is false for them. The eight classes use up all bits of the uint8_t entry,
// and a ninth needs a wider type.
constexpr ocode_opcode_classes_t s_make_opcode_classes()
{
    using c = ocode_opcode_classes_t;
    c t{};
    for (InstType op : kSkips)
        t.of[op] |= c::SKIP | c::BRANCH;
    for (InstType op : kReturns)
        t.of[op] |= c::RETURN;
    for (InstType op : kConditionalBranches)
        t.of[op] |= c::CONDITIONAL | c::BRANCH;
    t.of[INST_BRA] |= c::UNCONDITIONAL | c::BRANCH;
    t.of[INST_GOTO] |= c::UNCONDITIONAL | c::BRANCH;
    // Joins the RETURN bit set by the loop over kReturns, giving 2 + 8 = 10: RESET is the one
    // opcode that is both a return and a branch.
    t.of[INST_RESET] |= c::BRANCH;
    t.of[INST_CALL] |= c::CALL;
    t.of[INST_RCALL] |= c::RCALL;
    t.of[INST_CALLW] |= c::CALLW;
    return t;
}

} // namespace

// Computed at compile time, so it is ready before any static constructor runs. The extern
// declaration in the header is what gives this constant external linkage.
constexpr ocode_opcode_classes_t ocode_opcode_classes = s_make_opcode_classes();

// Past the table only what the instruction table says of the flow counts.
int ocodeOpcodeClassesOutside(int opcode)
{
    // Reached through ocodeClassesOf for a negative opcode or one of 128 and above. The answer is
    // a single bit: a skip found here yields 1 and not the table's 9, so is_branch is false for
    // it.
    const int flow = s_flow(opcode);
    if (flow == KD_FLOW_SKIP)
        return ocode_opcode_classes_t::SKIP;
    if (flow == KD_FLOW_RETURN || flow == KD_FLOW_RESET)
        return ocode_opcode_classes_t::RETURN;
    return 0;
}

// ------------------------------------------------------------------ listing

static const char *s_name(const symbol_t *sym)
{
    return (sym && sym->name) ? sym->name : "NULL";
}

// The block's number: the optimiser keeps it as the block's first field.
static int s_block_id(const basic_block_t *block)
{
    // The block's type is incomplete here, so the number is read straight from the start of the
    // record. It must remain a 32-bit first field. A null block prints as number 0.
    return block ? *reinterpret_cast<const int32_t *>(block) : 0;
}

// Indexed by kind minus OC_BRANCH, so the order must follow the enum: OC_BC is 8 - 5 = 3. The bit
// tests have no entry, being printed by s_print_bit_test.
static const char *const s_branch_names[] = {"OC_BRANCH", "OC_BZ",  "OC_BNZ",  "OC_BC",
                                             "OC_BNC",    "OC_BOV", "OC_BNOV", "OC_BN",
                                             "OC_BNN"};

// The text of a branch's target: a label's name, a distance or a block;
// false for an unknown target kind.
static bool s_target_text(const ocode_t *node, std::string &text)
{
    char number[32];
    switch (node->data.branch.type) {
    case LABEL_BRANCH:
        text = s_name(node->data.branch.label);
        return true;
    case LABEL_NODE_BRANCH: {
        const ocode_t *target = node->data.branch.label_node;
        // Reads the target as a label, so it has to be an OC_LABEL node. A missing target, or a
        // label without a symbol, comes out as "NULL".
        text = s_name(target ? target->data.label.sym : nullptr);
        return true;
    }
    case LITERAL_BRANCH:
        std::snprintf(number, sizeof number, "%ld", static_cast<long>(node->data.branch.literal));
        text = number;
        return true;
    case BLOCK_BRANCH:
        std::snprintf(number, sizeof number, "block #%d", s_block_id(node->data.branch.block));
        text = number;
        return true;
    default:
        // The text is left as it was; the callers supply their own "xxxx".
        return false;
    }
}

static void s_print_branch(const ocode_t *node, long line)
{
    const char *name = s_branch_names[node->type - OC_BRANCH];
    // The negative-sign kinds end their line themselves.
    bool sign_kind = node->type == OC_BN || node->type == OC_BNN;
    const char *end = sign_kind ? "\n" : "";
    std::string target;
    if (!s_target_text(node, target))
        target = "xxxx";
    // The sign kinds may have no form for a label-node target.
    if (kBuild.trace.sign_branch_to_label_node_unknown && sign_kind && node->data.branch.type == LABEL_NODE_BRANCH)
        target = "xxxx";
    std::printf("(%4ld): %s %s%s", line, name, target.c_str(), end);
}

// The tested byte (a symbol's, or a frame slot's in the indexed form) and
// the target; an unknown target prints "xxxx", alone where the build's
// trace has it so.
static void s_print_bit_test(const ocode_t *node, long line)
{
    const char *kind = node->type == OC_BTFBS ? "OC_BTFBS" : "OC_BTFBC";
    const auto &bit = node->data.branch.data;
    std::string target;
    const bool known = s_target_text(node, target);
    if (!known && kBuild.trace.bit_test_unknown_target_alone) {
        std::printf("(%4ld): %s xxxx", line, kind);
        return;
    }
    std::printf("(%4ld): %s ", line, kind);
    if (bit.src_type == SRC_SYMBOL)
        std::printf("%s+%d, %d, %d ", s_name(bit.file.sym), static_cast<int>(bit.offset),
                    static_cast<int>(bit.bit), static_cast<int>(bit.access));
    else if (bit.src_type == SRC_IDX)
        std::printf("[%d], %d ", static_cast<int>(bit.file.slot), static_cast<int>(bit.bit));
    else
        KV_ASSERT(!"bit-test source kind");
    if (known)
        std::printf("--> %s", target.c_str());
    else
        std::printf("(%4ld): OC_BTFBS xxxx", line);
}

int printOcode(unit_t &u, const ocode_t *node, int newline)
{
    KV_ASSERT(node != nullptr);
    long line = node->line;
    // Adding up the results over a list counts its nodes that occupy program memory; it is a count
    // of nodes, not of bytes or words.
    int occupies = 0;
    switch (node->type) {
    case OC_NOP:
        std::printf("(%4ld): OC_NOP", line);
        break;
    case OC_LABEL:
        if (node->data.label.sym)
            std::printf("(%4ld): OC_LABEL: %s", line, s_name(node->data.label.sym));
        else
            std::printf("(%4ld): OC_LABEL", line);
        break;
    case OC_BFUNCT:
        std::printf("(%4ld): OC_BFUNCT: %s", line, s_name(node->data.function.sym));
        break;
    case OC_EFUNCT:
        std::printf("(%4ld): OC_EFUNCT: %s", line, s_name(node->data.function.sym));
        break;
    case OC_INST:
        KV_ASSERT(node->data.inst.ins != nullptr);
        std::printf("(%4ld): %-25s", line, inst_print(u, node->data.inst.ins));
        occupies = 1;
        break;
    case OC_BTFBS:
    case OC_BTFBC:
        s_print_bit_test(node, line);
        occupies = 1;
        break;
    default:
        // A kind beyond the markers may print nothing.
        if (kBuild.trace.kinds_beyond_markers_silent && node->type > OC_POP_TEMPS)
            break;
        // Keeps the index into s_branch_names within 0 to 8. A new branch kind needs a name there
        // and a wider range here, or a case of its own as the bit tests have.
        KV_ASSERT(node->type >= OC_BRANCH && node->type <= OC_BNN);
        s_print_branch(node, line);
        occupies = 1;
        break;
    }
    if (newline)
        std::printf("\n");
    return occupies;
}
