#include "app/commands/actions/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/basic_actions.h"
#include "app/commands/actions/recording_control.h"

namespace {

using Calls = std::vector<std::string>;

// Records its protocol steps and which parameters each got.
class StepAction : public Action {
public:
    void BeforeExecute(const ActionParams& p) override { Note("BeforeExecute", p); }
    void Execute(const ActionParams& p) override { Note("Execute", p); }
    void BeforeUpdate(const ActionParams& p) override { Note("BeforeUpdate", p); }
    void Update(const ActionParams& p) override { Note("Update", p); }
    void SetValue(const ActionParams& p) override {
        Note("SetValue", p);
        Action::SetValue(p);
    }
    std::vector<std::string> steps;

private:
    void Note(const char* step, const ActionParams& p) {
        steps.push_back(std::string(step) + (&p == &EmptyParams() ? "()" : "(p)"));
    }
};

// An action that does nothing of its own: the state and control protocol of the base alone.
class InertAction : public Action {
public:
    void Execute(const ActionParams&) override {}
    void Update(const ActionParams&) override {}
};

class ActionTest : public ::testing::Test {
protected:
    ActionTest() {
        // A registry of placeholders, with two test actions in the slots 2306 and 2307.
        ActionRegistry::ResetForTesting([this](const ActionRow& row) -> ActionFactory {
            if (row.commandId == 2306)
                return [this] { return first_ = std::make_shared<StepAction>(); };
            if (row.commandId == 2307)
                return [this] { return second_ = std::make_shared<StepAction>(); };
            return nullptr;
        });
        ActionRegistry::Instance();
    }
    ~ActionTest() override { ActionRegistry::ResetForTesting(nullptr); }

