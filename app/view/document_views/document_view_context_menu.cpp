// The document view's right button and Delete key: the context menu of the tool and of what
// lies under the pointer, the object there selected first as a left click would select it; the
// Delete key on the selected comment, form field, clipping path or object.

#include <algorithm>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "app/annotations/gui_annotations_manager.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_stamp_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/pane_views.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/stamps_gallery_manager.h"
#include "app/shell/frame/main_frame.h"
#include "app/view/document_views/context_menu.h"
#include "app/view/document_views/document_view.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/annotation_transformer.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "app/view/transform/transformer.h"
#include "common/localization/localization.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/image_action.h"
#include "engine/document/model/page.h"
#include "engine/document/model/update_page_action.h"
#include "engine/edit/undo/multiple_action.h"
#include "engine/edit/undo/undo_history.h"
#include "engine/forms/form_field.h"
#include "engine/forms/signature_form_field.h"
#include "engine/forms/widget_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "vorla_version.h"

namespace {

// A right press goes by tool to a finder that converts the click to page space, looks for a thing
// there and, if it finds one, prepares it and calls ShowContextMenu. Finders answer true once they
// have dealt with the press, and callers chain them on that answer, so the order of calls decides
// which of several overlapping things wins. What the comment, link and signature finders pick
// stays behind as a manager's current annotation or as the frame in activeTransformer_. DeleteKey
// starts from those same two places, so a change to how a finder selects also changes what the key
// deletes.
constexpr uint32_t kModifyContent = 8;
constexpr uint32_t kChangeAnnotations = 16;
constexpr uint32_t kEditStamps = 22;
constexpr uint32_t kEditShapes = 23;
constexpr uint32_t kEditInk = 25;
constexpr uint32_t kFillForms = 27;
// From here to kFormSetupGroup the numbers are command groups for UpdateActions, a separate series
// from the permission numbers above. Both are uint32_t, so the compiler will not notice if the two
// are mixed up.
constexpr uint32_t kAnnotationGroup = 2241;
constexpr uint32_t kShapeGroup = 2248;
constexpr uint32_t kToolGroup = 2234;
constexpr uint32_t kFontGroup = 2218;
constexpr uint32_t kEditGroup = 2247;
constexpr uint32_t kFormDataGroup = 2617;
constexpr uint32_t kFormSetupGroup = 2613;
constexpr uint32_t kTextNavigationError = 511;
// The engine types of the shape manager's two kinds.
constexpr int32_t kSquareType = 7;
constexpr int32_t kCircleType = 8;

bool IsTextElement(const Core::PageElement& element) {
    return element.GetType() == Core::PageElement::kPhrase;
}

bool IsImageElement(const Core::PageElement& element) {
    // EditMenu casts an element that passes this test to GraphicsObject without a check, so a type
    // added here must derive from that class.
    return element.GetType() == Core::PageElement::kInlineImage ||
           element.GetType() == Core::PageElement::kRasterImage;
}

// The signature field of a widget under the pointer; null for any other widget.
std::shared_ptr<Core::SignatureFormField> SignatureFieldOf(const GUIAnnotation* annotation) {
    const auto* widget = dynamic_cast<const GUIWidgetAnnotation*>(annotation);
    if (widget == nullptr || widget->GetWidget() == nullptr) {
        return nullptr;
    }
    // A widget without a field, or with a field of another class, makes the cast yield an empty
    // pointer, so callers need to test for null only.
    return std::dynamic_pointer_cast<Core::SignatureFormField>(widget->GetWidget()->GetFormField());
}

// Signed: the field holds a signature that was not found invalid.
bool IsSignedField(const Core::SignatureFormField& field) {
    // A status other than kNotValid passes, so a filled field counts as signed unless its
    // signature was found invalid; a blank field fails whatever its status.
    return !field.IsBlank() && field.GetStatus() != Core::SignatureFormField::kNotValid;
}

// The annotation under a comment's or link's frame; null for other frames.
GUIAnnotation* FramedAnnotation(const Transformer& transformer) {
    if (const auto* note = dynamic_cast<const TextAnnotationTransformer*>(&transformer)) {
        return note->GetAnnotation();
    }
    if (const auto* frame = dynamic_cast<const AnnotationTransformer*>(&transformer)) {
        return frame->GetAnnotation();
    }
    // On null, DeleteSelectedObject leaves the manager's own current annotation in place.
    return nullptr;
}

}  // namespace

