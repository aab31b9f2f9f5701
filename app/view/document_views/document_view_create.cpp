// The one-shot tools that make a new comment where the user clicks or drags (a note, a
// rectangle, an oval, a stamp, a highlight, a link), and the pencil's strokes as ink. Each new
// comment carries a unique name, the user's login name and the time it was made, is added only
// when its on-screen object can be made, and is one undoable step; the tools then return to the
// Edit tool.

#include <algorithm>
#include <cmath>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>

#include "app/annotations/gui_link_annotation.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/command_dialogs/form_event_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/pane_views.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/stamp_info.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/pencil.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/annotation_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/system/system_helpers.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/ink_annotation.h"
#include "engine/forms/link_annotation.h"
#include "engine/forms/markup_annotation.h"
#include "engine/forms/popup_annotation.h"
#include "engine/forms/square_annotation.h"
#include "engine/forms/stamp_annotation.h"
#include "engine/forms/text_annotation.h"
#include "engine/forms/text_markup_annotation.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/syntax/objects/pdf_date.h"
#include "platform/utf8/utf8.h"

namespace {

// Each creator builds an engine annotation and then its on-screen object. Notes, shapes, ink,
// stamps and highlights share AddNewMarkup for the second half, while CreateLink does its own
// because a link has its own manager, frame and action editor. On mouse release the tools for
// shapes, stamps and links read the rubber band in selection_ through EndRubberBand, then drop it
// and run the Edit command. Engine exceptions raised while an annotation is built are logged and
// turned into false or -1, so callers need to check only the answer.
constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kEditModeCommand = 2308;
constexpr uint32_t kUndoCommand = 57643;
constexpr uint32_t kRedoCommand = 57644;
constexpr uint32_t kHighlightColorCommand = 2336;
constexpr uint32_t kLinkCommandGroup = 2241;
// Sides, in page units, of what a plain click makes: a note is 18 by 18, a rectangle or oval 100
// by 100.
constexpr float kNoteSize = 18.0f;
constexpr float kShapeSize = 100.0f;
// Above these (width and height, page units) the dragged rectangle is used.
constexpr float kSquareMinimum = 1.0f;
constexpr float kCircleMinimum = 20.0f;
constexpr float kStampMinimum = 20.0f;

std::string Utf8(std::u16string_view text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

std::string NewUniqueName() {
    // One generator serves all calls, which spares setting it up for each name. Boost's generators
    // do not allow concurrent use of one object, so two threads must not call this at the same
    // time.
    static boost::uuids::random_generator generator;
    return boost::uuids::to_string(generator());
}

std::shared_ptr<Core::PDFDate> Now() {
    auto date = std::make_shared<Core::PDFDate>();
    date->SetNow();
    return date;
}

// The rectangle of an object placed by a click: its top-left corner at the point (page
// space, y upward).
Math::Rectangle AtTopLeft(const Math::Point& point, float width, float height) {
    // The constructor takes left, top, right, bottom. For the point (100, 700) and a size of 18 by
    // 18 this gives 100, 700, 118, 682: the bottom is the smaller y.
    return Math::Rectangle(point.x, point.y, point.x + width, point.y - height);
}

}  // namespace

// Common last step for new markup comments. It loads the page, fills in name, author and creation
// date, and hands the comment to the first manager whose Handles accepts its type. The fields are
// set before AddNew, so the on-screen object is made from a complete annotation. Null means that
// the comment was not added: no usable document or page, no matching manager, or a manager that
// could not make the object. The page's rendering is reset only on success.
GUIMarkupAnnotation* DocumentView::AddNewMarkup(
    int32_t pageIndex, const std::shared_ptr<Core::MarkupAnnotation>& markup) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || markup == nullptr)
        return nullptr;
    Core::Page* page = document->GetPage(pageIndex);
    if (page == nullptr || !page->TryLoad())
        return nullptr;
    markup->SetName(NewUniqueName());
    markup->SetAuthor(Utf8(SystemHelpers::GetCurrentUserName()));
    markup->SetCreationDate(Now());
    markup->SetModified(true);
    // A page that has no view at present gets a bare PageInfo with an empty rectangle, so the
    // manager always receives a view object.
    std::shared_ptr<PageView> pageView = GetPageManager().PageViewOfPage(pageIndex);
    if (pageView == nullptr)
        pageView = std::make_shared<PageInfo>(pageIndex, Math::Rectangle());
    GUIMarkupAnnotation* added = nullptr;
    for (GUIMarkupAnnotationsManager* manager : MarkupManagers()) {
        if (manager->Handles(markup->GetType())) {
            // pageView is moved from here, so the loop must stop after the first manager that
            // handles the type, even if that one returns null.
            added = manager->AddNew(markup, *page, std::move(pageView), *this);
            break;
        }
    }
    if (added == nullptr) {
        Logger::Instance().WriteLine(u"A new comment could not be shown and was not added");
        return nullptr;
    }
    page->ResetRendering();
    return added;
}

