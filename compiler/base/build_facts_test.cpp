#include "build_facts.h"

#include <gtest/gtest.h>

#include <set>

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
        EXPECT_EQ(b->extended_object, b->needs_extended_device);
    }
}
