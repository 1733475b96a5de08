// The facts in which the compiler's two builds differ, one row per build:
// the extended build (the extended instruction set, frames through FSR2
// with ADDFSR and SUBFSR) and the non-extended one. kBuild is the row of
// the build being compiled, chosen here once by KVCC_TRADITIONAL; code
// reads its differences from it. Where the builds run other code, a
// routine is declared once and defined in a file of each build
// (NAME_ext.cpp, NAME_trad.cpp), of which CMake compiles the build's own;
// no function body tests the build.
//
// Only the layers built once per build include this header; the utilities
// and diagnostics that the preprocessor shares (kvcc_common) do not.
#ifndef COMPILER_BUILD_FACTS_H
#define COMPILER_BUILD_FACTS_H

#include <cstdint>

// A byte register that an interrupt function's context save may push after
// the minimal context (STATUS, BSR, WREG) and the one-bank stack's FSR2H.
enum context_reg_t {
    CTX_FSR0L, CTX_FSR0H, CTX_FSR2L, CTX_FSR2H,
    CTX_RETVAL0, CTX_RETVAL1, CTX_RETVAL2, CTX_RETVAL3, // the math routines' result
    CTX_TBLPTRL, CTX_TBLPTRH, CTX_TBLPTRU, CTX_TABLAT,
    CTX_PRODL, CTX_PRODH, CTX_PCLATH, CTX_PCLATU,
    CTX_COUNT
};

// What an interrupt function saves beyond what both builds save alike, and
// in which order.
struct interrupt_facts_t {
    // The registers in push order (popped in the reverse); each is pushed
    // when the analysis or the save= list asks for it.
    const context_reg_t *push_order;
    int push_count;
    // The math routines' data saved as the build's math data section,
    // copied whole through FSR0 before .tmpdata (else as its registers).
    bool math_as_section;
    const char *math_name;        // in diagnostic 2075
    bool math_checked_last;       // its 2075 after those of STATUS, BSR and WREG
    bool math_saved_around_calls; // any call counts as a change of it
    // FSR2 without locals: the body's use of it is looked for (else only
    // save= saves it). With locals: the frame code keeps it, no save.
    bool fsr2_by_analysis;
    bool frame_keeps_fsr2;
    // FSR2H is pushed with FSR2L only with a multi-bank stack (a one-bank
    // stack pushes it before all registers anyway).
    bool fsr2h_only_on_large_stack;
};

// ---- Translation and code generation: what the one body of the
// translator, the selector's routines and the traces read from the row.

// The dialect's declarations and calls.
struct translation_facts_t {
    // Floating-point addition is one more commutative operation: its node
    // carries B_ADD like the integer ones', and the grammar takes it so.
    bool float_add_commutative;
    // A parameter may be stored statically (static or overlay storage
    // class): it has a file-scope alias "__f:n" into which callers store
    // the argument, and an argument that holds a call is computed before
    // the alias stores.
    bool static_parameters;
    // The object file holds each function's call graph (its callees and an
    // interrupt's priority), which the translator records at every call.
    bool object_call_graph;
    // A return value of more than 4 bytes goes back through the parameter
    // frame, which is made at least that large.
    bool large_return_in_param_frame;
    // A prototype's parameters are entered in the prototype's scope, so
    // that a name given twice in one list is a redeclaration; a definition
    // does not report its parameters again.
    bool prototype_params_declared;
};

// The interrupt pragma's lists of names.
struct interrupt_pragma_facts_t {
    // The locations the compiler saves itself when an interrupt needs them
    // (compiler_managed_locations): a save= item among them is a flag, not
    // an entry of the save list.
    const char *const *compiler_managed_locations;
    int compiler_managed_count;
    // The math library's data as one register, which save= and nosave=
    // name besides "MATH_DATA"; null where the data is a section only.
    const char *math_data_register;
    // save= STATUS asks for STATUS (nosave= STATUS with it is then 1228);
    // else it asks for nothing.
    bool save_takes_status;
};

// The 16-bit multiplication by a constant worked inline
// (ozxMUL16A_Iconst).
struct mul16_facts_t {
    // PRODH is named as the high byte of PRODL (PRODL+1).
    bool prodh_as_prodl_high;
    // In program memory the low byte is read before the factor is loaded.
    bool rom_low_byte_first;
    // The scratch pair is __AARGB1:__AARGB0 (else FSR0L:FSR0H).
    bool scratch_in_math_registers;
};

