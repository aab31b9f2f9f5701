// The comments of a Ghostscript file as a view without a window shows them: one object per
// annotation in the manager of its kind, their note colours, opacities, callouts and the
// properties that restyle them, written back to the file that qpdf reads.

#include "app/annotations/gui_markup_annotation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/annotations/gui_ink_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_square_annotation.h"
#include "app/annotations/gui_stamp_annotation.h"
#include "app/annotations/gui_text_annotation.h"
#include "app/annotations/gui_text_markup_annotation.h"
#include "app/annotations/markup_dialog_pool.h"
#include "app/annotations/markup_dialog_window.h"
#include "app/document/controller/document_controller.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/view_test_support.h"
#include "app/view/layout/page_view.h"
#include "common/localization/localization.h"
#include "common/system/system_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/border_style.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/square_annotation.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/render/colour/color.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_date.h"
#include "platform/shell_folders/test_environment.h"
#include "tests/support/test_scratch_folder.h"
#include "tests/support/tool_runner.h"

namespace {

namespace fs = std::filesystem;
using ViewTesting::FakeView;

// Page 1: a note by "Тест" (UTF-16BE, no colour), a yellow highlight, a blue underline, a green
// Approved stamp, a red square with a border of 3 and a green circle filled red. Page 2: a blue
// ink stroke of width 2.9.
const char kComments[] =
    "[ /Rect [72 700 92 720] /Contents (A note) /T <FEFF0422043504410442> /Subtype /Text "
    "/ANN pdfmark\n"
    "[ /Rect [72 640 300 660] /QuadPoints [72 660 300 660 72 640 300 640] /C [1 1 0] /T (Ann) "
    "/Subtype /Highlight /ANN pdfmark\n"
    "[ /Rect [72 600 300 620] /QuadPoints [72 620 300 620 72 600 300 600] /C [0 0 1] "
    "/Subtype /Underline /ANN pdfmark\n"
    "[ /Rect [320 600 520 660] /Name /Approved /C [0 0.6 0] /Subtype /Stamp /ANN pdfmark\n"
    "[ /Rect [72 400 272 550] /C [1 0 0] /BS << /W 3 /S /S >> /Subj (Box) /Subtype /Square "
    "/ANN pdfmark\n"
    "[ /Rect [320 400 520 550] /C [0 0.5 0] /IC [1 0 0] /BS << /W 2 >> /Subtype /Circle "
    "/ANN pdfmark\n"
    "[ /SrcPg 2 /Rect [100 500 300 700] /InkList [[110 510 200 690 290 510]] /C [0 0 1] "
    "/BS << /W 2.9 >> /Subtype /Ink /ANN pdfmark\n";

// Two pages because the ink stroke's mark names page 2 through /SrcPg; the marks without /SrcPg
// are the six comments of page 1.
fs::path CommentsPdf() {
    return ViewTesting::MakePdf("gui-comments", std::vector<ViewTesting::PageSpec>(2), kComments);
}

// A document open in a view without a window, with one manager for each kind of comment. The
// constructor runs the chain the tests rely on: environment, controller, view, open, zoom,
// refresh, load. Tests then reach the objects through the managers and the engine's own state
// through Engine() and Page(), so that both sides of a change can be compared.
struct Session {
    explicit Session(const fs::path& path) {
        // Set before the controller is made, so that whatever looks up the XDG folders from here
        // on is led into the scratch folder and not into the user's own settings.
        environment.Set("XDG_CONFIG_HOME", scratch.Path().string());
        environment.Set("XDG_DATA_HOME", (scratch.Path() / "data").string());
        controller = std::make_shared<DocumentController>();
        view = std::make_unique<FakeView>(controller);
        // The view and the document are handed over as raw pointers; the unique_ptr members below
        // own them for the whole life of the session.
        document->AddView(view.get());
        controller->SetDocument(document.get());
        controller->SetSaveWindowShown(false);
        // EXPECT and not ASSERT: gtest's fatal assertions return from the function, which a
        // constructor does not allow. A failed open is recorded as a failure and the constructor
        // goes on.
        EXPECT_TRUE(controller->Open(path, Core::FileInfoDefaults{}, false)) << path;
        // Small enough for both pages to be laid out.
        view->SetZoom(30.0f);
        // The layout must follow the new zoom before Load() runs, because the managers take their
        // comments from the page views laid out at that moment.
        view->Refresh();
        Load();
    }
    // The managers are refreshed first, while the view, the controller and the document they refer
    // to still exist. The page workers are stopped last, before the members themselves are
    // destroyed.
    ~Session() {
        for (GUIMarkupAnnotationsManager* manager : Managers())
            manager->Refresh(true);
        controller.reset();
        document->StopPageWorkers();
    }
    // The pointers lead into this object, so they hold as long as the session does. The order is
    // free for the callers shown, which treat the managers alike.
    std::vector<GUIMarkupAnnotationsManager*> Managers() {
        return {&notes, &markups, &stamps, &inks, &shapes};
    }
    // May be called again on the same pages: objects that exist are kept, not doubled. Loading
    // comes first, so that the page views are then handed to the new objects too.
    void Load() {
        for (GUIMarkupAnnotationsManager* manager : Managers()) {
            manager->LoadAnnotations(view->GetPageManager(), *view);
            manager->UpdatePageViews(view->GetPageManager());
        }
    }
    Core::Document& Engine() { return *view->GetEngineDocument(); }
    Core::Page& Page(int32_t index) { return *Engine().GetPage(index); }
    // The n-th object in the manager's own order. n must be below the manager's count, because the
    // iterator is advanced and dereferenced unchecked. The result is null when the object is not a
    // T.
    template <class T>
    T* Object(GUIMarkupAnnotationsManager& manager, size_t n = 0) {
        auto it = manager.GetObjects().begin();
        std::advance(it, n);
        return dynamic_cast<T*>(it->get());
    }
    // Square and circle share one class and one manager and are told apart by their place: the
    // file lists the square first, so it is object 0 and the circle object 1.
    GUISquareAnnotation* Square() { return Object<GUISquareAnnotation>(shapes, 0); }
    GUISquareAnnotation* Circle() { return Object<GUISquareAnnotation>(shapes, 1); }
    GUIStampAnnotation* Stamp() { return Object<GUIStampAnnotation>(stamps); }
    GUIInkAnnotation* Ink() { return Object<GUIInkAnnotation>(inks); }
    GUITextAnnotation* Note() { return Object<GUITextAnnotation>(notes); }
    // The number of undo steps recorded. Tests take it before and after an action, and the
    // difference tells whether the action can be undone and in how many steps.
    size_t Steps() { return Engine().GetUndoHistory().GetCount(); }
    // qpdf's JSON of the file's annotations: one line per annotation of both pages with the
    // keys asked for, as qpdf writes their values.
    std::string Annotations(const fs::path& file, const std::string& keys) {
        // Two tools in a row: qpdf turns the file into JSON, then the Python script picks the
        // annotations out of it. The check thus reads the saved bytes with a parser other than the
        // engine that wrote them.
        const CodecInterop::ToolResult json =
            CodecInterop::RunTool(scratch, {"qpdf", "--json=2", file.string()});
        EXPECT_EQ(json.exitCode, 0) << json.err;
        // The script opens its first argument by path, so the JSON goes through a file. It is
        // named after the PDF: authors.pdf gives authors.json, and a second dump of the same name
        // would replace the first.
        const fs::path dump = scratch.Write(file.stem().string() + ".json", json.out);
        return CodecInterop::RunTool(scratch,
                                     {"python3", "-c", kListAnnotations, dump.string(), keys})
            .out;
    }
    // value() replaces references such as "12 0 R" by the object they name, a stream by its
    // dictionary, and goes on inside. /Parent, /P, /Popup and /IRT stay unresolved, since they can
    // lead back to an object already being expanded and the recursion would not end. Pop-ups are
    // skipped, a missing key prints as null, and ensure_ascii=False keeps non-Latin text readable
    // for the comparison. The keys arrive as one argument split at spaces: "/T /Subj" gives lines
    // like "/Square /T=null /Subj=...".
    static constexpr const char* kListAnnotations = R"(import json, sys
objects = json.load(open(sys.argv[1]))["qpdf"][1]
def value(v):
    while isinstance(v, str) and v.endswith(" R"):
        o = objects["obj:" + v]
        v = o["value"] if "value" in o else o["stream"]["dict"]
    if isinstance(v, dict):
        return {k: x if k in ("/Parent", "/P", "/Popup", "/IRT") else value(x)
                for k, x in v.items()}
    if isinstance(v, list):
        return [value(x) for x in v]
    return v
root = value(objects["trailer"]["value"]["/Root"])
for page in root["/Pages"]["/Kids"]:
    for a in page.get("/Annots", []):
        if a["/Subtype"] == "/Popup":
            continue
        print(a["/Subtype"], " ".join(k + "=" + json.dumps(a.get(k), ensure_ascii=False)
                                      for k in sys.argv[2].split()))
)";

