// The Save Optimizer's edit ranges, from the examples of a user typing into them.
#include "app/dialogs/command_dialogs/optimize_edit_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace OptimizeEditRules;

TEST(OptimizeEditRulesTest, TargetsFromNineTo2400AndTilesFrom128To2048AreTaken) {
    for (const auto& [value, taken] :
         {std::pair{8, false}, {9, true}, {2400, true}, {2401, false}, {0, false}})
        EXPECT_EQ(IsTargetAccepted(value), taken) << value;
    for (const auto& [value, taken] :
         {std::pair{127, false}, {128, true}, {2048, true}, {2049, false}})
        EXPECT_EQ(IsTileSizeAccepted(value), taken) << value;
}

TEST(OptimizeEditRulesTest, AThresholdStaysBetweenItsTargetAndTenTimesIt) {
    const struct {
        int32_t value;
        int32_t target;
        int32_t kept;
    } cases[] = {
        {225, 150, 225},                   // a target of 200 keeps 225 as well:
        {225, 200, 225},  {225, 20, 200},  // above ten times 20
        {100, 150, 1500},                  // below its target
        {150, 150, 150},  {1500, 150, 1500}, {1501, 150, 1500},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptedThreshold(c.value, c.target), c.kept) << c.value << " " << c.target;
}

TEST(OptimizeEditRulesTest, EditTextsReadAsTheirLeadingDigitsOrAsAWholeNumber) {
    EXPECT_EQ(LeadingInteger(u"  72dpi"), 72);
    EXPECT_EQ(LeadingInteger(u"-5"), -5);
    EXPECT_EQ(LeadingInteger(u"abc"), 0);
    EXPECT_EQ(WholeInteger(u"72"), 72);
    EXPECT_EQ(WholeInteger(u"72 "), 0);
    EXPECT_EQ(WholeInteger(u""), 0);
    EXPECT_EQ(WholeInteger(u"99999999999"), 0);
}

}  // namespace