// The forms of the developers' traces (-l, -x and the dumps of the output
// code) in which the builds differ.
struct trace_facts_t {
    // -l shows a refused redeclaration ("cant redeclare").
    bool refused_redeclaration;
    // An instruction's first operand that has no symbol shows "(--null--)".
    bool null_first_operand;
    // A BN or BNN to a label node shows its target as "xxxx".
    bool sign_branch_to_label_node_unknown;
    // An output-code kind beyond the markers prints nothing.
    bool kinds_beyond_markers_silent;
    // A bit test whose target is unknown shows "xxxx" alone (else its
    // operands, then a second prefix and "xxxx").
    bool bit_test_unknown_target_alone;
};

struct build_facts_t {
    const char *name;
    // The preprocessor macro the driver defines for the build.
    const char *mode_macro;
    // The driver refuses a device without the extended instructions.
    bool needs_extended_device;
    // The fatal message of the mode option the build does not take, or null
    // where it takes it (--extended, --no-extended).
    const char *extended_option_fatal;
    const char *no_extended_option_fatal;
    // The command line's help: it lists the storage-class and access-memory
    // options (-sca, -scs, -sco, -Oa+, -Oa-), which the extended build only
    // warns of, and --no-extended; it lists the mode options after -p (else
    // third and fourth).
    bool lists_storage_options;
    bool lists_no_extended_option;
    bool lists_mode_options_after_processor;
    // The build uses the extended instruction set: its code may hold
    // MOVSF and the other extended instructions, its inline assembly takes
    // their mnemonics, and the object file's header flags it.
    bool extended_instructions;
    // Largest frame in bytes: parameters, locals and frame pointer together
    // when locals lie above the parameters; locals, and parameters, each on
    // their own otherwise.
    int32_t max_frame_size;
    // The locals lie above the parameters and the frame pointer (else they
    // start at the frame pointer), and a frame over the limit is reported
    // once per function (else at every local beyond it).
    bool locals_above_params;
    bool frame_limit_reported_once;
    // Temporaries lie in access RAM (near range); so does the temporary-data
    // section, and every default data section when data defaults to near.
    bool temporaries_in_access;
    // The math library's data section, entered in every unit, or null.
    const char *math_data_section;
    // Data memory is reached through full addresses only: a near range on
    // data (an array, a pointer's target, an address taken, a stack local)
    // becomes far.
    bool ram_always_far;
    // An overlay variable at file scope: its diagnostic, and whether it
    // becomes static (else it takes the default storage class).
    int file_overlay_error;
    bool file_overlay_becomes_static;
    // A call of a math routine counts as a possible change of TBLPTR,
    // TBLPTRU, PCLATH and PCLATU too.
    bool math_call_changes_all;
    interrupt_facts_t interrupt;
    // ---- Translation and code generation (the records above).
    translation_facts_t translation;
    interrupt_pragma_facts_t interrupt_pragma;
    mul16_facts_t mul16;
    trace_facts_t trace;
};

inline constexpr context_reg_t kExtendedPushOrder[] = {
    CTX_FSR0L,   CTX_FSR0H,   CTX_FSR2L,   CTX_FSR2H,  CTX_RETVAL0, CTX_RETVAL1,
    CTX_RETVAL2, CTX_RETVAL3, CTX_TBLPTRL, CTX_TBLPTRH, CTX_TBLPTRU, CTX_TABLAT,
    CTX_PRODL,   CTX_PRODH,   CTX_PCLATH,  CTX_PCLATU,
};

inline constexpr context_reg_t kTraditionalPushOrder[] = {
    CTX_FSR2L,   CTX_FSR2H,  CTX_FSR0L, CTX_FSR0H, CTX_TBLPTRL, CTX_TBLPTRH,
    CTX_TBLPTRU, CTX_TABLAT, CTX_PRODL, CTX_PRODH, CTX_PCLATH,  CTX_PCLATU,
};

template <typename T, int N> constexpr int count_of(const T (&)[N]) { return N; }

inline constexpr const char *kExtendedManagedLocations[] = {
    "PROD",  "PRODL", "PRODH", "TABLAT",    "TBLPTR", "TBLPTRL", "TBLPTRH", "TBLPTRU",
    "PCLATH", "PCLATU", "STATUS", "WREG",   "BSR",    "__RETVAL0", "FSR0",  "FSR0L",
    "FSR0H", "FSR1",  "FSR1L", "FSR1H",     "FSR2",   "FSR2L",   "FSR2H",   "PCL",
};

inline constexpr const char *kTraditionalManagedLocations[] = {
    "PROD",  "PRODL", "PRODH", "TABLAT", "TBLPTR", "TBLPTRL", "TBLPTRH", "TBLPTRU",
    "PCLATH", "PCLATU", "STATUS", "WREG", "BSR",   "FSR0",    "FSR0L",   "FSR0H",
    "FSR1",  "FSR1L", "FSR1H", "FSR2",   "FSR2L",  "FSR2H",   "PCL",
};

