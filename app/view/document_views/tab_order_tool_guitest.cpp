// The tab-order tool in a real view over a three-page reportlab form: page 1 holds the text
// fields A (low, left), B (high, right) and C (high, left), made in that order; page 2 the
// single field D; page 3 the fields E and F. The orders expected follow from those places and from
// the clicks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/shell/gui_test_support/gui_driver.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/tab_order_tool.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/document_views/view_window_test_support.h"
#include "engine/document/model/page.h"
#include "engine/document/model/page_repository.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/form_field.h"
#include "engine/forms/widget_annotation.h"
#include "tests/support/page_screenshot.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ViewTesting::ViewWindow;

fs::path ThreePageForm() {
    const fs::path pdf = ViewTesting::FixtureFolder() / "tab-order.pdf";
    if (!fs::exists(pdf)) {
        const CodecInterop::ToolResult made = CodecInterop::RunTool(
            ViewTesting::FixtureFolder(),
            {"/usr/bin/python3", std::string(VORLA_FIXTURES_DIR) + "/forms/three_fields_form.py",
             pdf.string(), "--more-pages"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
    }
    return pdf;
}

std::string NameOf(const Core::Annotation& annotation) {
    const auto* widget = dynamic_cast<const Core::WidgetAnnotation*>(&annotation);
    const std::shared_ptr<Core::FormField> field =
        widget != nullptr ? widget->GetFormField() : nullptr;
    return field != nullptr ? field->GetFullName() : "?";
}

std::string Names(const TabOrderTool::AnnotationList& order) {
    std::string names;
    for (const std::shared_ptr<Core::Annotation>& annotation : order)
        names += NameOf(*annotation);
    return names;
}

class TabOrder : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<ViewWindow>(ThreePageForm(), wxSize(900, 1000));
        ViewTesting::WaitForFrame(View());
        View().SetZoom(100.0f);
        View().Refresh();
        // Both pages' widgets come with their layout.
        ASSERT_TRUE(GuiTest::PumpUntil([&] { return Widget("C") && Widget("A"); }, 20s));
    }
    void TearDown() override { window_.reset(); }

    DocumentView& View() { return window_->View(); }
    Core::Document& Document() { return window_->Document(); }
    Core::Page& Page(int32_t index) { return *Document().GetPageRepository().GetLoadedPage(index); }
    std::string PageOrder(int32_t index) { return Names(TabOrderTool::PageOrder(Page(index))); }
    GUIWidgetAnnotation* Widget(const std::string& name) {
        for (const std::shared_ptr<GUIAnnotation>& object :
             View().GetWidgetAnnotations().GetWidgets()) {
            auto* widget = dynamic_cast<GUIWidgetAnnotation*>(object.get());
            if (widget != nullptr && widget->GetWidget() != nullptr &&
                NameOf(*widget->GetWidget()) == name)
                return widget;
        }
        return nullptr;
    }
    // A press and release of the left button at the middle of the field on the screen.
    void ClickField(const std::string& name) {
        GUIWidgetAnnotation* widget = Widget(name);
        ASSERT_NE(widget, nullptr) << name;
        const Math::Rectangle rect = widget->GetWidget()->GetRect();
        Math::Point centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        View().GetPageViewMatrix(*widget->GetPageView()).TransformPoint(centre);
        const POINT at{static_cast<int>(std::lround(centre.x)),
                       static_cast<int>(std::lround(centre.y))};
        View().OnLButtonDown(0, at);
        View().OnLButtonUp(0, at);
    }
    // The number the tool shows for the field, from the engine's pages (a page out of view
    // has no on-screen widgets); -1 for a name not found.
    int32_t Number(const std::string& name) {
        for (int32_t index = 0; index < Document().GetPageCount(); ++index) {
            for (const std::shared_ptr<Core::Annotation>& annotation :
                 TabOrderTool::PageOrder(Page(index))) {
                if (NameOf(*annotation) == name)
                    return View().GetTabOrder().NumberOf(Page(index), index, *annotation);
            }
        }
        return -1;
    }
    size_t Steps() { return Document().GetUndoHistory().GetCount(); }

    std::unique_ptr<ViewWindow> window_;
};