    // Members are destroyed from the last to the first, so the order here matters: the managers go
    // before the view whose pages they show, the view before the document, and the scratch folder
    // last, when nothing uses its files any more.
    Core::Testing::ScratchFolder scratch;
    Platform::Testing::ScopedEnvironment environment;
    std::unique_ptr<PDFDocument> document = std::make_unique<PDFDocument>();
    std::shared_ptr<DocumentController> controller;
    std::unique_ptr<FakeView> view;
    GUITextAnnotationsManager notes;
    GUITextMarkupAnnotationsManager markups;
    GUIStampAnnotationsManager stamps;
    GUIInkAnnotationsManager inks;
    GUIShapeAnnotationsManager shapes;
};

// The names of a set's rows, group by group: "Group: row, row; ...".
std::string Rows(const Properties& properties) {
    std::string text;
    // The common rows are published in the list of id 0. A set without that list gives an empty
    // string.
    const std::shared_ptr<PropertyList> list = properties.FindList(0);
    if (list == nullptr)
        return text;
    // Cuts each UTF-16 unit down to one char, which is right for the ASCII names of the groups and
    // rows and for nothing beyond them.
    const auto narrow = [](const std::u16string& s) { return std::string(s.begin(), s.end()); };
    for (size_t g = 0; g < list->GetGroupCount(); ++g) {
        const std::shared_ptr<PropertyGroup> group = list->GetGroup(g);
        // Hidden groups and rows are left out, so the string holds what a user would see. The
        // expectations depend on this: the unfilled square shows no "Interior Color", the filled
        // circle does.
        if (group->IsHidden())
            continue;
        text += narrow(group->GetName()) + ":";
        for (size_t p = 0; p < group->GetPropertyCount(); ++p) {
            if (!group->GetProperty(p)->IsHidden())
                text += " " + narrow(group->GetProperty(p)->GetName());
        }
        text += ";";
    }
    return text;
}

// Finds a row by name in whatever group it stands, hidden rows included, unlike Rows(). The result
// is null without a list, without such a row, or when the row holds another type than T, so T must
// match exactly: int32_t for "Opacity", bool for "Fill Interior".
template <class T>
std::shared_ptr<Property<T>> Find(const Properties& properties, const std::u16string& name) {
    const std::shared_ptr<PropertyList> list = properties.FindList(0);
    for (size_t g = 0; list != nullptr && g < list->GetGroupCount(); ++g) {
        const std::shared_ptr<PropertyGroup> group = list->GetGroup(g);
        for (size_t p = 0; p < group->GetPropertyCount(); ++p) {
            if (group->GetProperty(p)->GetName() == name)
                return std::dynamic_pointer_cast<Property<T>>(group->GetProperty(p));
        }
    }
    return nullptr;
}

// A pop-up window that only records what it was asked.
struct FakeDialog : MarkupDialog {
    // Takes null as well: a window given back to the pool is detached that way, and the tests read
    // `attached` to see whose note the window shows.
    void Attach(GUIMarkupAnnotation* annotation) override { attached = annotation; }
    GUIMarkupAnnotation* GetAttached() const override { return attached; }
    void Place() override { ++placements; }
    void RequestClamp() override { ++clamps; }
    void SetColor(uint32_t argb) override { color = argb; }
    void Hide() override { ++hides; }
    // Set by a test to play a window that lies outside the visible area while it is still held by
    // its comment.
    bool IsOutside() const override { return outside; }

    GUIMarkupAnnotation* attached = nullptr;
    int placements = 0;
    int clamps = 0;
    int hides = 0;
    uint32_t color = 0;
    bool outside = false;
};

TEST(GUIMarkups, EachCommentOfTheLaidOutPagesGoesToTheManagerOfItsKindOnce) {
    Session session(CommentsPdf());
    // Both pages must be laid out, otherwise the ink stroke on the second one would not be loaded
    // and Ink() would have no object to return.
    ASSERT_GE(session.view->PageViews().size(), 2u);
    EXPECT_EQ(session.notes.GetCount(), 1u);
    // The highlight and the underline share this manager, as the square and the circle share that
    // of the shapes.
    EXPECT_EQ(session.markups.GetCount(), 2u);
    EXPECT_EQ(session.stamps.GetCount(), 1u);
    EXPECT_EQ(session.inks.GetCount(), 1u);
    EXPECT_EQ(session.shapes.GetCount(), 2u);
    // Page indices count from 0, so 1 is the page the file calls 2.
    EXPECT_EQ(session.Ink()->GetPageIndex(), 1);
    // A page that comes back keeps its objects.
    session.Load();
    session.Load();
    EXPECT_EQ(session.shapes.GetCount(), 2u);
    EXPECT_EQ(session.markups.GetCount(), 2u);
    // The three mouse operations are the view's.
    for (GUIMarkupAnnotationsManager* manager : session.Managers()) {
        // The point lies inside the red square, /Rect [72 400 272 550], so -1 here does not merely
        // mean that nothing was hit.
        EXPECT_EQ(manager->OnLButtonDown(Math::Point(100, 450), 0), -1);
        EXPECT_EQ(manager->OnLButtonUp(Math::Point(100, 450), 0), -1);
        EXPECT_EQ(manager->OnMouseMove(Math::Point(100, 450), 0, false), -1);
    }
}