// Puts the note's top-left corner at the point, which must be in page space. Of the page view only
// the index is used. The whole construction sits inside the try, so an engine exception from any
// step becomes a logged false.
bool DocumentView::CreateNote(const PageView& pageView, const Math::Point& pagePoint) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    try {
        auto note = std::make_shared<Core::TextAnnotation>(
            AtTopLeft(pagePoint, kNoteSize, kNoteSize), "", "", Core::PDFDate(), "",
            document->GetRepository(), document->GetPredefinedAppStreams());
        // A note is placed to be written: its pop-up opens for the text.
        if (const std::shared_ptr<Core::PopupAnnotation> popup = note->GetPopup())
            popup->SetOpen(true);
        GUIMarkupAnnotation* added = AddNewMarkup(pageView.PageIndex(), note);
        // Placed on its page view again, the object shows its open pop-up's window.
        if (added != nullptr)
            added->SetPageView(added->GetPageView());
        return added != nullptr;
    } catch (const Core::CCore_Exception& error) {
        // The new object is dropped without a word to the user.
        Logger::Instance().WriteLine(u"A new note was not made: " +
                                     Platform::Utf8::Decode(error.what()));
        return false;
    }
}

// Rectangles and ovals are one engine class: the object starts as a square and MakeCircle turns it
// into an oval. The caller decides the rectangle, and no minimum size is applied here;
// RubberBandToolRelease does that for the mouse tools.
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
        if (AddNewMarkup(pageView.PageIndex(), shape) == nullptr)
            return false;
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        return true;
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new shape was not made: " +
                                     Platform::Utf8::Decode(error.what()));
        return false;
    }
}

bool DocumentView::CreateSquare(const PageView& pageView, const Math::Rectangle& rectangle) {
    return CreateShape(pageView, rectangle, false);
}

bool DocumentView::CreateSquareAt(const PageView& pageView, const Math::Point& pagePoint) {
    // A click at (100, 700) gives a square from left 100 to right 200 and from top 700 down to
    // bottom 600.
    return CreateShape(pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), false);
}

bool DocumentView::CreateCircle(const PageView& pageView, const Math::Rectangle& rectangle) {
    return CreateShape(pageView, rectangle, true);
}

bool DocumentView::CreateCircleAt(const PageView& pageView, const Math::Point& pagePoint) {
    return CreateShape(pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), true);
}

// Makes one ink annotation out of all the pencil's strokes. Null and empty strokes are skipped,
// and if none is left nothing is made. The strokes are copied, so the annotation does not share
// points with the pencil, whose own strokes are not cleared here.
bool DocumentView::CreateInkFromPencil(const PageView& pageView) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    std::vector<std::shared_ptr<Core::InkAnnotation::Stroke>> strokes;
    for (const std::shared_ptr<Pencil::Stroke>& stroke : pencil_.GetStrokes()) {
        if (stroke != nullptr && !stroke->empty())
            strokes.push_back(std::make_shared<Core::InkAnnotation::Stroke>(*stroke));
    }
    if (strokes.empty())
        return false;
    const Pencil::Params& params = pencil_.GetParams();
    try {
        // The pencil keeps opacity as a percentage and the annotation takes a fraction: 50 becomes
        // 0.5. The cast comes before the division, so it is done in floating point.
        auto ink = std::make_shared<Core::InkAnnotation>(
            document->GetRepository(), std::move(strokes), "", params.Color, params.Width,
            static_cast<float>(params.Opacity) / 100.0f);
        if (AddNewMarkup(pageView.PageIndex(), ink) == nullptr)
            return false;
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new ink drawing was not made: " +
                                     Platform::Utf8::Decode(error.what()));
        return false;
    }
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    return true;
}