TEST_F(TabOrder, ClicksGiveTheOrderAndLeavingTheToolRecordsItAsOneStep) {
    ASSERT_EQ(PageOrder(0), "ABC");
    View().SetEditMode(DocumentView::kTabOrder);
    const size_t before = Steps();
    for (const char* name : {"C", "A", "B"})
        ClickField(name);
    TabOrderTool& tool = View().GetTabOrder();
    EXPECT_EQ(tool.GetPage(), 0);
    EXPECT_EQ(Names(tool.GetWorkingOrder()), "CAB");
    EXPECT_EQ(tool.GetNextPlace(), 0);
    // The numbers follow the working order; the page keeps its own until the commit.
    EXPECT_EQ(Number("C"), 1);
    EXPECT_EQ(Number("A"), 2);
    EXPECT_EQ(Number("B"), 3);
    EXPECT_EQ(PageOrder(0), "ABC");
    EXPECT_EQ(Steps(), before);

    View().SetEditMode(DocumentView::kEdit);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(PageOrder(0), "CAB");
    EXPECT_EQ(tool.GetPage(), -1);
    EXPECT_TRUE(Page(0).IsModified());
    Document().Undo();
    EXPECT_EQ(PageOrder(0), "ABC");
    Document().Redo();
    EXPECT_EQ(PageOrder(0), "CAB");

    // The tool left without a click, and the same order clicked again, record nothing.
    View().SetEditMode(DocumentView::kTabOrder);
    View().SetEditMode(DocumentView::kEdit);
    View().SetEditMode(DocumentView::kTabOrder);
    for (const char* name : {"C", "A", "B"})
        ClickField(name);
    View().SetEditMode(DocumentView::kEdit);
    EXPECT_EQ(Steps(), before + 1);
}

TEST_F(TabOrder, TheToolShowsEachPlaceInAYellowBoxOverItsField) {
    View().SetEditMode(DocumentView::kTabOrder);
    for (const char* name : {"C", "A", "B"})
        ClickField(name);
    ViewTesting::Redrawn(View());
    const wxPoint topLeft = ViewTesting::ScreenPixel(*window_, {60.0f, 740.0f});
    const wxPoint bottomRight = ViewTesting::ScreenPixel(*window_, {540.0f, 490.0f});
    const Core::Testing::ScratchFolder& folder = ViewTesting::FixtureFolder();
    const PageScreenshot::Picture taken =
        PageScreenshot::CaptureScreenArea(folder, topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                                          bottomRight.y - topLeft.y, "tab-order-overlay.png");
    ASSERT_GT(taken.width, 0);
    // Inside each box, beside its number: yellow; just left of the box: the field's own colours.
    const auto pixel = [&](float x, float y) {
        const wxPoint at = ViewTesting::ScreenPixel(*window_, {x, y});
        return taken.At(at.x - topLeft.x, at.y - topLeft.y);
    };
    for (const auto& [x, y] : {std::pair{172.0f, 712.0f}, {420.0f, 712.0f}, {172.0f, 512.0f}}) {
        EXPECT_EQ(pixel(x - 12, y), 0xFFFF00u) << x << "," << y;
        EXPECT_NE(pixel(x - 20, y), 0xFFFF00u) << x << "," << y;
    }
    // The numbers as the clicks gave them, against the golden.
    EXPECT_TRUE(PageScreenshot::MatchesGolden(
        folder / "tab-order-overlay.png",
        fs::path(VORLA_TEST_SOURCE_DIR) / "goldens" / "tab-order-overlay.png"));
    // Out of the tool, no boxes.
    View().SetEditMode(DocumentView::kEdit);
    ViewTesting::Redrawn(View());
    const PageScreenshot::Picture plain =
        PageScreenshot::CaptureScreenArea(folder, topLeft.x, topLeft.y, bottomRight.x - topLeft.x,
                                          bottomRight.y - topLeft.y, "tab-order-plain.png");
    const wxPoint box = ViewTesting::ScreenPixel(*window_, {160.0f, 712.0f});
    EXPECT_NE(plain.At(box.x - topLeft.x, box.y - topLeft.y), 0xFFFF00u);
}