TEST(GUIMarkups, TheShapeToolsFindOnlyShapesOfTheirType) {
    Session session(CommentsPdf());
    const Math::Point inSquare(100, 450);
    // Type 7 matches the square and 8 the circle. The same point is tried with the wrong type and,
    // at the end, on the other page: type, place and page must all agree for a hit.
    EXPECT_EQ(session.shapes.FindAtOfType(inSquare, 0, 7), session.Square());
    EXPECT_EQ(session.shapes.FindAtOfType(inSquare, 0, 8), nullptr);
    EXPECT_EQ(session.shapes.FindAtOfType(Math::Point(400, 450), 0, 8), session.Circle());
    EXPECT_EQ(session.shapes.FindAtOfType(inSquare, 1, 7), nullptr);
}

TEST(GUIMarkups, TheCalloutTakesTheCommentsColourAtHalfAlphaOrTheNoteYellow) {
    Session session(CommentsPdf());
    EXPECT_EQ(session.Note()->GetNoteColor(), 0xB2FFC768u);
    // The file's /C [1 0 0] is FF0000 as ARGB colour, below an alpha of 7F, which is 127 of 255.
    // The note above has no /C and keeps the default with its own alpha B2.
    EXPECT_EQ(session.Square()->GetNoteColor(), 0x7FFF0000u);
    session.Note()->SetColor(0x0000FF);  // Red as a Windows colour value.
    // A Windows colour value holds red in its lowest byte, the callout's ARGB value holds it in
    // the third. 0x0000FF therefore becomes 0x7FFF0000, while GetColor() still gives back the
    // Windows form.
    EXPECT_EQ(session.Note()->GetNoteColor(), 0x7FFF0000u);
    EXPECT_EQ(session.Note()->GetColor(), 0x0000FFu);
}

TEST(GUIMarkups, OpacityIsClampedToAHundredPercentAndStoredAsAFraction) {
    Session session(CommentsPdf());
    GUISquareAnnotation& square = *session.Square();
    struct Case {
        int32_t percent;
        float stored;
        int32_t shown;
    };
    // 150 is cut to 100 and stored as 1.0, -5 is raised to 0, and 33 is stored as 0.33 and read
    // back as 33, so a value in range survives the way through the fraction.
    for (const Case c : {Case{150, 1.0f, 100}, Case{-5, 0.0f, 0}, Case{33, 0.33f, 33}}) {
        int fired = 0;
        // The connection ends with each pass of the loop, before the counter it refers to goes out
        // of scope. One signal is expected per call, also when the percentage was clamped.
        const boost::signals2::scoped_connection connection =
            square.opacityChanged.connect([&fired] { ++fired; });
        square.SetOpacity(c.percent);
        EXPECT_FLOAT_EQ(square.GetMarkupAnnotation()->GetOpacity(), c.stored) << c.percent;
        EXPECT_EQ(square.GetOpacity(), c.shown) << c.percent;
        EXPECT_EQ(fired, 1);
    }
}

TEST(GUIMarkups, TheCalloutAnchorIsTheNearestCornerOrMidpointAndACirclesNeverACorner) {
    Session session(CommentsPdf());
    const GUISquareAnnotation& square = *session.Square();
    const GUISquareAnnotation& circle = *session.Circle();
    const POINT a1{100, 100}, a2{200, 160};
    // Ties keep the earlier candidate: a square box seen along its diagonal from a circle's
    // pop-up is as near to its right midpoint as to its bottom one.
    const POINT tie = circle.GetCalloutAnchor({100, 100}, {160, 160}, {190, 190}, {210, 210});
    // From the centre of the pop-up, (200, 200), the right midpoint (160, 130) is 40 and 70 away
    // and the bottom midpoint (130, 160) is 70 and 40: 6500 squared for both. The right one wins
    // because it comes earlier among the candidates.
    EXPECT_EQ(tie.x, 160);
    EXPECT_EQ(tie.y, 130);
    struct Case {
        POINT q1, q2;
        POINT square, circle;
    };
    // Hand-computed: pop-ups far to the right below, straight right, and far above left.
    for (const Case c : {Case{{400, 300}, {500, 400}, {200, 160}, {200, 130}},
                         Case{{400, 110}, {500, 150}, {200, 130}, {200, 130}},
                         Case{{-200, -300}, {-100, -200}, {100, 100}, {100, 130}}}) {
        // The third case, traced from the pop-up's centre (-150, -250): the corner (100, 100) is
        // nearest for the square. The circle has no corners to offer, and its left midpoint (100,
        // 130), at 250² + 380² = 206900, beats the top one (150, 100), at 300² + 350² = 212500.
        const POINT s = square.GetCalloutAnchor(a1, a2, c.q1, c.q2);
        const POINT o = circle.GetCalloutAnchor(a1, a2, c.q1, c.q2);
        EXPECT_EQ(s.x, c.square.x);
        EXPECT_EQ(s.y, c.square.y);
        EXPECT_EQ(o.x, c.circle.x);
        EXPECT_EQ(o.y, c.circle.y);
    }
    // A note's callout starts at its centre, wherever its pop-up lies.
    const POINT centre = session.Note()->GetCalloutAnchor(a1, a2, {400, 300}, {500, 400});
    // The middle of 100 to 200 and of 100 to 160. The pop-up handed in has no influence on it.
    EXPECT_EQ(centre.x, 150);
    EXPECT_EQ(centre.y, 130);
}

TEST(GUIMarkups, BeyondThePopupsFarCornerTheCalloutsBaseIsANearSide) {
    // Pop-up (100, 100) to (200, 160); anchors to its right and below it on the screen.
    const POINT q1{100, 100}, q2{200, 160};
    // One anchor lies diagonally off the lower right corner, one mostly below it and one mostly to
    // its right. Either near side is accepted as the base, but not the top or the left side, which
    // would draw the callout across the pop-up.
    for (const POINT g : {POINT{300, 200}, POINT{210, 400}, POINT{600, 170}}) {
        const std::array<POINT, 3> t = GUIMarkupAnnotation::CalloutTriangle(g, q1, q2);
        EXPECT_EQ(t[0].x, g.x);
        EXPECT_EQ(t[0].y, g.y);
        // Element 0 is the apex; 1 and 2 are the ends of the base. The bottom side is expected
        // from left to right, the right side from top to bottom, so a change in the order of the
        // corners fails here as well.
        const bool y2 = t[1].x == 100 && t[1].y == 160 && t[2].x == 200 && t[2].y == 160;
        const bool x2 = t[1].x == 200 && t[1].y == 100 && t[2].x == 200 && t[2].y == 160;
        EXPECT_TRUE(y2 || x2) << g.x << " " << g.y;
    }
    // Straight to the left the near side X1 subtends the largest angle.
    const std::array<POINT, 3> left = GUIMarkupAnnotation::CalloutTriangle({0, 130}, q1, q2);
    // Seen from (0, 130), the left side is 100 away and 60 high, an angle of about 33 degrees. The
    // right side, 200 away, gives about 17. The base runs from the bottom corner up to the top
    // one.
    EXPECT_EQ(left[1].x, 100);
    EXPECT_EQ(left[1].y, 160);
    EXPECT_EQ(left[2].x, 100);
    EXPECT_EQ(left[2].y, 100);
}

