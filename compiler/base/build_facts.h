// The facts in which the compiler's two builds differ, one row per build:
// the extended build (the extended instruction set, frames through FSR2
// with ADDFSR and SUBFSR) and the non-extended one. kBuild is the row of
// the build being compiled, chosen here once by KVCC_TRADITIONAL; code
// reads its differences from it. Where the builds differ in kind (other
// code, other records, other functions) the code keeps its own
// `#ifdef KVCC_TRADITIONAL`.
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
    // The optimiser's data-flow analysis follows the extended instructions
    // (the non-extended build's code has none but inline assembly's).
    bool dfa_follows_extended;
    // The object file's header flags the extended instruction set.
    bool extended_object;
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

inline constexpr build_facts_t kExtendedBuild = {
    /*name*/ "extended",
    /*mode_macro*/ "-d__EXTENDEDZX__",
    /*needs_extended_device*/ true,
    /*extended_option_fatal*/ nullptr,
    /*no_extended_option_fatal*/ "Fatal [102] --no-extended cannot be specified to the extended mode compiler\n",
    /*lists_storage_options*/ false,
    /*lists_no_extended_option*/ false,
    /*lists_mode_options_after_processor*/ false,
    /*dfa_follows_extended*/ true,
    /*extended_object*/ true,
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
    /*dfa_follows_extended*/ false,
    /*extended_object*/ false,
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
};

#ifdef KVCC_TRADITIONAL
inline constexpr const build_facts_t &kBuild = kTraditionalBuild;
#else
inline constexpr const build_facts_t &kBuild = kExtendedBuild;
#endif

#endif