    std::shared_ptr<StepAction> first_, second_;
};

TEST_F(ActionTest, RunAndRefreshProtocols) {
    StepAction action;
    action.AddDependent(2212, 2306);
    action.AddDependent(2212, 2307);
    action.AddDependent(2212, 2306);  // Twice named, refreshed twice.

    const Params<int> five(5);
    action.Run(five);  // Disabled: no Execute; the dependents still refresh, with no value.
    EXPECT_EQ(action.steps, (Calls{"BeforeExecute(p)"}));
    EXPECT_EQ(first_->steps, (Calls{"BeforeUpdate()", "Update()", "SetValue()", "BeforeUpdate()",
                                    "Update()", "SetValue()"}));
    EXPECT_EQ(second_->steps, (Calls{"BeforeUpdate()", "Update()", "SetValue()"}));

    action.steps.clear();
    action.Enable();
    action.Run(five);
    EXPECT_EQ(action.steps, (Calls{"BeforeExecute(p)", "Execute(p)"}));
    action.steps.clear();
    action.Refresh(five);
    EXPECT_EQ(action.steps, (Calls{"BeforeUpdate(p)", "Update(p)", "SetValue(p)"}));
}

TEST_F(ActionTest, DependentsNamedBeforeTheirCommandRefreshOnceItIsThere) {
    StepAction action;
    action.AddDependent(2999, 7001);  // No such command yet.
    ActionRegistry& registry = ActionRegistry::Instance();
    EXPECT_TRUE(registry.Contains(7001));
    EXPECT_EQ(registry.GetAction(7001), nullptr);
    action.Run(EmptyParams());  // Skipped silently.

    auto later = std::make_shared<StepAction>();
    registry.GetSlot(2999, 7001).action = later;
    action.Run(EmptyParams());
    EXPECT_EQ(later->steps, (Calls{"BeforeUpdate()", "Update()", "SetValue()"}));
}

TEST(ActionState, EnableCheckAndShowPushOnlyAChangeWhileDisableAndSetEnabledAlwaysPush) {
    struct Case {
        const char* name;
        std::function<void(Action&)> before;
        std::function<void(Action&)> step;
        Calls sent;
    };
    const Case cases[] = {
        {"Enable when enabled", [](Action& a) { a.Enable(); }, [](Action& a) { a.Enable(); }, {}},
        {"Enable when disabled", nullptr, [](Action& a) { a.Enable(); }, {"Enable"}},
        {"SetEnabled(true) again",
         [](Action& a) { a.Enable(); },
         [](Action& a) { a.SetEnabled(true); },
         {"Enable"}},
        {"Disable when disabled", nullptr, [](Action& a) { a.Disable(); }, {"Disable"}},
        {"ToggleEnabled", nullptr, [](Action& a) { a.ToggleEnabled(); }, {"Enable"}},
        {"SetChecked unchanged", nullptr, [](Action& a) { a.SetChecked(false); }, {}},
        {"Check", nullptr, [](Action& a) { a.Check(); }, {"Check"}},
        {"Check when checked", [](Action& a) { a.Check(); }, [](Action& a) { a.Check(); }, {}},
        {"ToggleChecked",
         [](Action& a) { a.Check(); },
         [](Action& a) { a.ToggleChecked(); },
         {"Uncheck"}},
        {"SetVisible unchanged", nullptr, [](Action& a) { a.SetVisible(true); }, {}},
        {"Hide", nullptr, [](Action& a) { a.Hide(); }, {"Hide"}},
        {"ToggleVisible", nullptr, [](Action& a) { a.ToggleVisible(); }, {"Hide"}},
        {"SetValue", nullptr, [](Action& a) { a.SetValue(Params<int>(3)); }, {"SetValue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InertAction action;
        RecordingControl control;
        action.ApplyStateToControl(&control);
        // A new action shows disabled, unchecked, visible.
        EXPECT_EQ(control.Take(), (Calls{"Disable", "Uncheck", "Show"}));
        if (c.before)
            c.before(action);
        control.Take();
        c.step(action);
        EXPECT_EQ(control.Take(), c.sent);
    }
}

TEST(ActionState, AControlAttachedTwiceGetsEveryPushTwiceAndOneDetachRemovesBoth) {
    InertAction action;
    RecordingControl twice, once;
    action.AttachControl(&twice);
    action.AttachControl(&once);
    action.AttachControl(&twice);
    action.Enable();
    action.SetValue(EmptyParams());
    EXPECT_EQ(twice.Take(), (Calls{"Enable", "Enable", "SetValue", "SetValue"}));
    EXPECT_EQ(once.Take(), (Calls{"Enable", "SetValue"}));
    EXPECT_EQ(action.GetFirstCommandBarControl(), &twice);
    action.DetachControl(&twice);
    action.Disable();
    EXPECT_TRUE(twice.Take().empty());
    EXPECT_EQ(once.Take(), (Calls{"Disable"}));
    RecordingControl stranger;
    action.DetachControl(&stranger);  // Not there: ignored.
    EXPECT_EQ(action.Controls().size(), 1u);
}

TEST(ActionState, GetValueWithoutAValueLeavesTheObjectAlone) {
    InertAction action;
    Params<int> value(41);
    action.GetValue(value);
    EXPECT_EQ(value.value, 41);
}

TEST(ActionParameters, DefaultsAreTheZeroOfTheirTypeOnly) {
    EXPECT_EQ(GetParamValue<float>(EmptyParams()), 0.0f);
    EXPECT_EQ(GetParamValue<float>(Params<int>(5)), 0.0f);
    EXPECT_EQ(GetParamValue<int>(Params<int>(5)), 5);
    EXPECT_EQ(GetParamValue<wxString>(Params<TextPair>(TextPair(wxS("a"), wxS("b")))), wxString());
    EXPECT_EQ(GetParamValue<ColorRef>(Params<uint32_t>(7)), ColorRef{0});
    EXPECT_EQ(GetParamValue<uint32_t>(Params<ColorRef>(ColorRef{7})), 0u);
    EXPECT_EQ(GetParamValue<ColorRef>(Params<ColorRef>(ColorRef{0xFF0000FFu})).value, 0xFF0000FFu);
    EXPECT_EQ(GetParamValue<std::u16string>(Params<wxString>(wxS("x"))), std::u16string());
    EXPECT_FALSE(GetParamValue<bool>(EmptyParams()));
    const Core::FontAttributes& font = GetParamValue<Core::FontAttributes>(EmptyParams());
    EXPECT_EQ(font.size, -1.0f);
    EXPECT_EQ(font.color.a, 0);  // The no-colour marker.
    EXPECT_TRUE(font.family.name.empty());
    EXPECT_TRUE(GetParamValue<Core::FontFamilyHandle>(EmptyParams()).name.empty());
    EXPECT_EQ(GetParamValue<TextPair>(EmptyParams()), TextPair());

    // Many runs later the defaults still hold zero: nothing can write into them.
    static_assert(
        std::is_const_v<std::remove_reference_t<decltype(GetParamValue<int>(EmptyParams()))>>);
    InertAction action;
    action.Enable();
    for (int i = 0; i < 1000; ++i) {
        Params<int> value(i);
        action.GetValue(value);
        action.Run(value);
    }
    EXPECT_EQ(GetParamValue<int>(EmptyParams()), 0);
    EXPECT_EQ(GetParamValue<float>(EmptyParams()), 0.0f);
}

}  // namespace
