// The obj layer: node operations of the code generator and list joining.
#include "obj.h"

#include "diag.h"
#include "unit.h"

// Builds and joins the output-code lists of the code generator. Node operations hand their
// arguments unchanged to the matching ocode constructor and return its node. Lists are chains
// linked both ways through next and prev, with null as the empty list, so a caller can start from
// null and append. objAppend returns the head and objAppendAfter the last node, so a caller of the
// latter must keep the head itself.
ocode_t *objBeginFunct(symbol_t *func, long line, const char *file) { return ocodeBFunct(func, line, file); }
ocode_t *objEndFunct(symbol_t *func, long line, const char *file) { return ocodeEFunct(func, line, file); }
ocode_t *objInst(inst_t *ins, long line, const char *file) { return ocodeInst(ins, line, file); }
ocode_t *objLabel(symbol_t *label, long line, const char *file) { return ocodeLabel(label, line, file); }
ocode_t *objNop(long line, const char *file) { return ocodeNop(line, file); }
ocode_t *objBranchLiteral(int32_t count, long line, const char *file) { return ocodeBranchLiteral(count, line, file); }
ocode_t *objBranchSymbol(symbol_t *label, long line, const char *file) { return ocodeBranchSymbol(label, line, file); }
ocode_t *objPushTemps(long line, const char *file) { return ocodePushTemps(line, file); }
ocode_t *objPopTemps(long line, const char *file) { return ocodePopTemps(line, file); }

ocode_t *objBTFBSLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                         long line, const char *file)
{
    return ocodeBTFBSLiteral(sym, offset, access, bit, count, line, file);
}

// The slot number stands where the symbol form takes symbol, offset and access. Neither form
// checks its arguments here.
ocode_t *objBTFBSLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file)
{
    return ocodeBTFBSLiteral_idx(slot, bit, count, line, file);
}

ocode_t *objBTFBSSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                        long line, const char *file)
{
    return ocodeBTFBSSymbol(sym, offset, access, bit, label, line, file);
}

ocode_t *objBTFBSSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file)
{
    return ocodeBTFBSSymbol_idx(slot, bit, label, line, file);
}

ocode_t *objBTFBCLiteral(symbol_t *sym, int32_t offset, int access, int bit, int32_t count,
                         long line, const char *file)
{
    return ocodeBTFBCLiteral(sym, offset, access, bit, count, line, file);
}

ocode_t *objBTFBCLiteral_idx(int32_t slot, int bit, int32_t count, long line, const char *file)
{
    return ocodeBTFBCLiteral_idx(slot, bit, count, line, file);
}

ocode_t *objBTFBCSymbol(symbol_t *sym, int32_t offset, int access, int bit, symbol_t *label,
                        long line, const char *file)
{
    return ocodeBTFBCSymbol(sym, offset, access, bit, label, line, file);
}

ocode_t *objBTFBCSymbol_idx(int32_t slot, int bit, symbol_t *label, long line, const char *file)
{
    return ocodeBTFBCSymbol_idx(slot, bit, label, line, file);
}

ocode_t *objBZLiteral(int32_t count, long line, const char *file) { return ocodeBZLiteral(count, line, file); }
ocode_t *objBNZLiteral(int32_t count, long line, const char *file) { return ocodeBNZLiteral(count, line, file); }
ocode_t *objBCLiteral(int32_t count, long line, const char *file) { return ocodeBCLiteral(count, line, file); }
ocode_t *objBNCLiteral(int32_t count, long line, const char *file) { return ocodeBNCLiteral(count, line, file); }
ocode_t *objBVLiteral(int32_t count, long line, const char *file) { return ocodeBVLiteral(count, line, file); }
ocode_t *objBNVLiteral(int32_t count, long line, const char *file) { return ocodeBNVLiteral(count, line, file); }
ocode_t *objBNLiteral(int32_t count, long line, const char *file) { return ocodeBNLiteral(count, line, file); }
ocode_t *objBNNLiteral(int32_t count, long line, const char *file) { return ocodeBNNLiteral(count, line, file); }
ocode_t *objBZSymbol(symbol_t *label, long line, const char *file) { return ocodeBZSymbol(label, line, file); }
ocode_t *objBNZSymbol(symbol_t *label, long line, const char *file) { return ocodeBNZSymbol(label, line, file); }
ocode_t *objBCSymbol(symbol_t *label, long line, const char *file) { return ocodeBCSymbol(label, line, file); }
ocode_t *objBNCSymbol(symbol_t *label, long line, const char *file) { return ocodeBNCSymbol(label, line, file); }
ocode_t *objBNSymbol(symbol_t *label, long line, const char *file) { return ocodeBNSymbol(label, line, file); }

ocode_t *objAppend(ocode_t *list, ocode_t *tail)
{
    // An empty side yields the other side untouched, so joining two empty lists gives null.
    if (!list)
        return tail;
    if (!tail)
        return list;
    ocode_t *last = list;
    for (;;) {
        // Tested on each node before its next, so the last node is compared as well. Without it, a
        // tail already in the list would be linked into a ring and later walks would never end.
        KV_ASSERT(last != tail);
        if (!last->next)
            break;
        last = last->next;
    }
    // For A-B and tail C-D the walk stops at B, links B and C both ways and returns A; D stays
    // reachable through C.
    last->next = tail;
    tail->prev = last;
    return list;
}

ocode_t *objLast(ocode_t *list)
{
    while (list != nullptr && list->next != nullptr)
        list = list->next;
    return list;
}

ocode_t *objAppendAfter(ocode_t *last, ocode_t *tail)
{
    if (tail == nullptr)
        return last;
    // A node with a successor would lose the rest of its list when next is overwritten.
    KV_ASSERT(last == nullptr || last->next == nullptr);
    // The tail must be the head of its list, and not of the list that last ends. The second test
    // catches a single node appended to itself, whose null links pass the other checks.
    KV_ASSERT(tail->prev == nullptr && last != tail);
    if (last != nullptr) {
        last->next = tail;
        tail->prev = last;
    }
    // With last B and tail C-D this returns D. With a null last nothing is linked, and tail is the
    // head the caller has to keep.
    return objLast(tail);
}

ocode_t *objInsertLabel(ocode_t *node)
{
    KV_ASSERT(node != nullptr);
    // Both neighbours must point back at the node, or the insertion would join two different
    // chains.
    KV_ASSERT(node->prev == nullptr || node->prev->next == node);
    KV_ASSERT(node->next == nullptr || node->next->prev == node);
    ocode_t *label = ocodeLabel(nullptr, node->line, node->file);
    // The label copies node->prev before that link is overwritten below. Inserting before B in A-B
    // gives A-label-B.
    label->prev = node->prev;
    label->next = node;
    if (node->prev)
        node->prev->next = label;
    node->prev = label;
    // When the node was the head, the label is the new head, and a caller holding the old one must
    // replace it.
    return label;
}

void objFree(unit_t &u, ocode_t *list)
{
    while (list) {
        // The successor is read first because the node is gone after ocodeFree. Nodes before the
        // one passed in are not visited, so pass the head.
        ocode_t *next = list->next;
        ocodeFree(u, list);
        list = next;
    }
}