TEST(GUIMarkups, ANoteWithoutItsPageViewDocumentOrPageCannotBeMade) {
    Session session(CommentsPdf());
    const std::shared_ptr<Core::MarkupAnnotation> engine = session.Note()->GetMarkupAnnotation();
    // Tries to build a note and returns the first line of the error, as what() may carry more
    // after a line break; without a line break the whole text is returned. A note that can be
    // built gives "no exception", which matches none of the expected messages.
    const auto message = [&](std::shared_ptr<PageView> pageView, BaseDocumentView* view) {
        try {
            GUITextAnnotation note(engine, std::move(pageView), view);
        } catch (const Core::CAnnotations_Exception& error) {
            // The three failures share this code, so it is the message that tells them apart.
            EXPECT_EQ(error.GetCode(), 60);
            const std::string text = error.what();
            return text.substr(0, text.find('\n'));
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message(nullptr, session.view.get()), "Page view is missing");
    EXPECT_EQ(message(session.view->PageViews().at(0), nullptr), "Doc is missing");
    // The document has two pages, so a page view for page 7 is a valid object that leads to no
    // page.
    EXPECT_EQ(message(std::make_shared<PageInfo>(7, Math::Rectangle()), session.view.get()),
              "Page is missing");
}

TEST(GUIMarkups, ANewCommentIsAddedOnlyWhenItsObjectCanBeMadeAndThenAsOneMarkedStep) {
    Session session(CommentsPdf());
    Core::Page& page = session.Page(0);
    // Both sides are counted, the engine's list of the page and the manager's objects: a refused
    // comment must appear in neither, or the file would gain a comment the view cannot show.
    const size_t markups = page.GetAnnotationsManager().GetMarkups().size();
    const size_t notes = session.notes.GetCount();
    // Makes a fresh engine note on each call, so a refused attempt leaves nothing behind in the
    // next one. The rectangle is left, top, right, bottom in page space, where y grows upwards: 18
    // by 18 points.
    const auto newNote = [&] {
        return std::make_shared<Core::TextAnnotation>(
            Math::Rectangle(300.0f, 300.0f, 318.0f, 282.0f), "", "", Core::PDFDate(), "",
            session.Engine().GetRepository(), session.Engine().GetPredefinedAppStreams());
    };
    // A note whose page view names no page of the document cannot be shown: nothing is added.
    EXPECT_EQ(session.notes.AddNew(newNote(), page,
                                   std::make_shared<PageInfo>(7, Math::Rectangle()), *session.view),
              nullptr);
    EXPECT_EQ(page.GetAnnotationsManager().GetMarkups().size(), markups);
    EXPECT_EQ(session.notes.GetCount(), notes);
    EXPECT_EQ(session.Steps(), 0u);
    // Another manager's type is refused the same way.
    EXPECT_EQ(
        session.stamps.AddNew(newNote(), page, session.view->PageViews().at(0), *session.view),
        nullptr);
    EXPECT_EQ(session.Steps(), 0u);

    // Made: appended to the page, marked new, active, and one undo step that deletes it.
    const std::shared_ptr<Core::TextAnnotation> note = newNote();
    // `note` is kept beside the object the manager returns, so that the engine's side can still be
    // asked after the undo.
    GUIMarkupAnnotation* added =
        session.notes.AddNew(note, page, session.view->PageViews().at(0), *session.view);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->IsNew());
    EXPECT_FALSE(session.Note()->IsNew()) << "a note read from the file";
    EXPECT_TRUE(added->IsViewActive());
    EXPECT_EQ(page.GetAnnotationsManager().GetMarkups().size(), markups + 1);
    EXPECT_EQ(session.notes.GetCount(), notes + 1);
    EXPECT_EQ(session.Steps(), 1u);
    // Undoing the addition marks the annotation as deleted; the engine object itself lives on.
    session.Engine().GetUndoHistory().Undo(session.Engine());
    EXPECT_TRUE(note->IsDeleted());
}

TEST(GUIMarkups, ADeactivatedViewLeavesEveryObjectInactiveAndDrawsNoCallout) {
    Session session(CommentsPdf());
    for (GUIMarkupAnnotationsManager* manager : session.Managers()) {
        // The manager passes the state on to its objects, and it is the object's own flag that
        // decides whether a callout is drawn.
        manager->SetViewActive(false);
        for (const auto& object : manager->GetObjects())
            EXPECT_FALSE(dynamic_cast<GUIMarkupAnnotation&>(*object).IsViewActive());
    }
    // Only the shapes are switched on again, as each manager reaches just the objects it holds.
    session.shapes.SetViewActive(true);
    EXPECT_TRUE(session.Square()->IsViewActive());
}

TEST(GUIMarkups, TogglingThePopupTwiceLeavesTwoUndoStepsAndTheWindowBackInThePool) {
    Session session(CommentsPdf());
    GUISquareAnnotation& square = *session.Square();
    const std::shared_ptr<Core::PopupAnnotation> popup = square.GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->IsOpen());
    // Without a pool of windows a closed note stays closed and nothing is recorded.
    size_t steps = session.Steps();
    // The toggle needs a window to open into. Without one the open flag must not stay set, and an
    // undo step would promise a change that did not take place.
    square.TogglePopup();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(session.Steps(), steps);

    std::vector<std::shared_ptr<FakeDialog>> made;
    // The store calls this factory when it has no free window. The vector keeps each window made,
    // so that the test can count them and look at what they were asked.
    auto store = std::make_shared<MarkupDialogsStore>([&made] {
        made.push_back(std::make_shared<FakeDialog>());
        return made.back();
    });
    // The object stores the address of this shared_ptr and not a copy of it, so the variable
    // itself must stay in place for as long as the object reaches for windows.
    square.SetDialogPool(&store);
    square.TogglePopup();
    EXPECT_TRUE(popup->IsOpen());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->attached, &square);
    // Opening by hand asks the window to keep within the visible area.
    EXPECT_EQ(made[0]->clamps, 1);
    EXPECT_TRUE(square.HasWindow());
    square.TogglePopup();
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(square.HasWindow());
    EXPECT_EQ(made[0]->attached, nullptr);
    // Opening and closing are separate steps, one each.
    EXPECT_EQ(session.Steps(), steps + 2);
    // Undo opens it again; the next window comes from the pool.
    session.Engine().GetUndoHistory().Undo(session.Engine());
    // Undo restores the open flag but takes no window: the circle's toggle below receives the very
    // window the square gave back, and the store still counts one.
    EXPECT_TRUE(popup->IsOpen());
    session.Circle()->SetDialogPool(&store);
    session.Circle()->TogglePopup();
    EXPECT_EQ(store->GetCount(), 1u);
    EXPECT_EQ(made[0]->attached, session.Circle());
}

