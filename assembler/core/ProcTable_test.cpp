// The generated processor table and CONFIG settings database: they agree
// with the device database wherever both know a part, and keep the shape the
// assembler relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ConfigTable.h"
#include "ProcTable.h"
#include "kdproc.h"

namespace {

TEST(ProcessorTable, AgreesWithTheDeviceDatabase)
{
    const auto &table = kvasm::ProcessorTable();
    ASSERT_EQ(table.size(), 400u);
    size_t known = 0;
    std::set<std::string> names;
    for (const kvasm::ProcessorRecord &r : table) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(names.insert(r.name).second);
        int32_t id = 0;
        if (!convertQelProcName(r.name, &id) || std::string(r.name) != getQelProcName(id))
            continue;
        ++known;
        EXPECT_EQ(r.deviceType & 0xFFFF, getQelProcType(id));
        EXPECT_EQ(r.deviceType >> 16, 0u);
        EXPECT_EQ(r.family, getInstSet(id));
        if (r.family == KD_FAMILY_RUSK) {
            EXPECT_EQ(r.extendedAvailable != 0, supports_extended_mode(id) != 0);
        }
    }
    // All but the two extra generic Mell parts of the device database.
    EXPECT_EQ(known, static_cast<size_t>(KD_NUM_DEVICES) - 2);
}

TEST(ConfigSettingsTable, DevicesAndTheirRegisters)
{
    int count = 0;
    const kvasm::ConfigPartEntry *parts = kvasm::ConfigSettingsTable(count);
    ASSERT_EQ(count, 161);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(parts[i].name);
        ASSERT_GT(parts[i].count, 0);
        EXPECT_LT(parts[i].registers[parts[i].count - 1].address - parts[i].registers[0].address, 16u);
        EXPECT_EQ(kvasm::LookupConfigPart(parts[i].name), &parts[i]);
    }
    // The key carries the brand prefix and is matched as a whole.
    const kvasm::ConfigPartEntry *p = kvasm::LookupConfigPart("Tavo9R6416");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(kvasm::LookupConfigPart("9R6416"), nullptr);
    EXPECT_EQ(kvasm::LookupConfigPart("Tavo9R641"), nullptr);
    bool xinst = false;
    for (int r = 0; r < p->count; ++r)
        for (const kvasm::ConfigSettingEntry *s = p->registers[r].settings; s->name[0]; ++s)
            if (std::string(s->name) == "XINST") {
                xinst = true;
                EXPECT_EQ(p->registers[r].address, 0x300006u);
                EXPECT_EQ(s->values[0].name[0] != '\0', true);
            }
    EXPECT_TRUE(xinst);
}

}  // namespace