// The note is made on the press, without waiting for the release. The answer is -1 when there is
// no loaded document, no placed page under the pointer, or comments are hidden. Otherwise it is 0,
// whether or not CreateNote succeeded, because its result is not looked at.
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

// Finishes the band in selection_, which the caller must have checked for null. kBandClick means
// that End did not accept the gesture as a drag, and kBandOffPage that the band's page has no
// view; pageView and rectangle are complete only for kBandDragged. The page is the one the band
// belongs to, not the one under the pointer at release. The band itself is left for the caller to
// reset.
int32_t DocumentView::EndRubberBand(const POINT& point, std::shared_ptr<PageView>& pageView,
                                    Math::Rectangle& rectangle) {
    SIZE size;
    GetClientSize(size);
    const int32_t pageIndex = selection_->GetPageIndex();
    if (!selection_->End(point, size.cx, size.cy))
        return kBandClick;
    pageView = GetPageManager().PageViewOfPage(pageIndex);
    if (!pageView)
        return kBandOffPage;
    // The band may have been drawn in any direction. Corners of (200, 500) and (120, 560) come out
    // as left 120, top 560, right 200, bottom 500.
    Math::Rectangle dragged;
    selection_->GetPageRect(*pageView, dragged);
    // In page space, y upward: the band's top is the larger y.
    rectangle = Math::Rectangle(
        std::min(dragged.left, dragged.right), std::max(dragged.top, dragged.bottom),
        std::max(dragged.left, dragged.right), std::min(dragged.top, dragged.bottom));
    return kBandDragged;
}

// Release handler shared by the shape and stamp tools. A large enough band goes to inRectangle; a
// smaller one, or a click, goes to atPoint with the release position in page space. A band whose
// page has no view makes nothing. In each case the band is dropped and the Edit command run, so
// the tool works once. The callbacks' success is not reported: the answer is -1 throughout.
int32_t DocumentView::RubberBandToolRelease(const POINT& point, float minimum,
                                            const RectangleMaker& inRectangle,
                                            const PointMaker& atPoint) {
    ReleaseDrag();
    const Math::Point client = ClientPoint(point);
    if (selection_) {
        std::shared_ptr<PageView> pageView;
        Math::Rectangle dragged;
        const int32_t band = EndRubberBand(point, pageView, dragged);
        if (band == kBandDragged) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, client, *pageView);
            const float width = std::abs(dragged.right - dragged.left);
            const float height = std::abs(dragged.top - dragged.bottom);
            // Both sides must exceed the minimum. With the oval's 20, a drag of 150 by 15 counts
            // as a click and yields the default 100 by 100 oval, and so does one of exactly 20 by
            // 20. With the rectangle's 1, the same 150 by 15 drag is kept as drawn.
            if (width > minimum && height > minimum)
                inRectangle(*pageView, dragged);
            else
                atPoint(*pageView, pagePoint);
            Refresh();
        } else if (band == kBandClick) {
            // A click has no band rectangle to go by, so the page is looked up under the pointer
            // instead; a click beside the pages makes nothing.
            pageView = GetPageManager().PageViewAt(client);
            if (pageView && pageView->IsPlaced()) {
                Math::Point pagePoint;
                ClientToPage(pagePoint, client, *pageView);
                atPoint(*pageView, pagePoint);
                Refresh();
            }
        }
    }
    selection_.reset();
    ActionRegistry::Instance().ExecuteAction(kEditModeCommand);
    return -1;
}

int32_t DocumentView::ShapeToolRelease(const POINT& point, bool circle) {
    return RubberBandToolRelease(
        point, circle ? kCircleMinimum : kSquareMinimum,
        [&](const PageView& pageView, const Math::Rectangle& rectangle) {
            CreateShape(pageView, rectangle, circle);
        },
        [&](const PageView& pageView, const Math::Point& pagePoint) {
            CreateShape(pageView, AtTopLeft(pagePoint, kShapeSize, kShapeSize), circle);
        });
}

int32_t DocumentView::StampToolRelease(const POINT& point) {
    return RubberBandToolRelease(
        point, kStampMinimum,
        [&](const PageView& pageView, const Math::Rectangle& rectangle) {
            PlaceStampInRectangle(pageView, rectangle);
        },
        [&](const PageView& pageView, const Math::Point& pagePoint) {
            PlaceStampAt(pageView, pagePoint);
        });
}