// The pixels of an 800 x 600 white picture that the square's callout covers.
size_t CalloutPixels(GUISquareAnnotation& square) {
    Graphics::CairoImage image(800, 600, Graphics::kImageFormatArgb32);
    Graphics::CairoSurface surface(image);
    surface.Clear(0xFFFFFFFFu);
    square.DrawPopupCallout(surface);
    size_t covered = 0;
    // ReadStraightRow gets a bare pointer, so the buffer must hold the full width of the image,
    // 800 pixels.
    std::vector<uint32_t> row(800);
    for (uint32_t y = 0; y < 600; ++y) {
        image.GetBitmap()->ReadStraightRow(y, row.data());
        // Compares the colour without its alpha byte. The square's callout 7FFF0000 over white
        // gives about (255, 128, 128), so even a translucent pixel differs from the background and
        // counts.
        for (uint32_t pixel : row)
            covered += (pixel & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
    }
    return covered;
}

TEST(GUIMarkups, OnlyTheSelectedCommentOfTheActiveViewWithItsNoteOpenDrawsACallout) {
    Session session(CommentsPdf());
    GUISquareAnnotation& square = *session.Square();
    auto dialog = std::make_shared<FakeDialog>();
    // Hands out the same window each time, which is enough here because a single comment has its
    // note open.
    auto store = std::make_shared<MarkupDialogsStore>([dialog] { return dialog; });
    square.SetDialogPool(&store);
    // The note beside the square, to its right.
    square.GetPopup()->SetRect(Math::Rectangle(320, 560, 500, 440));
    square.TogglePopup();
    ASSERT_TRUE(square.HasWindow());
    // The last condition for a callout: the window is held, the note is open, and now the comment
    // is selected in an active view.
    square.SetSelected(true);
    EXPECT_GT(CalloutPixels(square), 100u);
    // From here on one condition at a time is switched off and put back before the next, so that
    // the zero can come from that condition alone.
    square.SetViewActive(false);
    EXPECT_EQ(CalloutPixels(square), 0u);
    square.SetViewActive(true);
    square.SetSelected(false);
    EXPECT_EQ(CalloutPixels(square), 0u);
    square.SetSelected(true);
    // The window is still held and the note still open; it merely lies out of sight, and a callout
    // would point at nothing visible.
    dialog->outside = true;
    EXPECT_EQ(CalloutPixels(square), 0u);
    dialog->outside = false;
    square.TogglePopup();
    EXPECT_EQ(CalloutPixels(square), 0u);
}

TEST(GUIMarkups, APopupSavedOpenShowsItsWindowWhenItsPageIsPlacedWithoutAnUndoStep) {
    Session session(CommentsPdf());
    GUISquareAnnotation& square = *session.Square();
    // Set directly on the engine's pop-up, as a file saved with an open note would have it.
    // TogglePopup() would record an undo step and spoil the comparison below.
    square.GetPopup()->SetOpen(true);
    auto dialog = std::make_shared<FakeDialog>();
    auto store = std::make_shared<MarkupDialogsStore>([dialog] { return dialog; });
    square.SetDialogPool(&store);
    const size_t steps = session.Steps();
    // Placing the page is what brings the window up. Merely showing a saved state is no edit, so
    // the number of steps must not move.
    square.SetPageView(session.view->PageViews().at(0));
    EXPECT_TRUE(square.HasWindow());
    EXPECT_EQ(dialog->attached, &square);
    EXPECT_EQ(session.Steps(), steps);
    // Placed again with the page; deleting gives the window back.
    square.SetPageView(session.view->PageViews().at(0));
    // One placement when the window was taken and one now, when the held window follows its page.
    // No second window is asked for.
    EXPECT_EQ(dialog->placements, 2);
    // Deleting has to detach the window, or the pool would keep one that points to a comment no
    // longer shown.
    EXPECT_TRUE(square.Delete());
    EXPECT_FALSE(square.HasWindow());
    EXPECT_EQ(dialog->attached, nullptr);
    EXPECT_TRUE(square.IsDeleted());
}

TEST(GUIMarkups, NotesAndTextMarkupsPublishNothingAndTheOthersTheirRows) {
    Session session(CommentsPdf());
    // These two kinds publish a set without any list, which is not the same as a null set:
    // GetProperties() can still be dereferenced.
    EXPECT_EQ(session.Note()->GetProperties()->GetListCount(), 0u);
    EXPECT_EQ(
        session.Object<GUITextMarkupAnnotation>(session.markups)->GetProperties()->GetListCount(),
        0u);
    EXPECT_EQ(Rows(*session.Ink()->GetProperties()),
              "Type: Type;Info: Author Subject;Appearance: Opacity Color Line Width;"
              "Modify: Created;");
    EXPECT_EQ(Rows(*session.Square()->GetProperties()),
              "Type: Type;Info: Author Subject;Appearance: Opacity Color Fill Interior Border "
              "Style Border Width;Modify: Created;");
    // The circle is filled: its interior colour shows.
    EXPECT_EQ(Rows(*session.Circle()->GetProperties()),
              "Type: Type;Info: Author Subject;Appearance: Opacity Color Fill Interior Interior "
              "Color Border Style Border Width;Modify: Created;");
    // A standard stamp adds Group and Subtype to the Type group. Its caption and font rows stay
    // hidden until it becomes dynamic.
    EXPECT_EQ(Rows(*session.Stamp()->GetProperties()),
              "Type: Type Group Subtype;Info: Author Subject;Appearance: Opacity Color;"
              "Modify: Created;");
    const std::shared_ptr<Properties> square = session.Square()->GetProperties();
    EXPECT_EQ(Find<std::u16string>(*square, u"Type")->GetValue(), u"Square");
    EXPECT_EQ(Find<std::u16string>(*session.Circle()->GetProperties(), u"Type")->GetValue(),
              u"Circle");
    EXPECT_EQ(Find<std::u16string>(*session.Stamp()->GetProperties(), u"Type")->GetValue(),
              u"Stamp");
    EXPECT_EQ(Find<std::u16string>(*square, u"Subject")->GetValue(), u"Box");
    EXPECT_FALSE(Find<int32_t>(*square, u"Opacity")->IsReadOnly());
    // The creation date is shown for information; the opacity above can be edited.
    EXPECT_TRUE(Find<std::u16string>(*square, u"Created")->IsReadOnly());
}

TEST(GUIMarkups, CreatedReadsDayMonthYearAndNowWithoutADate) {
    Session session(CommentsPdf());
    const std::shared_ptr<Core::MarkupAnnotation> square = session.Square()->GetMarkupAnnotation();
    Core::PDFDate date;
    date.Parse("D:20240307090503");
    // The expected text keeps the leading zeros of day, month and time: 2024-03-07 09:05:03 reads
    // 07.03.2024 09:05:03.
    square->SetCreationDate(std::make_shared<Core::PDFDate>(date));
    EXPECT_EQ(session.Square()->GetCreationDateText(), u"07.03.2024 09:05:03");
    square->SetCreationDate(nullptr);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::u16string text = session.Square()->GetCreationDateText();
    ASSERT_EQ(text.size(), 19u);
    // Ten characters of date, a space and eight of time make 19, and the year stands at positions
    // 6 to 9. The year alone is compared, because the seconds may move on between the two readings
    // of the clock.
    EXPECT_EQ(std::stoi(std::string(text.begin() + 6, text.begin() + 10)), local.tm_year + 1900);
    // The current time is a stand-by for display: asking for the text must not write a date into
    // the annotation.
    EXPECT_EQ(square->GetCreationDate(), nullptr);
}

TEST(GUIMarkups, AuthorsAreTextStringsReadAndWrittenAsSuch) {
    Session session(CommentsPdf());
    GUITextAnnotation& note = *session.Note();
    // The file holds this author as UTF-16BE with the leading FEFF, and the highlight's below as
    // plain PDFDocEncoding. Both must come out as the same kind of string.
    EXPECT_EQ(note.GetAuthor(), u"Тест");
    EXPECT_EQ(session.Object<GUITextMarkupAnnotation>(session.markups)->GetAuthor(), u"Ann");
    // Neither the Cyrillic letters nor the omega exist in PDFDocEncoding, so the text has to be
    // written as UTF-16BE to survive the save.
    note.SetAuthor(u"Команда Ω");
    session.Square()->SetSubject(u"Коробка");
    const fs::path saved = session.scratch / "authors.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    const std::string listed = session.Annotations(saved, "/T /Subj");
    // qpdf's JSON marks a text string with "u:" and gives it in UTF-8, so a match shows that the
    // saved bytes decode to the intended characters.
    EXPECT_NE(listed.find("/Text /T=\"u:Команда Ω\""), std::string::npos) << listed;
    // The square had no author in the file, and setting its subject must not add one.
    EXPECT_NE(listed.find("/Square /T=null /Subj=\"u:Коробка\""), std::string::npos) << listed;
}

TEST(GUIMarkups, AShapeFilledBlueWithAWidthOfTenAndHalfOpacityIsSavedSo) {
    Session session(CommentsPdf());
    GUISquareAnnotation& square = *session.Square();
    const std::shared_ptr<Properties> properties = square.GetProperties();
    // The changes go through the rows of the properties pane and not through the object's setters,
    // so the link from row to annotation is tested too.
    Find<bool>(*properties, u"Fill Interior")->SetValue(true);
    Find<int32_t>(*properties, u"Border Width")->SetValue(25);
    Find<int32_t>(*properties, u"Opacity")->SetValue(50);
    // 16711680 is 0xFF0000, which as a Windows colour value is blue. The saved /IC below is the
    // same colour as [0 0 1].
    EXPECT_EQ(square.GetInteriorColor(), 16711680u);
    // 25 was asked for; the width stops at 10.
    EXPECT_EQ(square.GetBorderWidth(), 10);
    const fs::path saved = session.scratch / "filled.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    EXPECT_EQ(CodecInterop::RunTool(session.scratch, {"qpdf", "--check", saved.string()}).exitCode,
              0);
    const std::string listed = session.Annotations(saved, "/IC /BS /CA");
    EXPECT_NE(listed.find(
                  "/Square /IC=[0.0, 0.0, 1.0] /BS={\"/D\": [3.0], \"/S\": \"/S\", \"/W\": 10.0}"),
              std::string::npos)
        << listed;
    EXPECT_NE(listed.find("/CA=0.5"), std::string::npos) << listed;
    // pdftoppm paints the square's inside blue.
    const CodecInterop::ToolResult raster = CodecInterop::RunTool(
        session.scratch, {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-x", "150", "-y", "300",
                          "-W", "1", "-H", "1", saved.string()});
    ASSERT_EQ(raster.exitCode, 0);
    // P6 header then one pixel: blue (pdftoppm may leave the opacity aside).
    const std::string& ppm = raster.out;
    ASSERT_GE(ppm.size(), 3u);
    // With a crop of one pixel, the last three bytes are its red, green and blue, whatever the
    // length of the header.
    const auto pixel = ppm.substr(ppm.size() - 3);
    EXPECT_EQ(pixel[0], pixel[1]);
    // Pure blue over white gives red and green near 128 at half opacity and 0 when the opacity is
    // left aside. The limit of 135 admits both and still rules out an unfilled, white square.
    EXPECT_LE(static_cast<uint8_t>(pixel[0]), 135);
    EXPECT_GE(static_cast<uint8_t>(pixel[2]), 250);
}