inline constexpr build_facts_t kExtendedBuild = {
    /*name*/ "extended",
    /*mode_macro*/ "-d__EXTENDEDZX__",
    /*needs_extended_device*/ true,
    /*extended_option_fatal*/ nullptr,
    /*no_extended_option_fatal*/ "Fatal [102] --no-extended cannot be specified to the extended mode compiler\n",
    /*lists_storage_options*/ false,
    /*lists_no_extended_option*/ false,
    /*lists_mode_options_after_processor*/ false,
    /*extended_instructions*/ true,
    /*max_frame_size*/ 96,
    /*locals_above_params*/ true,
    /*frame_limit_reported_once*/ true,
    /*temporaries_in_access*/ false,
    /*math_data_section*/ nullptr,
    /*ram_always_far*/ true,
    /*file_overlay_error*/ 1304,
    /*file_overlay_becomes_static*/ false,
    /*math_call_changes_all*/ false,
    /*interrupt*/
    {kExtendedPushOrder, count_of(kExtendedPushOrder),
     /*math_as_section*/ false, /*math_name*/ "__RETVAL0 (MATH_DATA)",
     /*math_checked_last*/ false, /*math_saved_around_calls*/ true,
     /*fsr2_by_analysis*/ true, /*frame_keeps_fsr2*/ false,
     /*fsr2h_only_on_large_stack*/ false},
    /*translation*/
    {/*float_add_commutative*/ false, /*static_parameters*/ false, /*object_call_graph*/ false,
     /*large_return_in_param_frame*/ false, /*prototype_params_declared*/ false},
    /*interrupt_pragma*/
    {kExtendedManagedLocations, count_of(kExtendedManagedLocations), /*math_data_register*/ "__RETVAL0",
     /*save_takes_status*/ false},
    /*mul16*/
    {/*prodh_as_prodl_high*/ false, /*rom_low_byte_first*/ false, /*scratch_in_math_registers*/ false},
    /*trace*/
    {/*refused_redeclaration*/ false, /*null_first_operand*/ false, /*sign_branch_to_label_node_unknown*/ false,
     /*kinds_beyond_markers_silent*/ false, /*bit_test_unknown_target_alone*/ false},
};

inline constexpr build_facts_t kTraditionalBuild = {
    /*name*/ "non-extended",
    /*mode_macro*/ "-d__TRADITIONALZX__",
    /*needs_extended_device*/ false,
    /*extended_option_fatal*/ "Fatal [103] --extended cannot be specified to the non-extended mode compiler\n",
    /*no_extended_option_fatal*/ nullptr,
    /*lists_storage_options*/ true,
    /*lists_no_extended_option*/ true,
    /*lists_mode_options_after_processor*/ true,
    /*extended_instructions*/ false,
    /*max_frame_size*/ 120,
    /*locals_above_params*/ false,
    /*frame_limit_reported_once*/ false,
    /*temporaries_in_access*/ true,
    /*math_data_section*/ "MATH_DATA",
    /*ram_always_far*/ false,
    /*file_overlay_error*/ 1155,
    /*file_overlay_becomes_static*/ true,
    /*math_call_changes_all*/ true,
    /*interrupt*/
    {kTraditionalPushOrder, count_of(kTraditionalPushOrder),
     /*math_as_section*/ true, /*math_name*/ "MATH_DATA",
     /*math_checked_last*/ true, /*math_saved_around_calls*/ false,
     /*fsr2_by_analysis*/ false, /*frame_keeps_fsr2*/ true,
     /*fsr2h_only_on_large_stack*/ true},
    /*translation*/
    {/*float_add_commutative*/ true, /*static_parameters*/ true, /*object_call_graph*/ true,
     /*large_return_in_param_frame*/ true, /*prototype_params_declared*/ true},
    /*interrupt_pragma*/
    {kTraditionalManagedLocations, count_of(kTraditionalManagedLocations), /*math_data_register*/ nullptr,
     /*save_takes_status*/ true},
    /*mul16*/
    {/*prodh_as_prodl_high*/ true, /*rom_low_byte_first*/ true, /*scratch_in_math_registers*/ true},
    /*trace*/
    {/*refused_redeclaration*/ true, /*null_first_operand*/ true, /*sign_branch_to_label_node_unknown*/ true,
     /*kinds_beyond_markers_silent*/ true, /*bit_test_unknown_target_alone*/ true},
};

#ifdef KVCC_TRADITIONAL
inline constexpr const build_facts_t &kBuild = kTraditionalBuild;
#else
inline constexpr const build_facts_t &kBuild = kExtendedBuild;
#endif

#endif
