#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/image_actions.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "app/commands/actions/basic_actions.h"
#include "app/commands/actions/file_actions.h"
#include "tests/support/test_scratch_folder.h"

namespace {

using Core::Testing::ScratchFolder;

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { ActionRegistry::ResetForTesting(nullptr); }
    ~RegistryTest() override { ActionRegistry::ResetForTesting(nullptr); }
};

TEST_F(RegistryTest, HoldsOneActionPerRegistration) {
    ActionRegistry& registry = ActionRegistry::Instance();
    EXPECT_EQ(ActionRegistry::GroupRows().size(), 52u);
    EXPECT_EQ(ActionRegistry::CommandRows().size(), 153u);
    std::set<Action*> objects;
    for (const ActionRow& row : ActionRegistry::CommandRows())
        objects.insert(registry.GetAction(row.commandId).get());
    for (const ActionRow& row : ActionRegistry::GroupRows())
        objects.insert(registry.GetAction(row.groupId).get());
    EXPECT_EQ(objects.size(), 52u + 153u);
    EXPECT_NE(registry.GetAction(2452), registry.GetAction(57600));

    EXPECT_NE(dynamic_cast<ViewTabAction*>(registry.GetAction(2211).get()), nullptr);
    EXPECT_NE(dynamic_cast<OpenFileAction*>(registry.GetAction(57601).get()), nullptr);
    EXPECT_NE(dynamic_cast<PrintOptionsAction*>(registry.GetAction(57606).get()), nullptr);
    auto* resolution = dynamic_cast<PrintResolutionAction*>(registry.GetAction(2545).get());
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->GetTarget(), 300.0f);
    EXPECT_NE(dynamic_cast<ImportAction*>(registry.GetAction(2367).get()), nullptr);
    EXPECT_NE(dynamic_cast<CompareDocumentsAction*>(registry.GetAction(2418).get()), nullptr);
    EXPECT_EQ(registry.Find(2545)->groupId, 2239u);
    // Only the command id counts: (2213, 2368) is the slot of (2221, 2368).
    EXPECT_EQ(&registry.GetSlot(2213, 2368), registry.Find(2368));
    EXPECT_EQ(registry.Find(2368)->groupId, 2221u);
    EXPECT_EQ(&registry.GetSlot(2211, 2211), registry.Find(2211));
    EXPECT_EQ(registry.Find(2234), nullptr);
    EXPECT_THROW(registry.GetAction(2234), std::out_of_range);
    EXPECT_FALSE(registry.Contains(2211));
    EXPECT_TRUE(registry.Contains(2418));
}

TEST_F(RegistryTest, CommandIdsForTheCustomTab) {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.GetSlot(2248, 2381);  // Named by a dependent only.
    const std::vector<uint32_t> ids = registry.GetCommandIds();
    EXPECT_EQ(ids.size(), 152u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    for (uint32_t excluded : {2418u, 2211u, 2213u, 2381u})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), excluded), 0) << excluded;
    EXPECT_TRUE(registry.Contains(2381));
    EXPECT_EQ(registry.GetAction(2381), nullptr);
}

// Records the order of refreshes of every action it stands for.
class LoggingAction : public Action {
public:
    LoggingAction(uint32_t id, std::vector<uint32_t>* log) : id_(id), log_(log) {}
    void Execute(const ActionParams&) override {}
    void Update(const ActionParams&) override { log_->push_back(id_); }

private:
    uint32_t id_;
    std::vector<uint32_t>* log_;
};

