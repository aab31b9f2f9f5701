// The one-shot tools that make a new comment where the user clicks or drags (a note, a
// rectangle, an oval), and the pencil's strokes as ink. Each new comment carries a unique
// name, the user's login name and the time it was made, and is one undoable step; the tools
// then return to the Edit tool.

#include <algorithm>
#include <cmath>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "Common/logger/logger.h"
#include "Common/strings/utf8.h"
#include "Common/system/system_helpers.h"
#include "app/actions/action_registry.h"
#include "app/document/pdf_document.h"
#include "app/layout/page_manager.h"
#include "app/layout/page_view.h"
#include "app/view/document_view.h"
#include "app/view/pencil.h"
#include "base/core_exception.h"
#include "edit_actions/annotation_actions.h"
#include "editing/undo_history.h"
#include "forms/annotations_manager.h"
#include "forms/ink_annotation.h"
#include "forms/markup_annotation.h"
#include "forms/square_annotation.h"
#include "forms/text_annotation.h"
#include "objects/pdf_date.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"

namespace {

// Refreshed after a shape or an ink drawing has been added, when the document has a change to
// save.
constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kEditModeCommand = 2308;
// Width and height of a note's rectangle, in page units.
constexpr float kNoteSize = 18.0f;
// Side of the square given to a rectangle or oval that was clicked, or dragged too small.
constexpr float kShapeSize = 100.0f;
// Above these (width and height, page units) the dragged rectangle is used.
constexpr float kSquareMinimum = 1.0f;
// Both sides must be larger than the minimum, not equal to it: a drag of exactly 20 by 50 still
// gives an oval of the default size.
constexpr float kCircleMinimum = 20.0f;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Common::Utf8::Encode(text, out);
    return out;
}

// The generator is static, so it is set up once and then reused for each name. The result is the
// usual text form of a UUID, 36 characters long.
std::string NewUniqueName() {
    static boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

// Makes a new date object on each call, so no two comments share one.
std::shared_ptr<Core::PDFDate> Now() {
    auto date = std::make_shared<Core::PDFDate>();
    date->SetNow();
    return date;
}

// The rectangle of an object placed by a click: its top-left corner at the point (page
// space, y upward).
Math::Rectangle AtTopLeft(const Math::Point& point, float width, float height) {
    // The arguments are left, top, right, bottom. With y upward the bottom is the smaller value: a
    // note of 18 placed at (50, 700) gets left 50, top 700, right 68 and bottom 682.
    return Math::Rectangle(point.x, point.y, point.x + width, point.y - height);
}

}  // namespace

// The common last step for notes, shapes and ink: it names the comment, adds it to the page and
// records the undoable action. It returns false, with nothing changed, when the document, page or
// comment is absent. It catches no exceptions itself; the creating methods call it inside their
// own try blocks.
bool DocumentView::AddNewMarkup(int32_t pageIndex,
                                const std::shared_ptr<Core::MarkupAnnotation>& markup) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || markup == nullptr)
        return false;
    Core::Page* page = document->GetPage(pageIndex);
    if (page == nullptr)
        return false;
    page->Load();
    // Name, author and date are set before the action is built and applied, so the comment is
    // complete by the time it becomes an undo step.
    markup->SetName(NewUniqueName());
    markup->SetAuthor(Utf8(SystemHelpers::GetCurrentUserName()));
    markup->SetCreationDate(Now());
    markup->SetModified(true);
    // The page's annotation manager gets the shared pointer first; the action is then built on a
    // reference to the same object.
    page->GetAnnotationsManager().AddMarkup(markup);
    auto action = std::make_unique<Core::CAdd_Annotation_Action>(true, pageIndex, *markup);
    // Applied before it is handed over, because std::move leaves the pointer empty. The history
    // receives a step that has already taken effect.
    action->Apply(*document);
    document->GetUndoHistory().Add(std::move(action));
    // The page was rendered without the comment, so that rendering is given up.
    page->ResetRendering();
    if (PDFDocument* pdf = GetPDFDocument())
        pdf->SetModifiedFlag(true);
    return true;
}

// Places a note with its top left corner at the point. The date passed to the constructor is only
// a default one; AddNewMarkup sets the creation time, the author and the name.
bool DocumentView::CreateNote(const PageView& pageView, const Math::Point& pagePoint) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    try {
        auto note = std::make_shared<Core::TextAnnotation>(
            AtTopLeft(pagePoint, kNoteSize, kNoteSize), "", "", Core::PDFDate(), "",
            document->GetRepository(), document->GetPredefinedAppStreams());
        return AddNewMarkup(pageView.PageIndex(), note);
    } catch (const Core::CCore_Exception& error) {
        // The new object is dropped without a word to the user.
        Logger::Instance().WriteLine(u"A new note was not made: " +
                                     Common::Utf8::Decode(error.what()));
        return false;
    }
}

// Rectangles and ovals are the same class: an oval is a SquareAnnotation on which MakeCircle was
// called. The four methods below only choose the rectangle and the circle flag. The Save command
// is updated only after the comment was really added.
bool DocumentView::CreateShape(const PageView& pageView, const Math::Rectangle& rectangle,
                               bool circle) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    try {
        std::shared_ptr<Core::SquareAnnotation> shape =
            Core::SquareAnnotation::CreateNew(document->GetRepository());
        if (circle)
            shape->MakeCircle();
        shape->SetRect(rectangle);
        shape->CreateDefaultPopup();
        if (!AddNewMarkup(pageView.PageIndex(), shape))
            return false;
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        return true;
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new shape was not made: " +
                                     Common::Utf8::Decode(error.what()));
        return false;
    }
}

