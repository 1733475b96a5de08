#include <gtest/gtest.h>

#include "LinkFixture_test.h"

#include <vector>

namespace {

// Records of functions with a given interference, placed directly.
struct Records {
    Records() : s(KD_FAMILY_NEDD) {}
    // A record of `size` bytes owned by a function of its own.
    void add(const std::string &name, uint32_t size)
    {
        fns.push_back(new syment);
        s.l.cScnFunction[name] = fns.back();
        s.l.cScnSize[name] = size;
        records.insert(std::make_pair(name, size));
    }
    // The owner of `a` calls the owner of `b`.
    void calls(const std::string &a, const std::string &b)
    {
        s.l.cInterferenceGraph[s.l.cScnFunction[a]].insert(s.l.cScnFunction[b]);
    }
    Memory &bank(const std::string &name, uint32_t start, uint32_t end, bool prot = false)
    {
        banks.push_back(region(name, start, end, ram, prot));
        banks.back().setRangeWidths(8);
        return banks.back();
    }
    bool place() { return s.l.allocateActUnassigned(records, banks, s.e); }
    uint32_t at(const std::string &name) { return s.at(name); }
    ~Records()
    {
        for (syment *f : fns)
            delete f;
    }
    LinkSetup s;
    std::vector<syment *> fns;
    ActRecSet records;
    std::list<Memory> banks;
};

} // namespace

TEST(LinkActRecTest, NothingToPlace)
{
    Records r;
    Memory &m = r.bank("b0", 0x20, 0x7F);
    EXPECT_TRUE(r.place());
    EXPECT_EQ(0x60u, m.largestHole());
    EXPECT_TRUE(r.s.l.cScnMem.empty());
}

TEST(LinkActRecTest, NoFreeBankNamesTheSmallestRecord)
{
    Records r;
    r.bank("b0", 0x20, 0x7F, true);
    r.add("big", 8);
    r.add("b", 2);
    r.add("a", 2);
    EXPECT_FALSE(r.place());
    EXPECT_EQ("section 'b' can not fit the section. Section 'b' length=0x00000002", r.s.e);
    EXPECT_EQ(3u, r.records.size());
}

TEST(LinkActRecTest, OffsetsByInterference)
{
    {
        Records r; // unrelated functions share offset 0
        Memory &m = r.bank("b0", 0x20, 0x3F);
        r.add("x", 6);
        r.add("y", 4);
        ASSERT_TRUE(r.place()) << r.s.e;
        EXPECT_EQ(0x20u, r.at("x"));
        EXPECT_EQ(0x20u, r.at("y"));
        EXPECT_EQ(0x20u - 6, m.largestHole()) << "the block is as long as the larger";
        EXPECT_TRUE(r.records.empty());
    }
    {
        Records r; // X and Y interfere, Z with neither
        r.bank("b0", 0x20, 0x3F);
        r.add("x", 6);
        r.add("y", 4);
        r.add("z", 2);
        r.calls("x", "y");
        ASSERT_TRUE(r.place()) << r.s.e;
        EXPECT_EQ(0x20u, r.at("x"));
        EXPECT_EQ(0x26u, r.at("y"));
        EXPECT_EQ(0x20u, r.at("z"));
    }
    {
        Records r; // Z interferes with X and Y, which do not interfere
        r.bank("b0", 0x20, 0x3F);
        r.add("x", 6);
        r.add("y", 4);
        r.add("z", 2);
        r.calls("z", "x");
        r.calls("y", "z");
        ASSERT_TRUE(r.place()) << r.s.e;
        EXPECT_EQ(0x20u, r.at("x"));
        EXPECT_EQ(0x20u, r.at("y"));
        EXPECT_EQ(0x26u, r.at("z"));
    }
}

TEST(LinkActRecTest, HoleClosesWhenARecordIsPushedPastItsEnd)
{
    Records r;
    r.bank("b0", 0x20, 0x27); // 8 bytes
    r.bank("b1", 0x40, 0x44); // 5 bytes
    r.add("x", 6);
    r.add("y", 4);
    r.add("w", 1);
    r.calls("x", "y");
    r.calls("x", "w");
    ASSERT_TRUE(r.place()) << r.s.e;
    EXPECT_EQ("b0", r.s.where("x"));
    EXPECT_EQ(0x20u, r.at("x"));
    // Y, pushed to offset 6, does not fit b0's hole: the hole closes,
    // although W would still fit its gap, and Y and W go to b1.
    EXPECT_EQ("b1", r.s.where("y"));
    EXPECT_EQ(0x40u, r.at("y"));
    EXPECT_EQ("b1", r.s.where("w"));
    EXPECT_EQ(0x40u, r.at("w"));

    // The rest of a used memory comes back with its next largest hole.
    Records t;
    t.bank("b0", 0x20, 0x2F); // 16 bytes
    t.bank("b1", 0x40, 0x46); // 7 bytes
    t.add("x", 10);
    t.add("y", 7);
    t.add("z", 5);
    t.calls("x", "y");
    t.calls("z", "x");
    t.calls("z", "y");
    ASSERT_TRUE(t.place()) << t.s.e;
    EXPECT_EQ(0x20u, t.at("x"));
    EXPECT_EQ(0x40u, t.at("y"));
    EXPECT_EQ("b0", t.s.where("z"));
    EXPECT_EQ(0x2Au, t.at("z"));
}

TEST(LinkActRecTest, RecordLargerThanEveryHole)
{
    Records r;
    r.bank("b0", 0x20, 0x2F);
    r.bank("b1", 0x40, 0x47);
    r.add("huge", 0x11);
    r.add("tiny", 1);
    EXPECT_FALSE(r.place());
    EXPECT_EQ("section 'huge' can not fit the section. Section 'huge' length=0x00000011", r.s.e);
}