bool DocumentView::PlaceStampInRectangle(const PageView& pageView,
                                         const Math::Rectangle& rectangle) {
    // The point is a filler: with a rectangle given, the size worked out from it is not used.
    return PlaceStamp(pageView, &rectangle, Math::Point());
}

bool DocumentView::PlaceStampAt(const PageView& pageView, const Math::Point& pagePoint) {
    return PlaceStamp(pageView, nullptr, pagePoint);
}

// Makes the gallery's current stamp into an annotation. A null rectangle means a click: the stamp
// then takes its natural size, placed by pagePoint. With a rectangle the stamp takes exactly that,
// and the proportions of its appearance are not considered here. False covers a missing frame,
// gallery or current stamp as well as a stamp whose page is not ready.
bool DocumentView::PlaceStamp(const PageView& pageView, const Math::Rectangle* rectangle,
                              const Math::Point& pagePoint) {
    Core::Document* document = GetEngineDocument();
    MainFrame* frame = GetMainFrame();
    if (document == nullptr || !document->IsLoaded() || frame == nullptr ||
        frame->GetGalleries().stamps == nullptr)
        return false;
    const std::shared_ptr<StampInfo> current = frame->GetGalleries().stamps->GetCurrentStamp();
    if (current == nullptr)
        return false;
    try {
        auto stamp = std::make_shared<Core::StampAnnotation>(document->GetRepository(),
                                                             document->GetPredefinedAppStreams());
        Math::Rectangle placed;
        if (current->kind == StampInfo::kBusiness) {
            const int32_t index = static_cast<const StampInfoBusiness&>(*current).type;
            stamp->SelectStandardStamp(index);
            // Only a dynamic stamp without a name is the built-in one. A named dynamic stamp goes
            // on to the last branch with the user's stamps, and its record is cast to
            // StampInfoUser there, so records of those kinds must be of that type.
            placed = Core::StampRectAt(pagePoint, index);
        } else if (current->kind == StampInfo::kDynamic && current->name.empty()) {
            stamp->MakeDynamic();
            placed = Core::StampRectOfSize(pagePoint, Core::DynamicStampBox);
        } else {
            // A page of the user's stamp file (or of a dynamic stamp's template) is the
            // appearance; the loading thread may still be filling the record.
            auto& user = static_cast<StampInfoUser&>(*current);
            std::shared_ptr<Core::XObjectForm> form;
            {
                // Held while the record's document is tested and its page copied into a form, so
                // that the loading thread cannot change the record in between. The form itself is
                // used after the lock is released.
                const std::lock_guard<std::recursive_mutex> lock(user.lock);
                if (user.document == nullptr || user.document->GetPageCount() < 1)
                    return false;
                form = document->CreateFormXObjectFromPage(*user.document, 0);
                if (!user.name.empty())
                    stamp->SetSubject(Utf8(user.name));
            }
            if (form == nullptr)
                return false;
            // The form's box has to be read before the next statement moves the form into the
            // stamp.
            placed = Core::StampRectOfSize(pagePoint, form->GetBBox());
            stamp->SetCustomAppearance(std::move(form));
        }
        stamp->SetRect(rectangle != nullptr ? *rectangle : placed);
        stamp->CreateDefaultPopup();
        return AddNewMarkup(pageView.PageIndex(), stamp) != nullptr;
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new stamp was not made: " +
                                     Platform::Utf8::Decode(error.what()));
        return false;
    }
}

