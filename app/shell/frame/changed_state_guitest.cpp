// The changed state of a document in the program's own window, driven as a user drives it: a
// shape's colour chosen in the properties pane, another shape deleted with the Delete key, and
// Ctrl+Z, Ctrl+Y and Ctrl+S in every order tried. Whatever was changed is either saved by Ctrl+S
// or offered by Save, and the file on disk is read back with qpdf.
#include <gtest/gtest.h>

#include <wx/propgrid/propgrid.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/actions/action.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/panes/properties_pane/properties_view.h"
#include "app/shell/frame/program_document_test.h"
#include "app/shell/frame/saved_annotations_test.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "tests/support/pdf_from_objects.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ShellTesting::CountSaved;
using ShellTesting::SavedAnnotation;
using ShellTesting::SavedAnnotations;

constexpr uint32_t kSave = 57603;
constexpr uint32_t kEditTool = 2308;
const Math::Point kSquare(175.0f, 450.0f);
const Math::Point kCircle(425.0f, 450.0f);

// A Letter page with a red square at (100, 400)-(250, 500) and a green circle at
// (350, 400)-(500, 500), neither with an appearance of its own.
std::string ShapesPage() {
    const std::string text = "BT /F1 18 Tf 72 720 Td (Two shapes) Tj ET";
    return PdfFromObjects::Write({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 7 0 R >> >> /Annots [5 0 R 6 0 R] >>",
        "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Annot /Subtype /Square /Rect [100 400 250 500] /C [1 0 0] /BS << /W 2 >> "
        "/F 4 /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Circle /Rect [350 400 500 500] /C [0 0.5 0] /BS << /W 2 >> "
        "/F 4 /P 3 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

// The colour written for the square, empty when the file has none.
std::string SquareColour(const std::vector<SavedAnnotation>& annotations) {
    for (const SavedAnnotation& annotation : annotations)
        if (annotation.subtype == "Square")
            return annotation.color;
    return "";
}

class ChangedState : public ShellTesting::ProgramDocumentTest {
protected:
    void SetUp() override { ShowMainFrame(); }
    void OpenShapes(const std::string& name) {
        const fs::path original = scratch_.Write("shapes-" + name, ShapesPage());
        OpenCopy(original, name);
        ActionRegistry::Instance().ExecuteAction(kEditTool);
        GuiTest::Settle();
    }
    void ClickPage(const Math::Point& at) {
        const wxPoint point = ShellTesting::OnScreen(*view_, at);
        GuiTest::Drive([&] {
            GuiTest::Activate(window_);
            GuiTest::ClickAt(point.x, point.y);
        });
        GuiTest::Settle();
    }
    void Keys(const std::string& keys) {
        GuiTest::Drive([&] { GuiTest::Key(window_, keys); });
        GuiTest::Settle();
    }
    // The square selected and "Blue" chosen for its colour in the properties pane, as the grid
    // takes a colour picked from its list.
    void ColourTheSquareBlue() {
        ClickPage(kSquare);
        const std::shared_ptr<PropertiesView> pane = controller_->GetPropertiesView();
        ASSERT_NE(pane, nullptr);
        wxPropertyGrid* grid = pane->GetGrid();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(GuiTest::PumpUntilHolds(
            [&] { return grid->GetPropertyByLabel("Color") != nullptr; }, "the square's rows"));
        wxPGProperty* row = grid->GetPropertyByLabel("Color");
        wxVariant value = row->GetValue();
        ASSERT_TRUE(row->StringToValue(value, "Blue", wxPG_FULL_VALUE));
        grid->ChangePropertyValue(row, value);
        GuiTest::Settle();
    }
    void DeleteTheCircle() {
        ClickPage(kCircle);
        Keys("Delete");
    }
    bool SaveOffered() {
        ActionRegistry::Instance().UpdateAction(kSave);
        return ActionRegistry::Instance().GetAction(kSave)->IsEnabled();
    }
};

// Each step is a user's: "colour" (the square made blue in the properties pane), "delete" (the
// circle deleted), "undo", "redo" (Ctrl+Z, Ctrl+Y) and "save" (Ctrl+S). After the steps the
// document must say whether it differs from its file, Save must be offered exactly then, and a
// last Ctrl+S must write what the window shows.
TEST_F(ChangedState, EveryChangeIsSavedOrOfferedAfterAnySequenceOfUndoRedoAndSave) {
    struct Case {
        const char* steps;
        bool modified;       // After the steps.
        const char* colour;  // The square's /C in the file once saved.
        size_t circles;      // Circles in the file once saved.
    };
    const Case cases[] = {
        // The colour is not an undo step: undoing the deletion leaves it to save.
        {"colour delete undo", true, "0 0 1", 1},
        {"colour undo", true, "0 0 1", 1},
        {"delete colour undo", true, "0 0 1", 1},
        {"colour delete undo redo", true, "0 0 1", 0},
        // Undone to the file's state, nothing is left to save.
        {"delete undo", false, "1 0 0", 1},
        {"delete undo redo", true, "1 0 0", 0},
        // A save starts a new history: nothing before it can be undone, and what it wrote
        // stays written.
        {"delete save undo", false, "1 0 0", 0},
        {"colour delete save undo", false, "0 0 1", 0},
        {"colour save delete undo", false, "0 0 1", 1},
        // Ctrl+S with nothing to save keeps the history: a redo changes the document again.
        {"delete undo save redo", true, "1 0 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const std::string name = "shapes" + std::to_string(&c - cases) + ".pdf";
        OpenShapes(name);
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            if (step == "colour")
                ColourTheSquareBlue();
            else if (step == "delete")
                DeleteTheCircle();
            else if (step == "undo")
                Keys("ctrl+z");
            else if (step == "redo")
                Keys("ctrl+y");
            else if (step == "save")
                Save();
        }
        EXPECT_EQ(Document().IsModified(), c.modified);
        EXPECT_EQ(SaveOffered(), c.modified);
        if (c.modified)
            Save();
        const std::vector<SavedAnnotation> saved = SavedAnnotations(scratch_, scratch_ / name);
        EXPECT_EQ(SquareColour(saved), c.colour);
        EXPECT_EQ(CountSaved(saved, "Circle"), c.circles);
    }
}

}  // namespace
