#include "build_facts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The rows hold together: what the interrupt code reads from a row exists
// in it, and a context register is pushed (and popped) at most once.
TEST(BuildFacts, RowsAreConsistent)
{
    for (const build_facts_t *b : {&kExtendedBuild, &kTraditionalBuild}) {
        SCOPED_TRACE(b->name);
        const interrupt_facts_t &irq = b->interrupt;
        ASSERT_NE(irq.push_order, nullptr);
        std::set<int> seen;
        bool retval = false;
        for (int k = 0; k < irq.push_count; k++) {
            const context_reg_t r = irq.push_order[k];
            EXPECT_TRUE(r >= 0 && r < CTX_COUNT) << k;
            EXPECT_TRUE(seen.insert(r).second) << "pushed twice: " << r;
            retval = retval || (r >= CTX_RETVAL0 && r <= CTX_RETVAL3);
        }
        // The math data is saved either as its section or as its registers.
        EXPECT_EQ(irq.math_as_section, b->math_data_section != nullptr);
        EXPECT_NE(irq.math_as_section, retval);
        EXPECT_NE(irq.math_name, nullptr);
        // Exactly one of the mode options is refused.
        EXPECT_NE(b->extended_option_fatal == nullptr, b->no_extended_option_fatal == nullptr);
        EXPECT_EQ(b->extended_instructions, b->needs_extended_device);
        // What names the math library's registers or its one data register
        // holds in the build that has them: the math data is a register
        // exactly where it is no section, and that register is one of the
        // locations the compiler manages; the scratch pair of the inline
        // multiplication is in math registers only where they exist.
        const interrupt_pragma_facts_t &pragma = b->interrupt_pragma;
        EXPECT_EQ(pragma.math_data_register == nullptr, irq.math_as_section);
        std::set<std::string> managed(pragma.compiler_managed_locations,
                                      pragma.compiler_managed_locations + pragma.compiler_managed_count);
        EXPECT_EQ(managed.size(), static_cast<size_t>(pragma.compiler_managed_count)) << "a location listed twice";
        if (pragma.math_data_register != nullptr) {
            EXPECT_EQ(managed.count(pragma.math_data_register), 1u);
        }
        EXPECT_EQ(b->mul16.scratch_in_math_registers, b->math_data_section != nullptr);
        // The call graph and the argument temporaries serve the statically
        // stored parameters of one build.
        EXPECT_EQ(b->translation.static_parameters, b->translation.object_call_graph);
    }
    // Both builds manage the same locations but for the math data's register.
    const interrupt_pragma_facts_t &ext = kExtendedBuild.interrupt_pragma;
    const interrupt_pragma_facts_t &trad = kTraditionalBuild.interrupt_pragma;
    EXPECT_EQ(ext.compiler_managed_count, trad.compiler_managed_count + 1);
    for (int i = 0, j = 0; i < ext.compiler_managed_count; i++) {
        if (std::string(ext.compiler_managed_locations[i]) == ext.math_data_register)
            continue;
        ASSERT_LT(j, trad.compiler_managed_count);
        EXPECT_STREQ(ext.compiler_managed_locations[i], trad.compiler_managed_locations[j++]);
    }
}