// The items and the count are stored before anything is displayed, so they are up to date
// whichever way the menu goes out. If contextMenuShower_ is set it receives the menu and the
// screen point, and the window's own menu does not appear.
void DocumentView::ShowContextMenu(const ContextMenu& menu, const POINT& client) {
    lastContextMenu_ = menu.Items();
    ++contextMenus_;
    // Without a native window there is nothing to convert against, so the client point is passed
    // on unchanged.
    const wxPoint screen = GetHandle() != nullptr ? ClientToScreen(wxPoint(client.x, client.y))
                                                  : wxPoint(client.x, client.y);
    if (contextMenuShower_) {
        contextMenuShower_(menu, screen);
        return;
    }
    menu.Show(this, screen);
}

void DocumentView::OnRButtonDown(uint32_t flags, const POINT& point) {
    (void)flags;
    if (!inputEnabled_) {
        return;
    }
    // Stored even if no document is loaded. LinkPageView reads it later to choose the page view
    // for a link made from the menu, so it must hold the latest right press.
    lastRightClick_ = point;
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    toolTip_.Hide();
    switch (editMode_) {
        case kHand:
            HandMenu(point);
            break;
        case kSelectText:
            TextSelectionMenu(point);
            break;
        // The Highlight tool shares the Edit tool's menu; a tool without a case here shows none.
        case kEdit:
        case kHighlight:
            EditMenu(*document, point);
            break;
        case kStickyNote:
            FindNoteAt(point);
            break;
        case kLink:
            FindLinkAt(point);
            break;
        case kStamp:
            FindStampAt(point);
            break;
        case kPencil:
            FindInkAt(point);
            break;
        case kSquare:
            FindSquareAt(point);
            break;
        case kCircle:
            FindCircleAt(point);
            break;
        default:
            break;
    }
}

// Shared search behind the note, stamp, ink, square and circle finders. The find callback gets the
// point in page space and the page index; the menu callback runs only after permission was granted
// and the annotation framed. False means that nothing was hit, which lets EditMenu try the next
// finder. True ends the search, and that includes a refused permission.
bool DocumentView::FindAnnotationAt(GUIAnnotationsManager& manager, const POINT& point,
                                    uint32_t group, const AnnotationFind& find,
                                    const AnnotationMenu& menu) {
    // Cleared before the lookup, so a press that misses does not leave an earlier annotation of
    // this manager current.
    manager.SetCurrent(nullptr);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return false;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    GUIAnnotation* annotation = find(pagePoint, pageView->PageIndex());
    if (annotation == nullptr) {
        return false;
    }
    // A refusal consumes the press: no menu, nothing selected.
    if (!AskPermission(kChangeAnnotations)) {
        return true;
    }
    DropWidgetSelection();
    // The frame of the comment's kind, active, the comment selected and made current: the
    // menu's commands act on it.
    FrameMarkup(*annotation, pageView->PageIndex(), true);
    ActionRegistry::Instance().UpdateActions(group);
    ShowContextMenu(menu(*annotation), point);
    return true;
}

// DeleteKey looks at the current widget before the framed object. A widget left current would
// therefore be deleted in place of the comment, link or image selected after this call.
void DocumentView::DropWidgetSelection() {
    GUIWidgetAnnotationsManager& widgets = GetWidgetAnnotations();
    widgets.ClearSelection();
    widgets.SetCurrent(nullptr);
}

bool DocumentView::FindNoteAt(const POINT& point) {
    GUIAnnotationsManager& notes = GetTextAnnotations();
    return FindAnnotationAt(
        notes, point, kAnnotationGroup,
        [&notes](const Math::Point& at, int32_t page) { return notes.FindAt(at, page); },
        [](GUIAnnotation&) { return ContextMenu::NoteMenu(); });
}

bool DocumentView::FindStampAt(const POINT& point) {
    GUIAnnotationsManager& stamps = GetStampAnnotations();
    return FindAnnotationAt(
        stamps, point, kAnnotationGroup,
        [&stamps](const Math::Point& at, int32_t page) { return stamps.FindAt(at, page); },
        [](GUIAnnotation& stamp) {
            // Save Dynamic Stamp saves into the gallery: offered for a dynamic stamp while the
            // gallery can take one.
            const auto* found = dynamic_cast<const GUIStampAnnotation*>(&stamp);
            // A null gallery, or a stamp for which the cast fails, only turns the flag off; the
            // stamp menu still appears.
            const StampsGalleryManager* gallery = GUIStampAnnotation::GalleryManager();
            return ContextMenu::StampMenu(found != nullptr && found->IsDynamic() &&
                                          gallery != nullptr && !gallery->IsUnavailable());
        });
}