TEST_F(TabOrder, AFourthClickPutsTheFieldFirstAndAnotherPageCommitsTheFirst) {
    View().SetEditMode(DocumentView::kTabOrder);
    TabOrderTool& tool = View().GetTabOrder();
    for (const char* name : {"C", "A", "B", "B"})
        ClickField(name);
    EXPECT_EQ(Names(tool.GetWorkingOrder()), "BCA");
    EXPECT_EQ(tool.GetNextPlace(), 1);

    // The single field of page 2 takes no part: no number, and its click changes nothing.
    GUIWidgetAnnotation* d = Widget("D");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(TabOrderTool::IsEligible(*d->GetPage(), *d->GetWidget()));
    const size_t before = Steps();
    ClickField("D");
    EXPECT_EQ(tool.GetPage(), 0);
    EXPECT_EQ(Steps(), before);

    // A field of another page that takes part commits the first page and starts on its own.
    View().GoToPage(3);
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return Widget("F") != nullptr; }, 20s));
    ClickField("F");
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(PageOrder(0), "BCA");
    EXPECT_EQ(tool.GetPage(), 2);
    EXPECT_EQ(Names(tool.GetWorkingOrder()), "FE");
    EXPECT_EQ(Number("F"), 1);
    // Page 1 shows its committed order again.
    EXPECT_EQ(Number("B"), 1);
    EXPECT_EQ(Number("A"), 3);
}

TEST_F(TabOrder, DeletedFieldsKeepTheirSlotsButTakeNoNumber) {
    Core::AnnotationsManager& annotations = Page(0).GetAnnotationsManager();
    const std::shared_ptr<Core::WidgetAnnotation> a = annotations.GetWidgets()[0];
    ASSERT_EQ(NameOf(*a), "A");
    annotations.DeleteWidget(a);
    EXPECT_FALSE(TabOrderTool::IsEligible(Page(0), *a));
    EXPECT_EQ(Number("B"), 1);
    EXPECT_EQ(Number("C"), 2);
    View().SetEditMode(DocumentView::kTabOrder);
    ClickField("C");
    TabOrderTool& tool = View().GetTabOrder();
    EXPECT_EQ(Names(tool.GetWorkingOrder()), "CAB");
    EXPECT_EQ(Number("C"), 1);
    EXPECT_EQ(Number("B"), 2);

    // With one field left the page takes no part, and Set Tab Order has nothing to order.
    View().SetEditMode(DocumentView::kEdit);
    annotations.DeleteWidget(annotations.GetWidgets()[0]);
    EXPECT_FALSE(TabOrderTool::IsEligible(Page(0), *Widget("B")->GetWidget()));
    EXPECT_FALSE(View().CanSetTabOrder());
}

TEST_F(TabOrder, OrderByPositionPutsHigherFieldsFirstThenLeftOnesOneStepPerPage) {
    EXPECT_TRUE(View().CanSetTabOrder());
    const size_t before = Steps();
    View().OrderTabsAutomatically();
    // C and B share their top: C, on the left, first.
    EXPECT_EQ(PageOrder(0), "CBA");
    EXPECT_EQ(PageOrder(1), "D");
    EXPECT_EQ(Steps(), before + 1);
    // Page 3 stood so already: one step for page 1 alone. Sorted again: nothing more.
    View().OrderTabsAutomatically();
    EXPECT_EQ(Steps(), before + 1);
    Document().Undo();
    EXPECT_EQ(PageOrder(0), "ABC");
}

TEST_F(TabOrder, SortByPositionIsStableForEqualPlaces) {
    TabOrderTool::AnnotationList order = TabOrderTool::PageOrder(Page(0));
    // Each table row: rectangles (left, bottom, right, top) of A, B, C and the order.
    struct Case {
        Math::Rectangle a, b, c;
        const char* expected;
    };
    const Case cases[] = {
        {{72, 524, 272, 500}, {320, 724, 520, 700}, {72, 724, 272, 700}, "CBA"},
        // Tops given as the smaller y: the larger y is still the top.
        {{72, 500, 272, 524}, {320, 700, 520, 724}, {72, 700, 272, 724}, "CBA"},
        // One place for all three: the list's own order stays.
        {{10, 20, 30, 10}, {10, 20, 30, 10}, {10, 20, 30, 10}, "ABC"},
        // Equal tops, lefts decide; a taller field with the same top still goes by its left.
        {{300, 700, 400, 600}, {100, 700, 200, 690}, {200, 700, 250, 100}, "BCA"},
    };
    for (const Case& c : cases) {
        order[0]->SetRect(c.a);
        order[1]->SetRect(c.b);
        order[2]->SetRect(c.c);
        EXPECT_EQ(Names(TabOrderTool::SortByPosition(order)), c.expected);
    }
}

}  // namespace
