// A form that asks for its appearances to be built (NeedAppearances, empty appearance streams,
// as office suites export forms) in the program's window: a field filled and saved leaves the
// others showing their values at their own size, as pdftoppm and mutool read the file back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/application.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/view_test_support.h"
#include "engine/forms/acro_form.h"
#include "engine/forms/form_field.h"
#include "tests/support/page_screenshot.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Core::Testing::ScratchFolder;

// The widgets' rectangles as the fixture writes them (left, bottom, right, top).
struct FieldBox {
    const char* name;
    float left, bottom, right, top;
};
constexpr FieldBox kBoxes[] = {{"Name", 150, 700, 350, 724},
                               {"Other", 150, 640, 350, 664},
                               {"Agree", 150, 580, 170, 600},
                               {"Colour", 150, 470, 300, 540},
                               {"Size", 150, 420, 300, 444}};

bool IsInk(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) < 0x70 && ((pixel >> 8) & 0xFF) < 0x70 && (pixel & 0xFF) < 0x70;
}

// The dark pixels in a page rectangle of a picture of the page at `scale` pixels per point, a
// frame of `margin` pixels left out (the field's border).
int InkInPage(const PageScreenshot::Picture& page, const FieldBox& box, float scale, int margin) {
    int ink = 0;
    const int left = static_cast<int>(box.left * scale) + margin;
    const int right = static_cast<int>(box.right * scale) - margin;
    const int top = static_cast<int>((792 - box.top) * scale) + margin;
    const int bottom = static_cast<int>((792 - box.bottom) * scale) - margin;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            ink += IsInk(page.At(x, y)) ? 1 : 0;
    return ink;
}

Application& TheApp() {
    return *static_cast<Application*>(wxTheApp);
}

// The form opened in the program's main frame.
class RequestedAppearances : public ::testing::Test {
protected:
    void SetUp() override {
        ActionRegistry::ResetForTesting(nullptr);
        TheApp().CreateMainFrame();
        GetMainFrame()->SetSize(wxRect(0, 0, 1200, 1000));
        GetMainFrame()->Show();
        GuiTest::Drive([this] { window_ = GuiTest::WaitForWindow("^Vorla PDF", 15s); });
        form_ = scratch_ / "office-form.pdf";
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            scratch_,
            {"/usr/bin/python3",
             std::string(VORLA_FIXTURES_DIR) + "/forms/need_appearances_form.py", form_.string()});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    void TearDown() override {
        TheApp().CloseEverythingForTesting();
        ActionRegistry::ResetForTesting(nullptr);
    }
    DocumentView* Open(const fs::path& file) {
        controller_ = TheApp().OpenDocument(file.string());
        if (!controller_)
            return nullptr;
        auto* view = dynamic_cast<DocumentView*>(controller_->GetView());
        GuiTest::PumpUntil([&] { return GetActiveDocumentView() == view; }, 10s);
        if (view == nullptr)
            return nullptr;
        GuiTest::PumpUntil([&] { return view->GetPresentedFrames() > 0; }, 30s);
        return view;
    }
    // The screen pixel of a point of the first page.
    static wxPoint ScreenPixel(DocumentView& view, Math::Point point) {
        if (const std::shared_ptr<PageView> page = view.GetPageManager().PageViewOfPage(0))
            view.GetPageViewMatrix(*page).TransformPoint(point);
        return view.ClientToScreen(wxPoint(static_cast<int>(std::lround(point.x)),
                                           static_cast<int>(std::lround(point.y))));
    }
    // What pdftoppm draws in each field of the file, its border left out.
    std::map<std::string, int> InkByPdftoppm(const fs::path& file) {
        const PageScreenshot::Picture page =
            PageScreenshot::RenderPageAtResolution(scratch_, file, 1, 144);
        std::map<std::string, int> ink;
        for (const FieldBox& box : kBoxes)
            ink[box.name] = page.width == 0 ? -1 : InkInPage(page, box, 2.0f, 6);
        return ink;
    }
    // The text showing operations mutool finds in the page's drawing, "text@size" each.
    std::vector<std::string> TextSizes(const fs::path& file) {
        const CodecInterop::ToolResult trace =
            CodecInterop::RunTool(scratch_, {"mutool", "draw", "-F", "trace", file.string(), "1"});
        EXPECT_EQ(trace.exitCode, 0) << trace.err;
        std::vector<std::string> found;
        const std::string& out = trace.out;
        for (size_t at = out.find("<span "); at != std::string::npos;
             at = out.find("<span ", at + 1)) {
            const size_t trm = out.find("trm=\"", at);
            const size_t end = out.find("</span>", at);
            if (trm == std::string::npos || end == std::string::npos || trm > end)
                continue;
            const std::string size = out.substr(trm + 5, out.find(' ', trm + 5) - trm - 5);
            std::string text;
            for (size_t g = out.find("unicode=\"", at); g != std::string::npos && g < end;
                 g = out.find("unicode=\"", g + 1))
                text += out.substr(g + 9, out.find('"', g + 9) - g - 9);
            found.push_back(text + "@" + size);
        }
        return found;
    }

    ScratchFolder scratch_;
    fs::path form_;
    std::string window_;
    std::shared_ptr<DocumentController> controller_;
};

TEST_F(RequestedAppearances, AFieldFilledAndSavedLeavesTheOthersAsTheWindowDrewThem) {
    DocumentView* view = Open(form_);
    ASSERT_NE(view, nullptr);
    // "Other" filled by the keyboard: a click into it, a letter, Tab to commit.
    const wxPoint other = ScreenPixel(*view, Math::Point(250, 652));
    GuiTest::Drive(
        [&] {
            GuiTest::ClickAt(other.x, other.y);
            GuiTest::WaitUntil(
                [&] {
                    return GuiTest::OnGuiThread([&] {
                               return wxPoint(
                                   view->GetWidgetAnnotations().GetFocusedWidget() != nullptr, 0);
                           }).x != 0;
                },
                10s);
            GuiTest::Xdotool({"key", "End"});
            GuiTest::Xdotool({"type", "--delay", "20", "Q"});
            GuiTest::Xdotool({"key", "Tab"});
        },
        30s);
    ASSERT_TRUE(GuiTest::PumpUntil(
        [&] {
            const auto field = controller_->GetDocument()->GetAcroForm()->FindField("Other");
            return field != nullptr && field->GetValue() == u"XYZQ";
        },
        10s));
    const fs::path saved = scratch_ / "saved.pdf";
    ASSERT_TRUE(controller_->Save(saved, true));
    EXPECT_EQ(CodecInterop::RunTool(scratch_, {"qpdf", "--check", saved.string()}).exitCode, 0);

    // Each text at the size its field asks for (11 pt), the filled one with its new value.
    const std::vector<std::string> sizes = TextSizes(saved);
    for (const char* text : {"DEF@11", "XYZQ@11", "Large@11", "Green@11"})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), text), sizes.end())
            << text << " not among " << ::testing::PrintToString(sizes);
    // pdftoppm draws every field of the saved file with its value, the box still ticked.
    const std::map<std::string, int> before = InkByPdftoppm(form_);
    const std::map<std::string, int> after = InkByPdftoppm(saved);
    for (const FieldBox& box : kBoxes)
        EXPECT_GT(after.at(box.name), before.at(box.name) / 2) << box.name;
}

}  // namespace