// Marks the caret's selection or, without one, the text of a multiple selection. pageView and
// pageIndex must mean the same page: the index selects which rectangles are collected, the view
// where the highlight is added. HighlightSelection and HighlightToolRelease both keep to this. If
// no quads come back, nothing is made. The selection itself is left for the caller to clear.
bool DocumentView::CreateHighlight(const PageView& pageView, int32_t pageIndex) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    Math::Rectangle bounds;
    std::vector<Math::Tetragon> quads;
    Core::CCaret& caret = document->GetCaret();
    if (caret.HasSelection()) {
        caret.GetSelectionRectangles(pageIndex, bounds, quads);
    } else if (const auto* group =
                   dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
               group != nullptr && group->Count() > 0) {
        group->GetTextQuads(bounds, quads);
    }
    if (quads.empty())
        return false;
    try {
        auto highlight = std::make_shared<Core::TextMarkupAnnotation>(
            bounds, std::string(), std::string(), std::string(),
            static_cast<int32_t>(highlightColor_), quads, document->GetRepository());
        GUIMarkupAnnotation* added = AddNewMarkup(pageView.PageIndex(), highlight);
        if (added == nullptr)
            return false;
        // The new highlight is the selected one of its manager.
        GetTextMarkupAnnotations().ClearSelection();
        // Must follow ClearSelection, which would otherwise take the mark off the new highlight
        // too.
        added->SetSelected(true);
        GetTextMarkupAnnotations().SetCurrent(added);
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new highlight was not made: " +
                                     Platform::Utf8::Decode(error.what()));
        return false;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    for (const uint32_t id : {kSaveCommand, kUndoCommand, kRedoCommand, kHighlightColorCommand})
        registry.UpdateAction(id);
    return true;
}

bool DocumentView::HighlightSelection() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return false;
    // Stays -1 when neither the caret nor a multiple selection offers text. No page view is looked
    // up then and the method answers false.
    int32_t pageIndex = -1;
    if (document->GetCaret().HasSelection()) {
        pageIndex = document->GetCaret().GetCaretPageIndex();
    } else if (const auto* group =
                   dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
               group != nullptr && !group->GetTextBlocks().empty()) {
        pageIndex = group->GetPageIndex();
    }
    const std::shared_ptr<PageView> pageView =
        pageIndex >= 0 ? GetPageManager().PageViewOfPage(pageIndex) : nullptr;
    if (!pageView || !pageView->IsPlaced())
        return false;
    const bool made = CreateHighlight(*pageView, pageIndex);
    // Past the page check the selection is cleared even if no highlight was made; the earlier
    // returns leave it standing.
    ClearSelection();
    Refresh();
    return made;
}

// Ends a running selection drag, with its auto-scroll, before highlighting. The answer is 0 when
// the button was released over a placed page, even if no text was selected, and -1 otherwise. A
// release beside the pages leaves the selection alone, but the Edit command runs in both cases.
int32_t DocumentView::HighlightToolRelease(const POINT& point) {
    ReleaseDrag();
    if (mouseSelecting_) {
        GetPageManager().StopAutoScroll();
        mouseSelecting_ = false;
    }
    int32_t answer = -1;
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (pageView && pageView->IsPlaced()) {
        CreateHighlight(*pageView, pageView->PageIndex());
        ClearSelection();
        Refresh();
        answer = 0;
    }
    ActionRegistry::Instance().ExecuteAction(kEditModeCommand);
    return answer;
}

// Adds a link over the rectangle, selects it, and opens its action editor. The answer is 0 on
// success and -1 on failure. The editor is modal, so the call returns only after the user closes
// it. The frame in activeTransformer_ is replaced on the way, so a caller that worked from the old
// frame must not read it afterwards.
int32_t DocumentView::CreateLink(const PageView& pageView, const Math::Rectangle& rectangle) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return -1;
    const int32_t pageIndex = pageView.PageIndex();
    Core::Page* page = document->GetPage(pageIndex);
    if (page == nullptr || !page->TryLoad())
        return -1;
    std::shared_ptr<PageView> placed = GetPageManager().PageViewOfPage(pageIndex);
    if (placed == nullptr)
        placed = std::make_shared<PageInfo>(pageIndex, Math::Rectangle());
    std::shared_ptr<Core::LinkAnnotation> link;
    std::shared_ptr<GUILinkAnnotation> object;
    try {
        link =
            std::make_shared<Core::LinkAnnotation>(document->GetRepository(), document->GetRoot());
        link->SetRect(rectangle);
        link->SetModified(true);
        // The on-screen link before the page's list: one that cannot be made adds nothing.
        object = std::make_shared<GUILinkAnnotation>(link, page, std::move(placed), this);
    } catch (const Core::CCore_Exception& error) {
        Logger::Instance().WriteLine(u"A new link was not made: " +
                                     Platform::Utf8::Decode(error.what()));
        return -1;
    }
    page->GetAnnotationsManager().AddLink(link);
    // The on-screen link records the addition as an undo step and is found first.
    GUIAnnotation& added = *object;
    // Moving the pointer does not disturb the reference taken above: it refers to the link object,
    // which the manager holds from here on.
    if (!GetLinkAnnotations().AddAnnotation(std::move(object)))
        return -1;
    // The new link is selected, in the frame that moves and resizes it.
    EditLink(added);
    activeTransformer_ = std::make_unique<LinkAnnotationsTransformer>(pageIndex, added);
    activeTransformer_->SetActive(true);
    UpdateTools();
    Refresh();
    // The new link's actions are edited at once, the editor's picks and changes in this view.
    {
        FormEventDialog editor(link->GetActionTree(),
                               Localization::LoadText(FormEventDialog::kActionTitle), this);
        editor.ShowModal();
    }
    // Marked once more because the editor worked on the link's action tree after the first
    // marking.
    link->SetModified(true);
    if (const std::shared_ptr<DocumentController> controller = GetDocument()) {
        if (const std::shared_ptr<PropertiesView> properties = controller->GetPropertiesView())
            properties->ClearObject();
    }
    page->ResetRendering();
    if (PDFDocument* pdf = GetPDFDocument())
        pdf->SetModifiedFlag(true);
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    return 0;
}