bool DocumentView::CreateSquare(const PageView& pageView, const Math::Rectangle& rectangle) {
    return CreateShape(pageView, rectangle, false);
}

// A click has no size of its own, so the shape gets the default square, hanging down and to the
// right from the point.
bool DocumentView::CreateSquareAt(const PageView& pageView, const Math::Point& pagePoint) {
    return CreateShape(pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), false);
}

bool DocumentView::CreateCircle(const PageView& pageView, const Math::Rectangle& rectangle) {
    return CreateShape(pageView, rectangle, true);
}

bool DocumentView::CreateCircleAt(const PageView& pageView, const Math::Point& pagePoint) {
    return CreateShape(pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), true);
}

// Turns all the pencil's strokes into one ink comment, so a single undo removes the whole drawing.
// Returns false when no stroke has any points. The pencil's own strokes are only read here and
// stay in place.
bool DocumentView::CreateInkFromPencil(const PageView& pageView) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    std::vector<std::shared_ptr<Core::InkAnnotation::Stroke>> strokes;
    for (const std::shared_ptr<Pencil::Stroke>& stroke : pencil_.GetStrokes()) {
        // Null and empty strokes are left out. The others are copied into new stroke objects, so
        // the comment does not share its points with the pencil, which may go on to change its
        // own.
        if (stroke != nullptr && !stroke->empty())
            strokes.push_back(std::make_shared<Core::InkAnnotation::Stroke>(*stroke));
    }
    if (strokes.empty())
        return false;
    const Pencil::Params& params = pencil_.GetParams();
    try {
        // The pencil holds opacity as a percentage and the comment takes a fraction: 40 becomes
        // 0.4. The cast to float comes before the division.
        auto ink = std::make_shared<Core::InkAnnotation>(
            document->GetRepository(), std::move(strokes), "", params.Color, params.Width,
            static_cast<float>(params.Opacity) / 100.0f);
        if (!AddNewMarkup(pageView.PageIndex(), ink))
            return false;
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new ink drawing was not made: " +
                                     Common::Utf8::Decode(error.what()));
        return false;
    }
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    return true;
}

// Returns -1 when no note can be placed: no loaded document, no placed page under the pointer, or
// comments hidden. Otherwise it returns 0, which tells that the press was handled, not that
// CreateNote succeeded.
int32_t DocumentView::StickyNoteToolPress(const POINT& point) {
    Core::Document* document = GetEngineDocument();
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (document == nullptr || !document->IsLoaded() || !pageView || !pageView->IsPlaced() ||
        commentsHidden_)
        return -1;
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    CreateNote(*pageView, pagePoint);
    CaptureForDrag();
    Invalidate();
    return 0;
}

// Finishes a drag or a click of the rectangle and oval tools. Whatever happens, the selection band
// is dropped, the view goes back to the Edit tool and the result is -1, so each use of the tool
// makes at most one shape.
int32_t DocumentView::ShapeToolRelease(const POINT& point, bool circle) {
    ReleaseDrag();
    SIZE size;
    GetClientSize(size);
    const Math::Point client = ClientPoint(point);
    const float minimum = circle ? kCircleMinimum : kSquareMinimum;
    if (selection_) {
        // Read before End is called on the band. The shape belongs to this page, where the band
        // was started, even if the button is released over another one.
        const int32_t pageIndex = selection_->GetPageIndex();
        if (selection_->End(point, size.cx, size.cy)) {
            const std::shared_ptr<PageView> pageView = GetPageManager().PageViewOfPage(pageIndex);
            if (pageView) {
                Math::Rectangle dragged;
                selection_->GetPageRect(*pageView, dragged);
                // In page space, y upward: the band's top is the larger y.
                dragged = Math::Rectangle(
                    std::min(dragged.left, dragged.right), std::max(dragged.top, dragged.bottom),
                    std::max(dragged.left, dragged.right), std::min(dragged.top, dragged.bottom));
                Math::Point pagePoint;
                ClientToPage(pagePoint, client, *pageView);
                const float width = std::abs(dragged.right - dragged.left);
                const float height = std::abs(dragged.top - dragged.bottom);
                // Both sides must pass. A drag of 15 by 40 keeps its size as a rectangle, where
                // the minimum is 1, but as an oval it falls short of 20 in width and becomes the
                // default 100 by 100 with its corner at the release point.
                if (width > minimum && height > minimum)
                    CreateShape(*pageView, dragged, circle);
                else
                    CreateShape(*pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), circle);
                Refresh();
            }
        } else {
            // End returned false, so there is no dragged rectangle to use. The press counts as a
            // click: the page is looked up under the pointer, and a release outside any placed
            // page makes nothing.
            const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
            if (pageView && pageView->IsPlaced()) {
                Math::Point pagePoint;
                ClientToPage(pagePoint, client, *pageView);
                CreateShape(*pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), circle);
                Refresh();
            }
        }
    }
    // The band is dropped before the Edit tool is chosen, so the mode change does not find a
    // finished band still in place.
    selection_.reset();
    ActionRegistry::Instance().ExecuteAction(kEditModeCommand);
    return -1;
}