bool DocumentView::FindInkAt(const POINT& point) {
    GUIAnnotationsManager& ink = GetInkAnnotations();
    return FindAnnotationAt(
        ink, point, kAnnotationGroup,
        [&ink](const Math::Point& at, int32_t page) { return ink.FindAt(at, page); },
        [](GUIAnnotation&) { return ContextMenu::InkMenu(); });
}

// Squares and circles share one manager, so the lookup is narrowed by engine type. A circle under
// the point is passed over here and left to FindCircleAt.
bool DocumentView::FindSquareAt(const POINT& point) {
    GUIShapeAnnotationsManager& shapes = GetShapeAnnotations();
    return FindAnnotationAt(
        shapes, point, kShapeGroup,
        [&shapes](const Math::Point& at, int32_t page) {
            return shapes.FindAtOfType(at, page, kSquareType);
        },
        [](GUIAnnotation&) { return ContextMenu::SquareMenu(); });
}

bool DocumentView::FindCircleAt(const POINT& point) {
    GUIShapeAnnotationsManager& shapes = GetShapeAnnotations();
    return FindAnnotationAt(
        shapes, point, kShapeGroup,
        [&shapes](const Math::Point& at, int32_t page) {
            return shapes.FindAtOfType(at, page, kCircleType);
        },
        [](GUIAnnotation&) { return ContextMenu::CircleMenu(); });
}

// Runs like FindAnnotationAt but builds the frame itself instead of calling FrameMarkup, and asks
// no permission of its own before showing the menu. For a framed link the permission question
// comes up in DeleteSelectedObject.
bool DocumentView::FindLinkAt(const POINT& point) {
    GUILinkAnnotationManager& links = GetLinkAnnotations();
    links.SetCurrent(nullptr);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return false;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    GUIAnnotation* link = links.FindAt(pagePoint, pageView->PageIndex());
    if (link == nullptr) {
        return false;
    }
    DropWidgetSelection();
    // The frame it replaces lets go of its annotation before the link is selected.
    activeTransformer_ = std::make_unique<LinkAnnotationsTransformer>(pageView->PageIndex(), *link);
    EditLink(*link);
    // The frame is used here without a null check, so EditLink must leave the new
    // activeTransformer_ in place.
    activeTransformer_->SetActive(true);
    UpdateTools();
    Refresh();
    ShowContextMenu(ContextMenu::LinkMenu(), point);
    return true;
}

// A signature field is tried first and the field menu only when there is none, so one press shows
// at most one menu. A hosted viewer gets neither.
void DocumentView::HandMenu(const POINT& point) {
    if (IsHostedViewer()) {
        return;
    }
    if (!SignatureMenu(point)) {
        FieldClipboardMenu(point);
    }
}

// Needs a main frame besides a placed page. A widget whose field is not a signature answers false
// before SetCurrent is reached, so the current widget is unchanged when HandMenu goes on to
// FieldClipboardMenu.
bool DocumentView::SignatureMenu(const POINT& point) {
    if (GetMainFrame() == nullptr) {
        return false;
    }
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return false;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    GUIWidgetAnnotationsManager& widgets = GetWidgetAnnotations();
    GUIAnnotation* widget = widgets.FindAt(pagePoint, pageView->PageIndex());
    if (widget == nullptr) {
        return false;
    }
    const std::shared_ptr<Core::SignatureFormField> field = SignatureFieldOf(widget);
    if (field == nullptr) {
        return false;
    }
    widgets.SetCurrent(widget);
    ShowContextMenu(ContextMenu::SignatureMenu(IsSignedField(*field)), point);
    return true;
}

// Without a permissions object, filling is taken as allowed. PrepareContextMenu both tests and
// acts: when it answers true the field already has the focus. A false answer, for a refused
// permission or no text field at the point, lets TextSelectionMenu go on to the selected text.
bool DocumentView::FieldClipboardMenu(const POINT& point) {
    DocumentPermissions* permissions = GetEditPermissions();
    if (permissions != nullptr && !permissions->IsAllowed(kFillForms, false)) {
        return false;
    }
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return false;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    // The text field under the point takes the focus, so that the menu's commands act on it.
    if (!GetWidgetAnnotations().PrepareContextMenu(pagePoint, pageView->PageIndex())) {
        return false;
    }
    SetAnnotationManagersActive(false);
    Invalidate();
    ShowContextMenu(ContextMenu::FieldClipboardMenu(), point);
    return true;
}

