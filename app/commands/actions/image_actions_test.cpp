// The edit and image commands over a view that the test makes up: which commands are offered
// for which frame, mode and image, and what running them asks of the view.
#include "app/commands/actions/image_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/commands/actions/edit_actions.h"
#include "app/document/controller/document_permissions.h"
#include "app/view/document_views/edit_view.h"

namespace {

// A view whose frame, mode, image and selection the test sets, recording what the commands did.
class FakeView : public EditView {
public:
    // The permissions are attached to no document. The tests expect commands to be enabled and to
    // run in this state, so the permission checks have to pass without one.
    FakeView() { permissions.Attach(nullptr); }

    DocumentPermissions* GetEditPermissions() override { return &permissions; }
    int32_t GetEditMode() const override { return mode; }
    // Records the request and also applies it, so that a following Update or Execute sees the new
    // mode.
    int32_t SetEditMode(int32_t value) override {
        calls.push_back("mode " + std::to_string(value));
        mode = value;
        return 0;
    }
    int32_t GetTransformerKind() const override { return kind; }
    bool TransformerHoldsObjects() const override { return holds; }
    bool IsMultiSelectionEmpty() const override { return true; }
    bool CanCopy() override { return true; }
    bool CanCut() override { return true; }
    bool CanPaste() override { return true; }
    bool CanPasteNow() override { return true; }
    // Text selection or a filled image frame will do. StartCrop sets the frame to 16, which makes
    // this and HasCuttableSelection false when no text is selected.
    bool HasCopyableSelection() override { return textSelected || (kind == 2 && holds); }
    bool HasCuttableSelection() override { return textSelected || (kind == 2 && holds); }
    bool HasTextSelection() override { return textSelected; }
    void Copy() override { calls.push_back("copy"); }
    void Cut() override { calls.push_back("cut"); }
    int32_t Paste(bool menu) override {
        calls.push_back(menu ? "paste at menu" : "paste");
        return 0;
    }
    void CopyTextAsTable() override { calls.push_back("table"); }
    void UpdateCaretPosition() override {}
    bool CanUndo() override { return undoable; }
    bool CanRedo() override { return false; }
    void Undo() override { calls.push_back("undo"); }
    void Redo() override { calls.push_back("redo"); }
    bool CanChangeZOrder(bool) override { return false; }
    void BringToFront() override {}
    void SendToBack() override {}
    void InsertImageFromFile(const std::filesystem::path&) override {}
    // A resolution of 0 stands for an image without an information record: the call fails and
    // leaves info untouched.
    bool GetSelectedImageInfo(SelectedImageInfo& info) override {
        if (resolution <= 0.0f)
            return false;
        info.resolution = resolution;
        return true;
    }
    void SetImageResolution(float dpi) override {
        // The cast keeps the recorded text short: 96.0 becomes "resolution 96" and not "resolution
        // 96.000000".
        calls.push_back("resolution " + std::to_string(static_cast<int>(dpi)));
    }
    void CopyImage(bool original) override { calls.push_back(original ? "image" : "drawn"); }
    // Behaves like a dialog that made no change, so CustomResolutionAction does not go on to
    // RefreshChangedImage.
    bool RunImageResolutionDialog() override { return false; }
    void StartRecognition() override { calls.push_back("recognise"); }
    // ApplyCrop and StartCrop set mode and frame together, since CropAction looks at both to tell
    // the second click from the first. Changing only one of them would make the second run start
    // another crop.
    void ApplyCrop() override {
        calls.push_back("apply crop");
        mode = 3;
        kind = 2;
    }
    void StartCrop() override {
        calls.push_back("start crop");
        mode = 20;
        kind = 16;
    }
    void RefreshChangedImage() override {}

    DocumentPermissions permissions;
    // The defaults describe edit mode with a filled image frame but no image record, because
    // resolution is 0. Tests that need a record set the resolution themselves.
    int32_t mode = 3;
    int32_t kind = 2;
    bool holds = true;
    bool textSelected = false;
    bool undoable = false;
    float resolution = 0.0f;
    std::vector<std::string> calls;
};

// Gives each test a fresh action registry and makes view_ the active edit view, so the actions
// reach the fake through their usual lookup.
class ImageCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        SetEditViewForTesting(&view_);
    }
    void TearDown() override {
        // The view is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture is destroyed.
        SetEditViewForTesting(nullptr);
        ActionRegistry::ResetForTesting(nullptr);
    }
    // The result is dereferenced unchecked, so the id has to be one that the registry knows.
    Action& Of(uint32_t id) { return *ActionRegistry::Instance().GetAction(id); }
    // Updates only the listed ids. A test that reads the state of another command has to add its
    // id here, or it will see a state that was not worked out from the view.
    void UpdateAll() {
        for (uint32_t id : {2545u, 2546u, 2547u, 2548u, 2586u, 2572u, 2380u, 57635u, 57634u, 57643u,
                            2402u, 2404u})
            ActionRegistry::Instance().UpdateAction(id);
    }
    // Runs the command as its control would, enabled or not, so that its own checks show.
    void Run(uint32_t id) {
        Of(id).Enable();
        ActionRegistry::Instance().ExecuteAction(id);
    }

    FakeView view_;
};

