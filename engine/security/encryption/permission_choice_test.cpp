#include "engine/security/encryption/permission_choice.h"

#include <gtest/gtest.h>

namespace {

using Core::PermissionChoice;

PermissionChoice Choice(int32_t printing, int32_t changes, bool copying, bool reader,
                        bool restricted = true) {
    PermissionChoice choice;
    choice.printing = printing;
    choice.changes = changes;
    choice.copying = copying;
    choice.screenReader = reader;
    choice.restricted = restricted;
    return choice;
}

TEST(PermissionChoice, EachControlStateGivesItsPermissions) {
    struct Case {
        PermissionChoice choice;
        int32_t p;
    };
    // The values worked by hand from the bits: no printing is -3904 (0xFFFFF0C0).
    const Case cases[] = {
        {Choice(0, 0, false, false), -3904},
        {Choice(1, 0, false, false), -3900},
        {Choice(2, 0, false, false), -1852},
        {Choice(1, 1, false, false), -3900 + 0x400},
        {Choice(0, 2, false, false), -3904 + 0x100},
        {Choice(0, 3, false, false), -3904 + 0x120},
        {Choice(0, 4, false, false), -3904 + 0x128},
        {Choice(0, 0, false, true), -3904 + 0x200},
        // Copying ticks the screen reader too: 0x210 and 0x200 share a bit and do not add up
        // to 0x410 (assembly).
        {Choice(2, 0, true, true), -1852 + 0x210},
        {Choice(2, 4, true, true), -1028},
        {Choice(0, 1, true, true), -3904 + 0x400 + 0x210},
        // Not restricted: everything, whatever else is chosen.
        {Choice(0, 0, false, false, false), -1028},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.choice.ToPermissions(), c.p)
            << c.choice.printing << " " << c.choice.changes << " " << c.choice.copying << " "
            << c.choice.screenReader;
}

TEST(PermissionChoice, PermissionsReadBackAsTheControlsThatMadeThem) {
    for (int32_t printing = 0; printing <= 2; ++printing) {
        for (int32_t changes = 0; changes <= 4; ++changes) {
            for (const bool copying : {false, true}) {
                for (const bool reader : {false, true}) {
                    // Copying always comes with the screen reader.
                    if (copying && !reader)
                        continue;
                    const PermissionChoice made = Choice(printing, changes, copying, reader);
                    const PermissionChoice read = PermissionChoice::FromPermissions(
                        made.ToPermissions(), Choice(0, 0, false, false));
                    EXPECT_EQ(read.printing, printing);
                    EXPECT_EQ(read.changes, changes);
                    EXPECT_EQ(read.copying, copying);
                    EXPECT_EQ(read.screenReader, reader);
                }
            }
        }
    }
}

TEST(PermissionChoice, ReadingFollowsTheBitsPrecedence) {
    struct Case {
        uint32_t p;
        int32_t printing;
        int32_t changes;
    };
    const Case cases[] = {
        // High resolution needs 0x4 too.
        {0xFFFFF0C0u | 0x800, 0, 0},
        {0xFFFFF0C0u | 0x804, 2, 0},
        // Assembly wins over everything else.
        {0xFFFFF0C0u | 0x528, 0, 1},
        // 0x100 and 0x8 without 0x20: form filling only.
        {0xFFFFF0C0u | 0x108, 0, 2},
        {0xFFFFF0C0u | 0x120, 0, 3},
        {0xFFFFF0C0u | 0x020, 0, 0},
    };
    for (const Case& c : cases) {
        const PermissionChoice read = PermissionChoice::FromPermissions(static_cast<int32_t>(c.p),
                                                                        Choice(0, 0, false, false));
        EXPECT_EQ(read.printing, c.printing) << std::hex << c.p;
        EXPECT_EQ(read.changes, c.changes) << std::hex << c.p;
    }
    // A box P does not allow keeps its state.
    const PermissionChoice kept =
        PermissionChoice::FromPermissions(-3904, Choice(0, 0, true, true));
    EXPECT_TRUE(kept.copying);
    EXPECT_TRUE(kept.screenReader);
}

}  // namespace
