// The links of a Ghostscript page as a view without a window shows them: found, drawn with
// their borders and pressed feedback, followed, deleted and brought back by undo, and their
// properties, written back to the file that qpdf reads.

#include "app/annotations/gui_link_annotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/annotations/gui_link_annotation_manager.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_view.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/border_style.h"
#include "engine/forms/link_annotation.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_bitmap.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using ViewTesting::FakeView;

// Page 1: a dashed red outline link to page 2 under a web link of width 0 that overlaps it, a
// blue solid link without highlight, a link whose appearance box has no width and a link of
// width 0 to page 3 with neither action nor appearance.
const char kLinks[] =
    "[ /Rect [72 600 200 650] /Border [0 0 2 [3 1 2]] /C [1 0 0] /H /O /Page 2 /View [/XYZ null "
    "null null] /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [100 620 300 700] /Border [0 0 0] /H /I /Action << /Subtype /URI /URI "
    "(https://example.org/a) >> /Subtype /Link /ANN pdfmark\n"
    "[ /Rect [72 400 200 450] /Border [0 0 1] /C [0 0 1] /H /N /Page 3 /View [/XYZ null null "
    "null] /Subtype /Link /ANN pdfmark\n"
    "[/_objdef {flat} /type /stream /OBJ pdfmark\n"
    "[{flat} (0 0 m 10 10 l S) /PUT pdfmark\n"
    "[{flat} << /Type /XObject /Subtype /Form /BBox [0 0 0 10] >> /PUT pdfmark\n"
    "[ /Rect [300 400 400 450] /Border [0 0 1] /C [0 1 0] /AP << /N {flat} >> /Subtype /Link "
    "/ANN pdfmark\n";

fs::path LinksPdf() {
    return ViewTesting::MakePdf("gui-links", std::vector<ViewTesting::PageSpec>(3), kLinks);
}