TEST_F(RegistryTest, RefreshWalks) {
    std::vector<uint32_t> log;
    ActionRegistry::ResetForTesting([&log](const ActionRow& row) -> ActionFactory {
        const uint32_t id = row.commandId;
        return [id, &log] { return std::make_shared<LoggingAction>(id, &log); };
    });
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.GetSlot(2248, 2381);  // An empty slot is skipped.

    registry.UpdateActions(2234);
    EXPECT_EQ(log,
              (std::vector<uint32_t>{2405, 2406, 2412, 2450, 57634, 57635, 57637, 57643, 57644}));
    log.clear();
    registry.UpdateActions(2229);  // Its commands, then the group's own action.
    EXPECT_EQ(log, (std::vector<uint32_t>{1937, 2326, 2327, 2328, 2229}));

    log.clear();
    registry.UpdateAll();
    std::vector<uint32_t> expected;
    for (const ActionRow& row : ActionRegistry::CommandRows())
        expected.push_back(row.commandId);
    std::sort(expected.begin(), expected.end());
    std::vector<uint32_t> groups;
    for (const ActionRow& row : ActionRegistry::GroupRows())
        groups.push_back(row.groupId);
    std::sort(groups.begin(), groups.end());
    expected.insert(expected.end(), groups.begin(), groups.end());
    expected.push_back(1937);
    expected.push_back(1938);
    EXPECT_EQ(log, expected);
}

TEST_F(RegistryTest, AFailedBuildIsDroppedAndTheNextUseBuildsAgain) {
    int throws = 1;
    ActionRegistry::ResetForTesting([&throws](const ActionRow& row) -> ActionFactory {
        if (row.commandId == 2404 && throws > 0) {
            return [&throws]() -> std::shared_ptr<Action> {
                --throws;
                throw std::bad_alloc();
            };
        }
        return nullptr;
    });
    EXPECT_THROW(ActionRegistry::Instance(), std::bad_alloc);
    ActionRegistry& registry = ActionRegistry::Instance();
    EXPECT_NE(registry.GetAction(2404), nullptr);
    EXPECT_EQ(registry.GetCommandIds().size(), 152u);
}

TEST_F(RegistryTest, AnUnknownIdRunsNothingAndLogsOnce) {
    ActionRegistry& registry = ActionRegistry::Instance();
    EXPECT_THROW(registry.GetAction(9503), std::out_of_range);
    ScratchFolder scratch;
    // The process log belongs to a child of its own, with its data folder in the scratch.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("XDG_DATA_HOME", scratch.Path().c_str(), 1);
        ActionRegistry::Instance().ExecuteAction(9503);
        ActionRegistry::Instance().UpdateAction(9504);  // Unknown as well: nothing names it.
        ActionRegistry::Instance().GetSlot(2248, 9504);
        ActionRegistry::Instance().ExecuteAction(9504);  // An empty slot: silent.
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "VOZ Uvozurir"))
        log += ScratchFolder::Read(entry.path());
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_NE(log.find("ExecuteAction: unknown command id 9503\n"), std::string::npos) << log;
    EXPECT_NE(log.find("UpdateAction: unknown command id 9504\n"), std::string::npos) << log;
}

TEST_F(RegistryTest, TabAndGroupActionsFollowTheirRules) {
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAll();
    EXPECT_FALSE(registry.GetAction(2211)->IsEnabled());  // The view tab keeps its first state.
    EXPECT_TRUE(registry.GetAction(2202)->IsEnabled());
    EXPECT_TRUE(registry.GetAction(2590)->IsVisible());
    EXPECT_FALSE(registry.GetAction(2213)->IsEnabled());  // No main window.
    EXPECT_FALSE(registry.GetAction(1937)->IsEnabled());
    // Without a view a fixed image resolution keeps its first state through refreshes and runs.
    registry.ExecuteAction(2545);
    EXPECT_FALSE(registry.GetAction(2545)->IsEnabled());
    EXPECT_TRUE(registry.GetAction(2545)->IsVisible());
    // Without a main window there is nothing to open, close, save, send or print.
    for (uint32_t id : {57601u, 57602u, 57603u, 57604u, 57606u, 57607u, 57612u})
        EXPECT_FALSE(registry.GetAction(id)->IsEnabled()) << id;
}

}  // namespace