TEST(GUIMarkups, FillInteriorAlwaysFillsBlueAndInteriorColoursAreWindowsValues) {
    Session session(CommentsPdf());
    GUISquareAnnotation& circle = *session.Circle();
    EXPECT_TRUE(circle.IsFillInterior());
    EXPECT_EQ(circle.GetInteriorColor(), 255u);  // The file's red.
    circle.SetFillInterior(false);
    // Switching the fill off removes the colour altogether. The file's red is therefore gone, and
    // switching it on again starts from blue.
    EXPECT_EQ(circle.GetSquareAnnotation()->GetInteriorColor(), nullptr);
    EXPECT_TRUE(circle.IsInteriorColorPropertyHidden());
    circle.SetFillInterior(true);
    EXPECT_EQ(circle.GetInteriorColor(), 16711680u);
    // A colour of the Interior Color row leaves the choice as it is.
    circle.SetInteriorColor(0x00FF00);
    // The mask drops the alpha byte. Green has the same value, 0x00FF00, in Windows and in RGB
    // order, so no swap shows in this comparison.
    EXPECT_EQ(circle.GetSquareAnnotation()->GetInteriorColor()->ToRGB(0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_TRUE(circle.IsFillInterior());
}

TEST(GUIMarkups, BorderWidthStopsAtTenAndAStyleKeepsTheWidth) {
    Session session(CommentsPdf());
    GUISquareAnnotation& square = *session.Square();
    EXPECT_EQ(square.GetBorderWidth(), 3);
    auto dashed = std::make_shared<Core::BorderStyle>(7.0f);
    dashed->SetStyle(Core::BorderStyle::Dashed);
    dashed->SetDashArray({4.0f, 2.0f});
    // The new style brings a width of 7, but the annotation keeps its own 3 and takes over the
    // style and the dashes.
    square.SetBorderStyle(dashed);
    EXPECT_EQ(square.GetBorderWidth(), 3);
    EXPECT_EQ(square.GetBorderStyle()->GetStyle(), Core::BorderStyle::Dashed);
    EXPECT_EQ(square.GetBorderStyle()->GetDashArray(), (std::vector<float>{4.0f, 2.0f}));
    square.SetBorderWidth(25);
    EXPECT_EQ(square.GetBorderWidth(), 10);
    // A shape without a style gets the default one, dash [3], when its width is first set.
    square.GetSquareAnnotation()->SetBorderStyle(nullptr);
    // Without a border style the width reads as 1.
    EXPECT_EQ(square.GetBorderWidth(), 1);
    square.SetBorderWidth(4);
    ASSERT_NE(square.GetBorderStyle(), nullptr);
    EXPECT_EQ(square.GetBorderStyle()->GetStyle(), Core::BorderStyle::Solid);
    EXPECT_EQ(square.GetBorderStyle()->GetDashArray(), (std::vector<float>{3.0f}));
    EXPECT_EQ(square.GetBorderWidth(), 4);
}

TEST(GUIMarkups, InkLineWidthIsCappedAtTenWithoutAFloorAndShownTruncated) {
    Session session(CommentsPdf());
    GUIInkAnnotation& ink = *session.Ink();
    EXPECT_EQ(ink.GetLineWidth(), 2);  // 2.9 in the file.
    ink.SetLineWidth(25);
    // The engine's value is checked here and not GetLineWidth(), which truncates and would hide a
    // fraction.
    EXPECT_EQ(ink.GetInkAnnotation()->GetLineWidth(), 10.0f);
    ink.SetLineWidth(0);
    // Zero is stored as it is, not raised to 1.
    EXPECT_EQ(ink.GetInkAnnotation()->GetLineWidth(), 0.0f);
    EXPECT_EQ(ink.GetTypeText(), u"Ink");
}

TEST(GUIMarkups, StampGroupsSubtypesAndTheDynamicRows) {
    Session session(CommentsPdf());
    GUIStampAnnotation& stamp = *session.Stamp();
    // The group numbers used below: 0 is standard, 1 custom and 2 dynamic. The file's Approved
    // stamp is a standard one.
    EXPECT_EQ(stamp.GetGroup().value, 0);
    EXPECT_EQ(stamp.GetGroup().choices.at(2), u"Dynamic");
    EXPECT_EQ(stamp.GetSubtype().choices.size(), 18u);
    EXPECT_EQ(stamp.GetSubtype().choices.at(17), u"Void");
    // The getter returns the choices together with the current value as a copy. A change is made
    // on the copy, which is then handed back; without the setter nothing happens.
    EnumList subtype = stamp.GetSubtype();
    subtype.value = 12;
    stamp.SetSubtype(subtype);
    EXPECT_EQ(stamp.GetStampAnnotation()->GetStandardIndex(), 12);
    EXPECT_EQ(stamp.GetSubtype().value, 12);

    EnumList group = stamp.GetGroup();
    group.value = 2;
    int groupSignals = 0;
    const boost::signals2::scoped_connection connection =
        stamp.groupChanged.connect([&groupSignals] { ++groupSignals; });
    stamp.SetGroup(group);
    EXPECT_TRUE(stamp.IsDynamic());
    EXPECT_EQ(groupSignals, 1);
    // A dynamic stamp swaps its rows: Subtype goes, while Caption and the Font group appear.
    EXPECT_EQ(Rows(*stamp.GetProperties()),
              "Type: Type Group;Info: Author Subject;Appearance: Opacity Color Caption;"
              "Modify: Created;Font: Font Font Size Font Modifier;");
    // A subtype on a dynamic stamp changes nothing, not even the picture.
    const int invalidations = session.view->invalidations;
    // `subtype` still holds the 12 chosen above. A repaint would raise the view's counter, so an
    // equal count shows that the call stopped before it changed anything.
    stamp.SetSubtype(subtype);
    EXPECT_EQ(session.view->invalidations, invalidations);
    stamp.SetFontSize(NumberWithAuto{5000});
    // 5000 is cut to the upper limit of 1638.
    EXPECT_EQ(stamp.GetFontSize().number, 1638);
    stamp.SetFontSize(NumberWithAuto{0});
    EXPECT_EQ(stamp.GetStampAnnotation()->GetFontSize(), 0.0f);

    group.value = 0;
    stamp.SetGroup(group);
    EXPECT_EQ(stamp.GetStampAnnotation()->GetKind(), Core::StampAnnotation::kStandard);
    // The earlier choice of 12 is not remembered: a stamp that returns to the standard group
    // starts again at 0, Approved.
    EXPECT_EQ(stamp.GetSubtype().value, 0);
    EXPECT_EQ(stamp.GetSubtype().choices.at(0), u"Approved");
    // Without a stamps gallery a custom stamp lists nothing.
    group.value = 1;
    stamp.SetGroup(group);
    EXPECT_TRUE(stamp.GetSubtype().choices.empty());
}

TEST(GUIMarkups, AStampFontTheRepositoryDoesNotListLeavesTheFontAsItWas) {
    Session session(CommentsPdf());
    GUIStampAnnotation& stamp = *session.Stamp();
    EnumList group = stamp.GetGroup();
    group.value = 2;
    stamp.SetGroup(group);
    // Kept to compare identity: the stamp must still hold the same font object, not an equal one
    // made anew.
    const auto font = stamp.GetStampAnnotation()->GetFont();
    int fired = 0;
    const boost::signals2::scoped_connection connection =
        stamp.fontChanged.connect([&fired] { ++fired; });
    FontList unknown = stamp.GetFontList();
    unknown.selected = u"No Such Family At All";
    stamp.SetFontList(unknown);
    EXPECT_EQ(stamp.GetStampAnnotation()->GetFont(), font);
    // Listeners are told of real changes only, so a refused font fires nothing.
    EXPECT_EQ(fired, 0);
}

// The pixels of the page region (points from the top left at 72 dpi) that pdftoppm paints
// darker than light grey.
size_t DarkPixels(Session& session, const fs::path& file, int x, int y, int w, int h) {
    // At 72 dpi one pixel is one point, so the region can be given in page units. -gray yields one
    // byte per pixel.
    const CodecInterop::ToolResult raster = CodecInterop::RunTool(
        session.scratch,
        {"pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-gray", "-x", std::to_string(x), "-y",
         std::to_string(y), "-W", std::to_string(w), "-H", std::to_string(h), file.string()});
    EXPECT_EQ(raster.exitCode, 0);
    const std::string& pgm = raster.out;
    size_t dark = 0;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    // The pixels are the last w * h bytes, which skips the header without parsing it. Output
    // shorter than that is read from its start, so the subtraction cannot wrap. The cast to
    // uint8_t matters where char is signed: white, 255, would otherwise be -1 and count as dark.
    for (size_t i = pgm.size() >= pixels ? pgm.size() - pixels : 0; i < pgm.size(); ++i)
        dark += static_cast<uint8_t>(pgm[i]) < 160 ? 1 : 0;
    return dark;
}

TEST(GUIMarkups, ADynamicStampIsSavedWithItsCaptionDrawn) {
    Session session(CommentsPdf());
    GUIStampAnnotation& stamp = *session.Stamp();
    EnumList group = stamp.GetGroup();
    group.value = 2;
    stamp.SetGroup(group);
    // The same stamp is saved with an empty caption first, so frame and background appear in both
    // pictures and the difference is the caption.
    stamp.SetCaption(u"");
    const fs::path empty = session.scratch / "empty.pdf";
    ASSERT_TRUE(session.controller->Save(empty, true));
    stamp.SetCaption(u"PAID");
    EXPECT_EQ(stamp.GetCaption(), u"PAID");
    const fs::path paid = session.scratch / "paid.pdf";
    ASSERT_TRUE(session.controller->Save(paid, true));
    Math::Rectangle r = stamp.GetRect();
    r.Normalize();
    // Page space counts from the bottom and pdftoppm from the top, hence the turn within the
    // page's height of 792 points. A stamp at the file's /Rect [320 600 520 660] gives x 320, y
    // 132, width 200 and height 60. Normalize() above makes sure that width and height are
    // positive.
    const int x = static_cast<int>(r.left), y = static_cast<int>(792 - r.top);
    const int w = static_cast<int>(r.right - r.left), h = static_cast<int>(r.top - r.bottom);
    const size_t without = DarkPixels(session, empty, x, y, w, h);
    const size_t with = DarkPixels(session, paid, x, y, w, h);
    EXPECT_GT(with, without + 100) << without << " " << with;
}

TEST(GUIMarkups, ADeletedCommentIsGoneFromTheSavedFile) {
    Session session(CommentsPdf());
    ASSERT_TRUE(session.shapes.DeleteAnnotation(session.Circle()));
    // The point lies inside the circle, so the manager must pass over the deleted comment before
    // anything is saved.
    EXPECT_EQ(session.shapes.FindAt(Math::Point(400, 450), 0), nullptr);
    const fs::path saved = session.scratch / "deleted.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    const std::string listed = session.Annotations(saved, "/Rect");
    EXPECT_EQ(listed.find("/Circle"), std::string::npos) << listed;
    // The neighbour in the same manager stays, so the deletion took out one comment and not the
    // kind.
    EXPECT_NE(listed.find("/Square"), std::string::npos) << listed;
}

TEST(MarkupDialogPools, ABusyWindowIsNeverHandedOutAndAReleasedOneComesBackFirst) {
    std::vector<std::shared_ptr<FakeDialog>> made;
    MarkupDialogPool pool([&made] {
        made.push_back(std::make_shared<FakeDialog>());
        return made.back();
    });
    // An empty pool makes its first window on request.
    EXPECT_EQ(pool.GetCount(), 0u);
    const std::shared_ptr<MarkupDialogSlot> first = pool.Acquire();
    ASSERT_EQ(made.size(), 1u);
    // Acquire() hands out a slot that is still marked free. The caller has to mark it busy, as the
    // next line does, or the next call could return the same slot.
    EXPECT_TRUE(first->isFree);
    first->isFree = false;
    const std::shared_ptr<MarkupDialogSlot> second = pool.Acquire();
    second->isFree = false;
    EXPECT_NE(first->dialog, second->dialog);
    EXPECT_EQ(pool.GetCount(), 2u);
    // A made-up address that is only stored and compared with null, never followed. It lets the
    // test see that Release() detaches the window.
    made[0]->attached = reinterpret_cast<GUIMarkupAnnotation*>(0x10);
    MarkupDialogPool::Release(*first);
    EXPECT_EQ(made[0]->attached, nullptr);
    const std::shared_ptr<MarkupDialogSlot> third = pool.Acquire();
    // The freed slot is used again before a new window is made, so the count stays at two.
    EXPECT_EQ(third, first);
    EXPECT_EQ(third->dialog, made[0]);
    EXPECT_EQ(pool.GetCount(), 2u);
}

TEST(MarkupDialogPools, TypingInSomeoneElsesNoteMakesTheUserItsAuthorAsOfNow) {
    Session session(CommentsPdf());
    GUITextAnnotation& note = *session.Note();
    const std::shared_ptr<Core::MarkupAnnotation> markup = note.GetMarkupAnnotation();
    ASSERT_EQ(note.GetAuthor(), u"Тест");
    // The same text with other line ends is no edit.
    markup->SetContents(u"one\rtwo");
    // Cleared after the contents were set, so that a flag found below can come from SetNoteText()
    // alone.
    markup->SetModified(false);
    note.SetNoteText(u"one\ntwo");
    // The stored text keeps its own line end: the comparison ignores the difference and does not
    // rewrite it.
    EXPECT_EQ(markup->GetContents(), u"one\rtwo");
    EXPECT_EQ(note.GetAuthor(), u"Тест");
    EXPECT_FALSE(markup->IsModified());

    const Core::PDFDate before;
    note.SetNoteText(u"hello");
    EXPECT_EQ(markup->GetContents(), u"hello");
    // The author read from the file gives way to the user who typed, together with the
    // modification date.
    EXPECT_EQ(note.GetAuthor(), SystemHelpers::GetCurrentUserName());
    ASSERT_NE(markup->GetModificationDate(), nullptr);
    EXPECT_EQ(markup->GetModificationDate()->GetYear(), before.GetYear());
    EXPECT_EQ(markup->GetModificationDate()->GetDay(), before.GetDay());
    EXPECT_TRUE(session.Page(0).IsModified());
    // No undo step: the text's undo is the window's own.
    const size_t steps = session.Steps();
    note.SetNoteText(u"hello again");
    EXPECT_EQ(session.Steps(), steps);

    const fs::path saved = session.scratch / "typed.pdf";
    ASSERT_TRUE(session.controller->Save(saved, true));
    const std::string listed = session.Annotations(saved, "/Contents");
    EXPECT_NE(listed.find("/Text /Contents=\"u:hello again\""), std::string::npos) << listed;
}

TEST(MarkupDialogPools, AWindowIsClampedIntoTheVisibleAreaKeepingItsSizeWhereItFits) {
    struct Case {
        RECT rect;
        RECT expected;
        bool moved;
    };
    const RECT bounds{100, 100, 500, 400};
    const Case cases[] = {
        {{150, 150, 250, 250}, {150, 150, 250, 250}, false},
        // Edges on the bounds count as inside.
        {{100, 100, 500, 400}, {100, 100, 500, 400}, false},
        {{50, 150, 150, 250}, {100, 150, 200, 250}, true},
        {{450, 350, 550, 450}, {400, 300, 500, 400}, true},
        {{20, 20, 80, 60}, {100, 100, 160, 140}, true},
        // Larger than the bounds: it takes their size.
        {{0, 0, 900, 800}, {100, 100, 500, 400}, true},
    };
    for (const Case& c : cases) {
        RECT rect = c.rect;
        // The return value tells whether the rectangle was changed. {450, 350, 550, 450} passes
        // the right and the lower bound by 50 each, so it shifts by 50 both ways and keeps its 100
        // by 100. {20, 20, 80, 60} lies wholly outside and moves to the nearest corner with its 60
        // by 40. 900 by 800 cannot fit into 400 by 300 and shrinks to it.
        EXPECT_EQ(MarkupDialogWindow::Clamp(rect, bounds), c.moved) << c.rect.left;
        EXPECT_EQ(rect.left, c.expected.left) << c.rect.left;
        EXPECT_EQ(rect.top, c.expected.top) << c.rect.left;
        EXPECT_EQ(rect.right, c.expected.right) << c.rect.left;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.rect.left;
    }
}

TEST(MarkupDialogPools, TheDateIsDroppedWhenTheStripHasNoRoomBesideTheAuthor) {
    // 200 - 2 * 3 - 20 = 174 pixels for both.
    EXPECT_TRUE(MarkupDialogWindow::ShowsDate(60, 113, 200, 3));
    // 60 + 113 = 173 stays below the 174 pixels available; 60 + 114 reaches them and the date is
    // dropped, so the comparison is strict.
    EXPECT_FALSE(MarkupDialogWindow::ShowsDate(60, 114, 200, 3));
    // Here 100 - 2 * 3 - 20 leaves 74 pixels, too few for a date of 90 even beside an empty
    // author.
    EXPECT_FALSE(MarkupDialogWindow::ShowsDate(0, 90, 100, 3));
}

}  // namespace
