// The non-extended build's blocks of temporaries: their sections lie in
// access RAM and their bytes are reached without BSR.
#include "tmp.h"
#include "unit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "diag.h"
#include "ozx_testutil.h"
#include "util.h"

namespace {

const section_t *s_find_section(unit_t &u, const char *name)
{
    for (void *n = list_first(sym_section_set(u)); n; n = list_next(n)) {
        const section_t *s = static_cast<const section_t *>(n);
        if (s->name != nullptr && std::strcmp(s->name, name) == 0)
            return s;
    }
    return nullptr;
}

} // namespace

TEST_F(OzxTest, TradTemporaryBlocksLieInAccessRam)
{
    tmp_enter_main(u());
    symbol_t *main_block = tmp_get_sym(u());
    EXPECT_EQ(main_block->data.var.type->range, NEAR_RANGE);
    EXPECT_EQ(tmp_alloc(u(), 2), 0);
    tmp_clear(u());

    tmp_enter_int(u());
    EXPECT_EQ(tmp_alloc(u(), 1), 0);
    tmp_clear(u());
    tmp_exit_int(u(), "isr_tmp");
    tmp_enter_pragmatmp(u());
    tmp_exit_pragmatmp(u(), "empty_tmp"); // size 0: no section
    const unsigned errors = get_error_count(kvcc_unit().diag), warnings = get_warning_count(kvcc_unit().diag);
    tmp_exit_main(u());
    // The default section was entered at module start with the same
    // attributes: no mismatch is reported.
    EXPECT_EQ(get_error_count(kvcc_unit().diag), errors);
    EXPECT_EQ(get_warning_count(kvcc_unit().diag), warnings);

    const section_t *tmpdata = s_find_section(u(), ".tmpdata");
    ASSERT_NE(tmpdata, nullptr);
    EXPECT_EQ(tmpdata->kind, SCN_TMPDATA);
    EXPECT_EQ(tmpdata->attributes, static_cast<uint32_t>(SCN_OVERLAY | SCN_ACCESS));
    const section_t *isr = s_find_section(u(), "isr_tmp");
    ASSERT_NE(isr, nullptr);
    EXPECT_EQ(isr->kind, SCN_TMPDATA);
    EXPECT_EQ(isr->attributes, static_cast<uint32_t>(SCN_ACCESS));
    EXPECT_EQ(s_find_section(u(), "empty_tmp"), nullptr);
}
