// The code texts of the rule tables, read when the compiler is built: a
// text of seq("...") or mov("...") (the notation of rules/seq/seq.h)
// becomes the calls of rules/seq/seq_ops.h it stands for, its if and for
// the C++ statements.
#ifndef COMPILER_BRGGEN_SEQGEN_H
#define COMPILER_BRGGEN_SEQGEN_H

#include <string>
#include <vector>

struct SeqText {
    bool mov = false;   // mov("..."): d is kid 0, s kid 1
    int kids = 0;       // the rule's kids
    bool trad = false;  // the non-extended build: its math registers exist
    bool straight = false; // a sequence only: if, for and assert refused
};

struct SeqResult {
    std::string fault;              // the first fault, "" when the text reads
    std::vector<std::string> calls; // the statements, one per item
};

SeqResult seqGenerate(const std::string &text, const SeqText &how);

#endif
