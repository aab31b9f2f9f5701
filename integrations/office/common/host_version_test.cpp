#include "integrations/office/common/host_version.h"

#include <gtest/gtest.h>

namespace {

using OfficeCommon::HostMode;

TEST(HostVersion, TheMajorVersionIsTheFirstPiece) {
    struct Case {
        const char* text;
        int major;
    };
    for (const Case& c : {Case{"7.4.7.2", 7}, Case{"24.2", 24}, Case{"6.4.0.3", 6}, Case{"7", 7},
                          Case{"", -1}, Case{"x.4", -1}, Case{"7a.1", -1}, Case{"-7.1", -1}})
        EXPECT_EQ(OfficeCommon::MajorVersion(c.text), c.major) << c.text;
}

TEST(HostVersion, OldOfficesAreRefusedAndTheInterfaceChoosesTheToolbar) {
    // 6.4, 7.4 classic, 7.4 tabbed, 24.2 classic.
    EXPECT_EQ(OfficeCommon::ChooseHostMode(6, false), HostMode::Refused);
    EXPECT_EQ(OfficeCommon::ChooseHostMode(6, true), HostMode::Refused);
    EXPECT_EQ(OfficeCommon::ChooseHostMode(-1, false), HostMode::Refused);
    EXPECT_EQ(OfficeCommon::ChooseHostMode(7, false), HostMode::CommandBar);
    EXPECT_EQ(OfficeCommon::ChooseHostMode(7, true), HostMode::Ribbon);
    EXPECT_EQ(OfficeCommon::ChooseHostMode(24, false), HostMode::CommandBar);
}

}  // namespace