// Runs each resolution past the three targets. At 600 all three are offered and none is checked;
// at 72 the image is below every target, so nothing is offered or checked.
TEST_F(ImageCommands, FixedResolutionsFollowTheSelectedImage) {
    struct Case {
        float resolution;
        bool enabled[3];  // Print 300, Office 150, Web 96.
        bool checked[3];
    } cases[] = {
        {150.0f, {false, false, true}, {false, true, false}},
        {72.0f, {false, false, false}, {false, false, false}},
        {300.0f, {false, true, true}, {true, false, false}},
        {600.0f, {true, true, true}, {false, false, false}},
        // No information record: nothing is offered.
        {0.0f, {false, false, false}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        view_.resolution = c.resolution;
        UpdateAll();
        const uint32_t ids[] = {2545, 2546, 2547};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Of(ids[i]).IsEnabled(), c.enabled[i]) << ids[i];
            EXPECT_EQ(Of(ids[i]).IsChecked(), c.checked[i]) << ids[i];
        }
    }
}

TEST_F(ImageCommands, AFixedResolutionOnlyDownsamples) {
    // The fake records SetImageResolution without changing its own resolution. The second and
    // third runs therefore still compare with 150, not with the 96 asked for by the first.
    view_.resolution = 150.0f;
    Run(2547);  // Web, 96: above it.
    Run(2546);  // Office, 150: at it, left alone.
    Run(2545);  // Print, 300: below it.
    EXPECT_EQ(view_.calls, std::vector<std::string>{"resolution 96"});
    // Without an image frame nothing changes.
    view_.calls.clear();
    // The resolution is still 150, which is above 96, so only the frame check can stop this run.
    view_.kind = 0;
    Run(2547);
    EXPECT_TRUE(view_.calls.empty());
}

// Follows one crop from edit mode through the crop frame and back, updating the commands at each
// stage. Cut is watched as well, since it has to disappear while the crop frame is up and return
// once the crop is applied.
TEST_F(ImageCommands, CropTwiceAppliesOnTheSecondClickAndCutWaitsForIt) {
    UpdateAll();
    EXPECT_TRUE(Of(2586).IsEnabled());
    EXPECT_FALSE(Of(2586).IsChecked());
    EXPECT_TRUE(Of(57635).IsEnabled());
    Run(2586);
    EXPECT_EQ(view_.calls, std::vector<std::string>{"start crop"});
    // The crop frame: crop is checked, cut is not offered.
    UpdateAll();
    EXPECT_TRUE(Of(2586).IsChecked());
    EXPECT_TRUE(Of(2586).IsEnabled());
    EXPECT_FALSE(Of(57635).IsEnabled());
    Run(2586);
    EXPECT_EQ(view_.calls, (std::vector<std::string>{"start crop", "apply crop"}));
    UpdateAll();
    EXPECT_EQ(view_.mode, 3);
    EXPECT_FALSE(Of(2586).IsChecked());
    EXPECT_TRUE(Of(57635).IsEnabled());
}

TEST_F(ImageCommands, ClippingTogglesItsModeAndNeedsAFrame) {
    Run(2572);
    EXPECT_EQ(view_.mode, 18);
    UpdateAll();
    EXPECT_TRUE(Of(2572).IsChecked());
    Run(2572);
    EXPECT_EQ(view_.mode, 3);
    // The second run has put the mode back to 3, so clipping is not kept enabled by its own mode,
    // and a frame kind of 0 disables both commands.
    view_.kind = 0;
    UpdateAll();
    EXPECT_FALSE(Of(2572).IsEnabled());
    EXPECT_FALSE(Of(2586).IsEnabled());
}

TEST_F(ImageCommands, CommandsOfferedByModeFrameAndHistory) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t kind;
        bool holds;
        bool undoable;
        uint32_t command;
        bool enabled;
    } cases[] = {
        {"insert in edit mode", 3, 0, false, false, 2380, true},
        {"insert in hand mode", 0, 0, false, false, 2380, false},
        {"copy image of a frame", 3, 2, true, false, 2402, true},
        {"copy image, empty frame", 3, 2, false, false, 2402, false},
        {"copy image, crop frame", 20, 16, true, false, 2402, false},
        {"recognise without a record", 3, 2, true, false, 2404, false},
        {"undo with history", 0, 0, false, true, 57643, true},
        {"undo without", 3, 0, false, false, 57643, false},
        {"custom resolution, frame", 3, 2, true, false, 2548, true},
        {"custom resolution, none", 3, 0, false, false, 2548, false},
    };
    // Each row sets all four inputs, so nothing carries over from the row before. The resolution
    // stays 0 throughout: recognition is therefore refused, while the custom resolution, which
    // asks only for a filled frame, is still offered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_.mode = c.mode;
        view_.kind = c.kind;
        view_.holds = c.holds;
        view_.undoable = c.undoable;
        UpdateAll();
        EXPECT_EQ(Of(c.command).IsEnabled(), c.enabled);
    }
}

TEST_F(ImageCommands, ClipboardCommandsCallTheView) {
    view_.textSelected = true;
    Run(57634);
    Run(57635);
    Run(2450);
    // The fake has no undo history here, yet the call is expected: Run enables the command first,
    // and the view is then asked to undo.
    Run(57643);
    Run(2412);
    EXPECT_EQ(view_.calls,
              (std::vector<std::string>{"copy", "cut", "paste at menu", "undo", "table"}));
}

TEST_F(ImageCommands, TheInsertDialogOffersThePictureTypes) {
    // The comparison covers the order of the entries too, which matters because the dialog opens
    // on the first one.
    EXPECT_STREQ(InsertImageAction::Filter(),
                 "All images|*.bmp;*.jpg;*.jpeg;*.png;*.gif|Bitmap image|*.bmp|"
                 "JPEG image|*.jpg;*.jpeg|GIF image|*.gif|PNG image|*.png");
}

}  // namespace