bool DocumentView::CaretSelectionContains(Core::Document& document, const PageView& pageView,
                                          const Math::Point& pagePoint) const {
    const Core::CCaret& caret = document.GetCaret();
    if (!caret.HasSelection()) {
        return false;
    }
    // A header or footer's text frame selects on the item's first page.
    const bool headerText =
        dynamic_cast<const ColontitleTextTransformer*>(activeTransformer_.get()) != nullptr;
    // With a header's text frame active and the pointer over the page of index 4, the caret is
    // asked about page 0; with another frame, or none, it is asked about page 4.
    return caret.IsSelectedAt(headerText ? 0 : pageView.PageIndex(), pagePoint);
}

// A text field under the pointer takes precedence over selected text. A press outside the
// selection shows no menu here and leaves the selection as it was.
void DocumentView::TextSelectionMenu(const POINT& point) {
    if (FieldClipboardMenu(point)) {
        return;
    }
    Core::Document* document = GetEngineDocument();
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (document == nullptr || pageView == nullptr || !pageView->IsPlaced()) {
        return;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    if (CaretSelectionContains(*document, *pageView, pagePoint)) {
        ContextMenu menu;
        menu.Add(57634);
        ShowContextMenu(menu, point);
    }
}

// Comments are tried first unless hidden, and the order of the finders is their priority: a circle
// wins over a stamp at the same point. After that the choice falls on the multiple selection, then
// on the selected text, then on the single element hit. The first two keep the present selection
// because their menus act on it; the last clears it and selects what was hit.
void DocumentView::EditMenu(Core::Document& document, const POINT& point) {
    if (!commentsHidden_ && (FindSquareAt(point) || FindCircleAt(point) || FindInkAt(point) ||
                             FindStampAt(point) || FindNoteAt(point))) {
        return;
    }
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (pageView == nullptr || !pageView->IsPlaced() || pageView->PageIndex() < 0) {
        return;
    }
    // Reached only when no comment finder took the press, so this call is not made for a comment's
    // menu.
    RecordContextMenuPoint(point);
    const int32_t pageIndex = pageView->PageIndex();
    Core::Page* page = document.GetPage(pageIndex);
    if (page == nullptr) {
        return;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    // Stays null when the page cannot be loaded or the hit test finds nothing; the branches below
    // then treat the spot as empty page.
    Core::PageElement* element = nullptr;
    if (page->TryLoad())
        page->HitTest(pagePoint, element);

    ActionRegistry& registry = ActionRegistry::Instance();
    // Empty until a branch picks a menu. The last branch falls back to the paste-only menu when
    // nothing could be selected, so the optional holds a value on each path that reaches the
    // dereferences below.
    std::optional<ContextMenu> menu;
    auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
    // The click must land on a member of the group. An element outside it falls through, and
    // unless selected text was hit there, the old selection is cleared.
    if (group != nullptr && element != nullptr && group->Contains(element)) {
        const PDFDocument* owner = GetPDFDocument();
        menu = ContextMenu::MultiSelectionMenu(commentsHidden_,
                                               owner != nullptr && owner->IsHeaderContent(element));
        registry.UpdateActions(kEditGroup);
        registry.UpdateActions(kToolGroup);
        registry.UpdateActions(kFontGroup);
    } else if (CaretSelectionContains(document, *pageView, pagePoint)) {
        menu = ContextMenu::TextMenu(commentsHidden_);
        registry.UpdateActions(kAnnotationGroup);
        registry.UpdateActions(kFontGroup);
        registry.UpdateActions(kEditGroup);
    } else {
        ClearSelection();
        DropWidgetSelection();
        if (element != nullptr && IsTextElement(*element)) {
            // Stays false when building the text blocks or placing the caret throws out_of_range,
            // or when the caret cannot be placed. After a throw the user sees the message first
            // and then the paste-only menu.
            bool placed = false;
            try {
                page->BuildTextBlocks();
                placed = PlaceCaretAtElement(document, *element, pageIndex, pagePoint);
            } catch (const std::out_of_range&) {
                Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(kTextNavigationError),
                              1, 1, GetMainFrame());
            }
            if (placed) {
                UpdateTools();
                menu = ContextMenu::TextMenu(commentsHidden_);
                registry.UpdateActions(kAnnotationGroup);
                registry.UpdateActions(kFontGroup);
                registry.UpdateActions(kEditGroup);
            }
        } else if (element != nullptr && IsImageElement(*element)) {
            activeTransformer_ = std::make_unique<ImageTransformer>(
                document, pageIndex, static_cast<Core::GraphicsObject&>(*element), true);
            activeTransformer_->SetActive(true);
            UpdateTools();
            menu = ContextMenu::ImageMenu(commentsHidden_);
            registry.UpdateActions(kAnnotationGroup);
            registry.UpdateActions(kEditGroup);
        }
        Refresh();
        Invalidate();
        if (!menu) {
            menu = ContextMenu::PasteOnlyMenu();
        }
    }
    registry.UpdateActions(kToolGroup);
    // Entries for a text markup are added to the menu already chosen instead of replacing it.
    // Making the markup current also matters to DeleteKey, which tries it before form fields and
    // framed objects.
    GUITextMarkupAnnotationsManager& markups = GetTextMarkupAnnotations();
    if (GUIAnnotation* markup = markups.FindAt(pagePoint, pageIndex)) {
        markups.SetCurrent(markup);
        ContextMenu::MarkupMenu(*menu, commentsHidden_);
    }
    ShowContextMenu(*menu, point);
}

// Works down a fixed order: the grabbed clip, the current text markup, the current form field,
// then the framed object. True means the key is used up, which includes a refused permission, so
// one press does not fall through to the next candidate. For the Delete key itself, false can come
// only from DeleteSelectedObject.
bool DocumentView::DeleteKey(Core::Document& document, int32_t key) {
    if (key != kKeyDelete) {
        return false;
    }
    // A tip tells of what is under the pointer; what the key deletes must not stay told.
    toolTip_.Hide();
    // Clip mode without a frame does not stop here; the key goes on to the annotations below.
    if (editMode_ == kClip && activeTransformer_) {
        // The grabbed clip of the image goes, as one undoable edit.
        if (AskPermission(kModifyContent) && clipping_.DeleteGrabbed(document)) {
            ActionRegistry::Instance().UpdateAction(57603);
            Refresh();
        }
        return true;
    }
    GUITextMarkupAnnotationsManager& markups = GetTextMarkupAnnotations();
    if (markups.GetCurrent() != nullptr) {
        if (AskPermission(kChangeAnnotations)) {
            markups.DeleteCurrent();
        }
        return true;
    }
    GUIWidgetAnnotationsManager& widgets = GetWidgetAnnotations();
    if (widgets.GetCurrent() == nullptr) {
        return DeleteSelectedObject(document, key, GetEditPermissions());
    }
    if (!AskPermission(kModifyContent)) {
        return true;
    }
    if (widgets.DeleteCurrent()) {
        ActionRegistry& registry = ActionRegistry::Instance();
        registry.UpdateActions(kFormDataGroup);
        registry.UpdateActions(kFormSetupGroup);
        // A deleted signature field leaves the signatures pane.
        RefreshSignatures();
    }
    return true;
}

// Deletes what activeTransformer_ frames, provided that the frame is active, is not the crop
// frame, and the tool is not text selection. False leaves the key to the caller and is also the
// answer to a refused permission; true means the key is used, even if the manager deleted nothing.
bool DocumentView::DeleteSelectedObject(Core::Document& /*document*/, int32_t key,
                                        DocumentPermissions* permissions) {
    if (editMode_ == kSelectText || key != kKeyDelete) {
        return false;
    }
    if (!activeTransformer_ || !activeTransformer_->IsActive() ||
        activeTransformer_->GetKind() == Transformer::kCrop) {
        return false;
    }
    // No permissions object means that each kind of edit is allowed.
    auto allowed = [permissions](uint32_t kind) {
        return permissions == nullptr || permissions->IsAllowed(kind, true);
    };
    if (dynamic_cast<ImageTransformer*>(activeTransformer_.get()) != nullptr) {
        if (!allowed(kModifyContent)) {
            return false;
        }
        DeleteSelectedImage();
    } else if (auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get())) {
        if (!allowed(kModifyContent)) {
            return false;
        }
        group->DeleteSelection();
    } else {
        // A comment's or link's frame: its manager deletes the framed annotation. A text
        // block's frame, and any other, leave the key to the caret.
        struct Kind {
            int32_t transformer;
            uint32_t permission;
            GUIAnnotationsManager* manager;
        };
        // Each row ties a kind of frame to the permission asked for and the manager that deletes.
        // A stamp's frame matches the kStamp row, so kEditStamps is asked and
        // GetStampAnnotations() does the deletion. A text block's frame matches no row, the search
        // ends at std::end and the method answers false. A new kind of annotation frame needs a
        // row here before the key can delete it.
        const Kind kinds[] = {
            {Transformer::kTextAnnotation, kChangeAnnotations, &GetTextAnnotations()},
            {Transformer::kLink, kModifyContent, &GetLinkAnnotations()},
            {Transformer::kStamp, kEditStamps, &GetStampAnnotations()},
            {Transformer::kInk, kEditInk, &GetInkAnnotations()},
            {Transformer::kShape, kEditShapes, &GetShapeAnnotations()},
        };
        const int32_t kind = activeTransformer_->GetKind();
        const Kind* found = std::find_if(std::begin(kinds), std::end(kinds),
                                         [kind](const Kind& k) { return k.transformer == kind; });
        if (found == std::end(kinds)) {
            return false;
        }
        if (!allowed(found->permission)) {
            return false;
        }
        // The framed annotation is the one deleted, whatever the manager last made current.
        if (GUIAnnotation* framed = FramedAnnotation(*activeTransformer_)) {
            found->manager->SetCurrent(framed);
        }
        // The deletion drops the frame with the annotation.
        const bool deleted = found->manager->DeleteCurrent();
        if (const std::shared_ptr<DocumentController> controller = GetDocument()) {
            controller->GetPropertiesView()->ShowAnnotation(nullptr);
        }
        if (!deleted) {
            // The key is taken, but nothing changed.
            activeTransformer_.reset();
            Invalidate();
            return true;
        }
    }
    Refresh();
    // The frame must not outlive what it framed. A manager may already have emptied the pointer
    // during the deletion, and reset on an empty pointer does nothing.
    activeTransformer_.reset();
    Invalidate();
    ActionRegistry::Instance().UpdateActions(kToolGroup);
    return true;
}

