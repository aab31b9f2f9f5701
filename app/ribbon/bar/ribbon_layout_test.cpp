#include "app/ribbon/bar/ribbon_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using RibbonLayout::Tab;

std::vector<uint32_t> GroupIds(const Tab& tab) {
    std::vector<uint32_t> ids;
    for (const auto& group : tab.groups)
        ids.push_back(group.id);
    return ids;
}

const RibbonLayout::Group* FindGroup(const Tab& tab, uint32_t id) {
    for (const auto& group : tab.groups)
        if (group.id == id)
            return &group;
    return nullptr;
}

TEST(RibbonLayout, NineTabsWithTheirGroupsInOrder) {
    const auto& tabs = RibbonLayout::Tabs();
    std::vector<uint32_t> ids;
    for (const Tab& tab : tabs)
        ids.push_back(tab.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{2211, 2202, 2203, 2209, 2558, 2210, 2208, 2590, 2205}));
    EXPECT_EQ(GroupIds(tabs[0]),
              (std::vector<uint32_t>{2212, 2216, 2215, 2226, 2227, 2229, 2228, 2247}));
    EXPECT_EQ(GroupIds(tabs[2]),
              (std::vector<uint32_t>{2212, 2216, 2215, 2238, 2218, 2239, 2220, 2217, 2236}));
    EXPECT_EQ(GroupIds(tabs[7]), (std::vector<uint32_t>{2591}));
    // Highlight Form Fields is searched for on View and Forms only.
    for (const Tab& tab : tabs) {
        const auto* search = FindGroup(tab, 2215);
        if (search == nullptr)
            continue;
        const bool highlight = search->controls.size() == 2 && search->controls[1].id == 2569;
        EXPECT_EQ(highlight, tab.id == 2211 || tab.id == 2558) << tab.id;
    }
    const auto* navigation = FindGroup(tabs[0], 2226);
    ASSERT_NE(navigation, nullptr);
    ASSERT_EQ(navigation->controls.size(), 6u);
    EXPECT_EQ(navigation->controls[4].id, 2315u);
    EXPECT_EQ(navigation->controls[4].kind, RibbonLayout::Kind::Edit);
    EXPECT_TRUE(navigation->controls[1].newBlock);
    EXPECT_EQ(FindGroup(tabs[3], 2247)->controls.size(), 1u);  // Compare Documents only.
}

TEST(RibbonLayout, QuickAccessHiddenToolbarAndModeTabs) {
    EXPECT_EQ(RibbonLayout::QuickAccess(),
              (std::vector<uint32_t>{57600, 57601, 57603, 57607, 57643, 57644}));
    const auto& toolbar = RibbonLayout::HostedToolbar();
    ASSERT_EQ(toolbar.size(), 26u);
    EXPECT_EQ(toolbar.front().id, 108u);
    EXPECT_EQ(toolbar[23].id, 1931u);
    EXPECT_EQ(toolbar.back().id, 2678u);
    for (uint32_t tab : {2202u, 2209u, 2210u, 2211u, 2558u})
        EXPECT_TRUE(RibbonLayout::IsViewModeTab(tab)) << tab;
    for (uint32_t tab : {2203u, 2208u, 2590u, 2205u})
        EXPECT_FALSE(RibbonLayout::IsViewModeTab(tab)) << tab;
}

}  // namespace