// Only a drag makes a link. A click makes none, and no minimum size is applied, unlike in
// RubberBandToolRelease. The band is dropped and the Edit command run whatever the outcome.
int32_t DocumentView::LinkToolRelease(const POINT& point) {
    ReleaseDrag();
    int32_t answer = -1;
    if (selection_) {
        std::shared_ptr<PageView> pageView;
        Math::Rectangle dragged;
        if (EndRubberBand(point, pageView, dragged) == kBandDragged)
            answer = CreateLink(*pageView, dragged);
        Refresh();
    }
    selection_.reset();
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(kLinkCommandGroup);
    registry.ExecuteAction(kEditModeCommand);
    return answer;
}

// Prefers the view under the last right press when it shows the wanted page, and otherwise looks
// the page up by index. The result can be null, so callers must test it.
std::shared_ptr<PageView> DocumentView::LinkPageView(int32_t pageIndex) {
    std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(lastRightClick_));
    if (pageView && pageView->PageIndex() == pageIndex)
        return pageView;
    return GetPageManager().PageViewOfPage(pageIndex);
}

// The link covers bounds, a single rectangle. The quads serve only to tell whether the selection
// has text on the caret's page.
void DocumentView::CreateLinkForText() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || !document->GetCaret().HasSelection())
        return;
    const int32_t pageIndex = document->GetCaret().GetCaretPageIndex();
    Math::Rectangle bounds;
    std::vector<Math::Tetragon> quads;
    document->GetCaret().GetSelectionRectangles(pageIndex, bounds, quads);
    const std::shared_ptr<PageView> pageView = LinkPageView(pageIndex);
    if (quads.empty() || !pageView)
        return;
    const int32_t cursor = CreateLink(*pageView, bounds);
    ClearSelection();
    // On success CreateLink's 0 is passed on as the cursor to set; -1 leaves the cursor as it is.
    if (cursor != -1)
        Cursor::Instance().Set(cursor);
}

// Works only while an image is framed. CreateLink swaps that frame for the link's own, so the page
// index and bounds are taken from activeTransformer_ before or in the call, not after it.
void DocumentView::CreateLinkForObject() {
    if (!activeTransformer_ || activeTransformer_->GetKind() != Transformer::kImage)
        return;
    const std::shared_ptr<PageView> pageView = LinkPageView(activeTransformer_->GetPageIndex());
    if (!pageView)
        return;
    const int32_t cursor = CreateLink(*pageView, activeTransformer_->GetBoundingRectangle());
    if (cursor != -1)
        Cursor::Instance().Set(cursor);
}

// Like CreateLinkForObject but for a multiple selection: one link over the group's bounding
// rectangle, not one for each member. The selection is cleared even if the link was not made.
void DocumentView::CreateLinkForGroup() {
    if (!activeTransformer_ || activeTransformer_->GetKind() != Transformer::kMultipleSelection)
        return;
    const std::shared_ptr<PageView> pageView = LinkPageView(activeTransformer_->GetPageIndex());
    if (!pageView)
        return;
    const int32_t cursor = CreateLink(*pageView, activeTransformer_->GetBoundingRectangle());
    ClearSelection();
    Invalidate();
    if (cursor != -1)
        Cursor::Instance().Set(cursor);
}