// Checks the document, frame, image, page and placed page view before touching anything, and
// returns silently if one is missing. An image owned by a header or footer goes through that
// manager; another one is taken from its parent sequence as an undo step recorded here.
void DocumentView::DeleteSelectedImage() {
    Core::Document* document = GetEngineDocument();
    auto* frame = dynamic_cast<ImageTransformer*>(activeTransformer_.get());
    if (document == nullptr || frame == nullptr || frame->GetImageElement() == nullptr) {
        return;
    }
    const int32_t pageIndex = frame->GetPageIndex();
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewOfPage(pageIndex);
    Core::Page* page = document->GetPage(pageIndex);
    if (pageView == nullptr || !pageView->IsPlaced() || page == nullptr) {
        return;
    }
    Core::PageElement* element = frame->GetImageElement();
    Core::SetImageSelected(*element, false);
    Core::CoreColontitleMng* headers = document->GetColontitleManager();
    if (headers != nullptr && headers->FindOwner(element) != nullptr) {
        // The manager takes the picture out of its item and records the edit.
        headers->DeleteImage(element);
    } else {
        Core::PageElementSequence* parent = nullptr;
        {
            // The content lock covers only the search for the parent; it is released at the end of
            // this block, before the actions below are applied.
            std::lock_guard content(page->GetContentLock());
            parent = page->GetContent().FindParent(element);
        }
        if (parent == nullptr) {
            return;
        }
        // The removal and the page update share one MultipleAction, so a single undo takes both
        // back. Each is applied before it is moved into the step, and the step enters the history
        // only after both have run.
        auto step = std::make_unique<Core::MultipleAction>();
        auto removal = std::make_unique<Core::ImageAction>(pageIndex, *parent, *element, *page);
        removal->Apply(*document);
        step->Add(std::move(removal));
        auto update =
            std::make_unique<Core::UpdatePageAction>(pageIndex, &document->GetPageRepository());
        update->Apply(*document);
        step->Add(std::move(update));
        document->GetUndoHistory().Add(std::move(step));
    }
    activeTransformer_.reset();
    Refresh();
    Invalidate();
}