struct Session {
    explicit Session(const fs::path& path) {
        environment.Set("XDG_CONFIG_HOME", scratch.Path().string());
        environment.Set("XDG_DATA_HOME", (scratch.Path() / "data").string());
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FakeView>(controller);
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        EXPECT_TRUE(controller->Open(path, Core::FileInfoDefaults{}, false)) << path;
        view->Refresh();
        Load();
    }
    ~Session() {
        links.Refresh(true);
        controller.reset();
        document->StopPageWorkers();
    }
    void Load() {
        links.LoadAnnotations(view->GetPageManager(), *view);
        links.UpdatePageViews(view->GetPageManager());
    }
    Core::Document& Engine() { return *view->GetEngineDocument(); }
    Core::Page& Page(int32_t index) { return *Engine().GetPage(index); }
    // The object of the page's n-th engine link.
    GUILinkAnnotation* Link(size_t n) {
        const auto& engine = Page(0).GetAnnotationsManager().GetLinks();
        return dynamic_cast<GUILinkAnnotation*>(links.FindByAnnotation(engine.at(n)));
    }
    GUIAnnotation* At(float x, float y) { return links.FindAt(Math::Point(x, y), 0); }
    size_t Steps() { return Engine().GetUndoHistory().GetCount(); }
    // The annotations of the file's first page as qpdf reads them, in /Annots order: one line
    // each with its subtype, its rectangle and its border style (name and width) if any.
    std::string Annotations(const fs::path& file) {
        const CodecInterop::ToolResult json =
            CodecInterop::RunTool(scratch, {"qpdf", "--json=2", file.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        const fs::path dump = scratch.Write(file.stem().string() + ".json", json.out);
        return CodecInterop::RunTool(scratch, {"python3", "-c", kListAnnotations, dump.string()})
            .out;
    }
    static constexpr const char* kListAnnotations = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def value(v):
    return objects["obj:" + v]["value"] if isinstance(v, str) and v.endswith(" R") else v
root = value(objects["trailer"]["value"]["/Root"])
page = value(value(value(root["/Pages"])["/Kids"])[0])
for a in value(page.get("/Annots", [])):
    a = value(a)
    line = a["/Subtype"] + " " + " ".join("%g" % float(value(n)) for n in value(a["/Rect"]))
    if "/BS" in a:
        bs = value(a["/BS"])
        line += " " + bs.get("/S", "") + " %g" % float(bs.get("/W", 1))
    print(line)
)";

    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FakeView> view;
    GUILinkAnnotationManager links;
};

// A white picture of the view's client to draw the links on.
struct Picture {
    Picture() : image(800, 600, Graphics::kImageFormatArgb32), surface(image) {
        surface.Clear(0xFFFFFFFFu);
    }
    uint32_t At(float x, float y) {
        std::vector<uint32_t> row(image.GetBitmap()->Width());
        image.GetBitmap()->ReadStraightRow(static_cast<uint32_t>(y), row.data());
        return row.at(static_cast<size_t>(x)) & 0xFFFFFFu;
    }
    Graphics::CairoImage image;
    Graphics::CairoSurface surface;
};

// The link's box in view pixels, top above bottom.
Math::Rectangle DeviceBox(const GUIAnnotation& link) {
    const Math::Rectangle r = link.GetDeviceRect();
    return Math::Rectangle(std::min(r.left, r.right), std::min(r.top, r.bottom),
                           std::max(r.left, r.right), std::max(r.top, r.bottom));
}

// The pixel nearest the colour among the rows around the line at y: a stroke along y covers
// them in part.
uint32_t Stroke(Picture& picture, float x, float y) {
    uint32_t best = 0xFFFFFFu;
    for (float row = std::floor(y) - 1; row <= std::floor(y) + 1; ++row) {
        const uint32_t pixel = picture.At(x, row);
        // The darkest of the three wins: fewer bits of the white background.
        const auto sum = [](uint32_t p) {
            return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
        };
        if (sum(pixel) < sum(best))
            best = pixel;
    }
    return best;
}

TEST(GUILinks, EveryLinkOfTheLaidOutPageGetsAnObjectFoundInListOrder) {
    Session session(LinksPdf());
    ASSERT_EQ(session.links.GetCount(), 4u);
    // Where the first two overlap, the first of the page's list wins.
    EXPECT_EQ(session.At(150, 630), session.Link(0));
    EXPECT_EQ(session.At(250, 690), session.Link(1));
    // The edges are inside.
    for (const Math::Point corner :
         {Math::Point(72, 400), Math::Point(200, 450), Math::Point(72, 450), Math::Point(200, 400)})
        EXPECT_EQ(session.At(corner.x, corner.y), session.Link(2)) << corner.x << " " << corner.y;
    EXPECT_EQ(session.At(71.5f, 420), nullptr);
    EXPECT_EQ(session.At(150, 100), nullptr);
    // The last hit stays when nothing is found.
    EXPECT_EQ(session.links.GetLastHit(), session.Link(2));
    // A page that comes back keeps its objects.
    session.Load();
    EXPECT_EQ(session.links.GetCount(), 4u);
}

TEST(GUILinks, AnAddedLinkIsFoundBeforeTheOlderLinksItOverlapsAndIsOneUndoStep) {
    Session session(LinksPdf());
    Core::Document& engine = session.Engine();
    auto link = std::make_shared<Core::LinkAnnotation>(engine.GetRepository(), engine.GetRoot());
    link->SetRect(Math::Rectangle(60, 660, 160, 590));
    session.Page(0).GetAnnotationsManager().AddLink(link);
    const size_t steps = session.Steps();
    auto object = std::make_shared<GUILinkAnnotation>(
        link, &session.Page(0), session.view->GetPageManager().PageViewOfPage(0),
        session.view.get());
    GUIAnnotation* added = object.get();
    ASSERT_TRUE(session.links.AddAnnotation(object));
    EXPECT_EQ(session.At(150, 630), added);
    EXPECT_EQ(session.links.GetObjects().front().get(), added);
    EXPECT_EQ(session.Steps(), steps + 1);

    // Without a view the object stays with the caller and nothing is recorded.
    auto stray = std::make_shared<GUILinkAnnotation>(link, &session.Page(0), nullptr, nullptr);
    EXPECT_FALSE(session.links.AddAnnotation(stray));
    EXPECT_EQ(session.links.GetCount(), 5u);
    EXPECT_EQ(session.Steps(), steps + 1);
}

TEST(GUILinks, APressAndAReleaseOnOneLinkFollowItAndOnTwoLinksFollowNeither) {
    Session session(LinksPdf());
    // The invisible web link: its actions run.
    EXPECT_EQ(session.links.OnLButtonDown(Math::Point(250, 690), 0), 6);
    EXPECT_EQ(session.links.OnMouseMove(Math::Point(250, 690), 0, true), 6);
    EXPECT_EQ(session.links.OnLButtonUp(Math::Point(250, 690), 0), 0);
    EXPECT_EQ(session.view->actionRuns, 1);
    // Pressed on one, released on another, or off every link.
    EXPECT_EQ(session.links.OnLButtonDown(Math::Point(250, 690), 0), 6);
    EXPECT_EQ(session.links.OnMouseMove(Math::Point(150, 420), 0, true), 7);
    EXPECT_EQ(session.links.OnLButtonUp(Math::Point(150, 420), 0), -1);
    EXPECT_EQ(session.links.OnLButtonDown(Math::Point(250, 690), 0), 6);
    EXPECT_EQ(session.links.OnLButtonUp(Math::Point(500, 100), 0), -1);
    EXPECT_EQ(session.view->actionRuns, 1);
    EXPECT_EQ(session.view->GetCurrentPage(), 1);
    // A link with a destination goes there.
    EXPECT_EQ(session.links.OnLButtonDown(Math::Point(100, 420), 0), 6);
    EXPECT_EQ(session.links.OnLButtonUp(Math::Point(100, 420), 0), 0);
    EXPECT_EQ(session.view->GetCurrentPage(), 3);
    // Pressing the link already pressed is not taken again; nothing is pressed off the links.
    EXPECT_EQ(session.links.OnLButtonDown(Math::Point(500, 100), 0), -1);
    EXPECT_EQ(session.links.GetPressed(), nullptr);
}

TEST(GUILinks, BordersAreDrawnInTheirColourWidthAndDashesAndWidthZeroDrawsNothing) {
    Session session(LinksPdf());
    Picture picture;
    session.links.Draw(picture.surface);
    // The solid blue border of the third link runs along its box; its inside stays white.
    const Math::Rectangle blue = DeviceBox(*session.Link(2));
    EXPECT_EQ(Stroke(picture, (blue.left + blue.right) / 2, blue.top), 0xFFu);
    EXPECT_EQ(Stroke(picture, (blue.left + blue.right) / 2, blue.bottom), 0xFFu);
    EXPECT_EQ(picture.At((blue.left + blue.right) / 2, (blue.top + blue.bottom) / 2), 0xFFFFFFu);
    // The web link of width 0 is not drawn.
    const Math::Rectangle web = DeviceBox(*session.Link(1));
    EXPECT_EQ(picture.At(web.right - 1, web.top + 1), 0xFFFFFFu);
    EXPECT_EQ(session.Link(1)->MakeBorderPen(picture.surface), nullptr);
    // An odd dash array is repeated once.
    const Graphics::PenPtr dashed = session.Link(0)->MakeBorderPen(picture.surface);
    ASSERT_NE(dashed, nullptr);
    EXPECT_EQ(dashed->GetDashPattern(), (std::vector<float>{3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(dashed->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(dashed->GetWidth(), 2.0f);
    // The appearance whose box has no width draws nothing: the green border is drawn instead.
    Picture flat;
    EXPECT_FALSE(session.Link(3)->DrawAppearance(flat.surface));
    const Math::Rectangle green = DeviceBox(*session.Link(3));
    EXPECT_EQ(Stroke(picture, (green.left + green.right) / 2, green.top), 0x00FF00u);
}

TEST(GUILinks, ThePressedLinkIsInvertedAsItsHighlightModeSays) {
    Session session(LinksPdf());
    // Invert: the whole box of the web link, white becoming black.
    session.links.OnLButtonDown(Math::Point(250, 690), 0);
    Picture inverted;
    session.links.Draw(inverted.surface);
    const Math::Rectangle web = DeviceBox(*session.Link(1));
    EXPECT_EQ(inverted.At((web.left + web.right) / 2, web.top + 3), 0u);
    session.links.SetPressed(nullptr);
    // Outline: a frame as wide as the border (2) inverting what lies there (the link's own
    // border on its edge), the inside untouched.
    Picture plain;
    session.links.Draw(plain.surface);
    session.links.OnLButtonDown(Math::Point(80, 610), 0);
    ASSERT_EQ(session.links.GetPressed(), session.Link(0));
    Picture outlined;
    session.links.Draw(outlined.surface);
    const Math::Rectangle box = DeviceBox(*session.Link(0));
    const float middle = (box.top + box.bottom) / 2;
    EXPECT_EQ(outlined.At(box.left + 0.5f, middle), ~plain.At(box.left + 0.5f, middle) & 0xFFFFFFu);
    EXPECT_EQ(outlined.At(box.left + 10, (box.top + box.bottom) / 2), 0xFFFFFFu);
    // None: nothing but the border.
    session.links.SetPressed(nullptr);
    session.links.OnLButtonDown(Math::Point(100, 420), 0);
    Picture none;
    session.links.Draw(none.surface);
    const Math::Rectangle blue = DeviceBox(*session.Link(2));
    EXPECT_EQ(none.At((blue.left + blue.right) / 2, (blue.top + blue.bottom) / 2), 0xFFFFFFu);
}

TEST(GUILinks, ColoursPassAsWindowsColourValues) {
    Session session(LinksPdf());
    EXPECT_EQ(session.Link(0)->GetColor(), 0xFFu);      // pure red
    EXPECT_EQ(session.Link(2)->GetColor(), 0xFF0000u);  // pure blue
    int fired = 0;
    session.Link(2)->changed.connect([&fired] { ++fired; });
    session.Link(2)->SetColor(0xFF);
    EXPECT_EQ(fired, 1);
    const auto& color = session.Link(2)->GetAnnotation()->GetColor();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetComponents(), (std::vector<float>{1, 0, 0}));
    EXPECT_TRUE(session.document->IsModified());
}

TEST(GUILinks, ADeletedLinkIsNeitherDrawnNorFoundUntilUndoBringsItBackInItsPlace) {
    Session session(LinksPdf());
    const size_t steps = session.Steps();
    // Nothing selected: nothing deleted, nothing recorded.
    EXPECT_FALSE(session.links.DeleteSelected());
    EXPECT_EQ(session.Steps(), steps);

    GUILinkAnnotation* blue = session.Link(2);
    blue->SetSelected(true);
    ASSERT_TRUE(session.links.DeleteSelected());
    EXPECT_EQ(session.Steps(), steps + 1);
    EXPECT_TRUE(blue->IsDeleted());
    EXPECT_EQ(session.At(150, 420), nullptr);
    Picture picture;
    session.links.Draw(picture.surface);
    const Math::Rectangle box = DeviceBox(*blue);
    EXPECT_EQ(Stroke(picture, (box.left + box.right) / 2, box.top), 0xFFFFFFu);

    const int refreshes = session.controller->GetLinksView()->GetRefreshCount();
    session.Engine().GetUndoHistory().Undo(session.Engine());
    EXPECT_EQ(session.At(150, 420), blue);
    // The links pane reads its list again.
    EXPECT_EQ(session.controller->GetLinksView()->GetRefreshCount(), refreshes + 1);
    auto place = session.links.GetObjects().begin();
    std::advance(place, 2);
    EXPECT_EQ(place->get(), blue);

    // The current link: deleted and no longer current.
    session.links.SetCurrent(blue);
    EXPECT_TRUE(session.links.DeleteCurrent());
    EXPECT_EQ(session.links.GetCurrent(), nullptr);
    EXPECT_FALSE(session.links.DeleteCurrent());
}

TEST(GUILinks, WithNothingLaidOutEveryObjectHasANullRectangle) {
    Session session(LinksPdf());
    FakeView empty(session.controller);
    session.links.UpdatePageViews(empty.GetPageManager());
    for (const auto& object : session.links.GetObjects()) {
        ASSERT_NE(object->GetPageView(), nullptr);
        EXPECT_FALSE(object->GetPageView()->IsPlaced());
        EXPECT_EQ(object->GetPageIndex(), 0);
    }
    // Placed again once the page is laid out.
    session.links.Refresh(false);
    session.links.UpdatePageViews(session.view->GetPageManager());
    for (const auto& object : session.links.GetObjects())
        EXPECT_TRUE(object->GetPageView()->IsPlaced());
}

TEST(GUILinks, PublishesItsSixPropertiesReadOnlyOutsideTheEditTool) {
    Session session(LinksPdf());
    const std::shared_ptr<Properties> set = session.Link(0)->GetProperties();
    ASSERT_NE(set->FindList(0), nullptr);
    EXPECT_EQ(set->FindList(1), nullptr);
    const PropertyList& list = *set->FindList(0);
    ASSERT_EQ(list.GetGroupCount(), 3u);
    const std::vector<std::u16string> groups = {u"Type", u"Appearance", u"Link Events"};
    const std::vector<std::vector<std::pair<std::u16string, int32_t>>> items = {
        {{u"Type", 3}},
        {{u"Color", 2}, {u"Highlight Style", 4}, {u"Border Width", 0}, {u"Border Style", 4}},
        {{u"Action", 13}}};
    for (size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(list.GetGroup(g)->GetName(), groups[g]);
        ASSERT_EQ(list.GetGroup(g)->GetPropertyCount(), items[g].size());
        for (size_t i = 0; i < items[g].size(); ++i) {
            const auto property = list.GetGroup(g)->GetProperty(i);
            EXPECT_EQ(property->GetName(), items[g][i].first);
            EXPECT_EQ(property->GetType(), items[g][i].second);
            EXPECT_FALSE(property->IsHidden());
            // A view without the Edit tool shows them read-only.
            EXPECT_TRUE(property->IsReadOnly());
        }
    }
    auto type =
        std::static_pointer_cast<Property<std::u16string>>(list.GetGroup(0)->GetProperty(0));
    EXPECT_EQ(type->GetValue(), u"Link");
    auto highlight = std::static_pointer_cast<Property<EnumList>>(list.GetGroup(1)->GetProperty(1));
    EXPECT_EQ(highlight->GetValue().value, 2);
    // A link that names no highlight mode inverts, as the file format says.
    EXPECT_EQ(session.Link(3)->GetHighlightMode().value, 1);
    EXPECT_EQ(highlight->GetValue().choices.size(), 4u);
    auto style = std::static_pointer_cast<Property<EnumList>>(list.GetGroup(1)->GetProperty(3));
    EXPECT_EQ(style->GetValue().value, 1);
    EXPECT_EQ(style->GetValue().choices, (std::map<int32_t, std::u16string>{
                                             {0, u"Solid"}, {1, u"Dashed"}, {4, u"Underline"}}));
}

TEST(GUILinks, TheBorderWidthStopsAtThreeAndEachSetterFiresItsSignal) {
    Session session(LinksPdf());
    GUILinkAnnotation& link = *session.Link(2);
    int widths = 0;
    link.borderWidthChanged.connect([&widths] { ++widths; });
    for (const auto& [given, stored] : std::vector<std::pair<int32_t, int32_t>>{{7, 3}, {2, 2}}) {
        link.SetBorderWidth(given);
        EXPECT_EQ(link.GetBorderWidth(), stored) << given;
        EXPECT_EQ(link.GetLink()->GetBorderWidth(), static_cast<float>(stored));
    }
    EXPECT_EQ(widths, 2);
    int highlights = 0;
    link.highlightChanged.connect([&highlights] { ++highlights; });
    EnumList push;
    push.value = 3;
    link.SetHighlightMode(push);
    EXPECT_EQ(link.GetLink()->GetHighlightMode(), 3);
    EXPECT_EQ(highlights, 1);
}

TEST(GUILinks, ASetOfADroppedLinkReadsEmptyAndWritesNothing) {
    Session session(LinksPdf());
    const std::shared_ptr<Core::LinkAnnotation> engine =
        session.Page(0).GetAnnotationsManager().GetLinks().at(0);
    const std::shared_ptr<Properties> set = session.Link(0)->GetProperties();
    session.links.Refresh(true);
    ASSERT_EQ(session.links.GetCount(), 0u);
    const PropertyList& list = *set->FindList(0);
    auto color = std::static_pointer_cast<Property<uint32_t>>(list.GetGroup(1)->GetProperty(0));
    auto highlight = std::static_pointer_cast<Property<EnumList>>(list.GetGroup(1)->GetProperty(1));
    auto width = std::static_pointer_cast<Property<int32_t>>(list.GetGroup(1)->GetProperty(2));
    auto style = std::static_pointer_cast<Property<EnumList>>(list.GetGroup(1)->GetProperty(3));
    auto action = std::static_pointer_cast<Property<EventDialog>>(list.GetGroup(2)->GetProperty(0));
    auto type =
        std::static_pointer_cast<Property<std::u16string>>(list.GetGroup(0)->GetProperty(0));
    EXPECT_EQ(color->GetValue(), 0u);
    EXPECT_EQ(highlight->GetValue().value, -1);
    EXPECT_EQ(width->GetValue(), 0);
    EXPECT_TRUE(style->GetValue().choices.empty());
    EXPECT_EQ(action->GetValue().action, nullptr);
    EXPECT_EQ(type->GetValue(), u"");
    EnumList dashed;
    dashed.value = 0;
    color->SetValue(0xFF00);
    highlight->SetValue(dashed);
    width->SetValue(1);
    style->SetValue(dashed);
    action->SetValue(EventDialog{});
    EXPECT_EQ(engine->GetColor()->ToRGB(0), 0xFFFF0000u);
    EXPECT_EQ(engine->GetHighlightMode(), 2);
    EXPECT_EQ(engine->GetBorderWidth(), 2.0f);
    for (size_t g = 0; g < list.GetGroupCount(); ++g) {
        for (size_t i = 0; i < list.GetGroup(g)->GetPropertyCount(); ++i) {
            EXPECT_TRUE(list.GetGroup(g)->GetProperty(i)->IsReadOnly());
            EXPECT_FALSE(list.GetGroup(g)->GetProperty(i)->ConnectChanged([] {}).connected());
        }
    }
}

TEST(GUILinks, ADashedStyleGivenToALinkWithoutAStyleIsSavedWithItsWidth) {
    Session session(LinksPdf());
    GUILinkAnnotation& blue = *session.Link(2);
    // The links of the file have no /BS; this one has lost its style altogether.
    blue.GetLink()->SetBorderStyle(nullptr);
    EnumList dashed;
    dashed.value = 1;
    blue.SetBorderStyle(dashed);
    ASSERT_NE(blue.GetLink()->GetBorderStyle(), nullptr);
    EXPECT_EQ(blue.GetLink()->GetBorderStyle()->GetWidth(), 1.0f);
    EnumList underline;
    underline.value = 4;
    session.Link(0)->SetBorderStyle(underline);
    const fs::path saved = session.scratch / "styled.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    EXPECT_EQ(CodecInterop::RunTool(session.scratch, {"qpdf", "--check", saved.string()}).exitCode,
              0);
    const std::string listed = session.Annotations(saved);
    EXPECT_NE(listed.find("/Link 72 400 200 450 /D 1\n"), std::string::npos) << listed;
    EXPECT_NE(listed.find("/Link 72 600 200 650 /U 2\n"), std::string::npos) << listed;
}

TEST(GUILinks, ADeletedLinkLeavesTheSavedFileAndUndoPutsItBackInItsPlace) {
    Session session(LinksPdf());
    const fs::path original = LinksPdf();
    const std::string before = session.Annotations(original);
    ASSERT_NE(before.find("/Link 72 400 200 450"), std::string::npos) << before;

    GUILinkAnnotation* blue = session.Link(2);
    blue->SetSelected(true);
    ASSERT_TRUE(session.links.DeleteSelected());
    const fs::path without = session.scratch / "without.pdf";
    ASSERT_TRUE(session.controller->Save(without, true));
    const std::string deleted = session.Annotations(without);
    EXPECT_EQ(deleted.find("/Link 72 400 200 450"), std::string::npos) << deleted;
    EXPECT_NE(deleted.find("/Link 100 620 300 700"), std::string::npos) << deleted;

    session.Engine().GetUndoHistory().Undo(session.Engine());
    const fs::path with = session.scratch / "with.pdf";
    ASSERT_TRUE(session.controller->Save(with, true));
    EXPECT_EQ(session.Annotations(with), before);
}

}  // namespace
