// The document view's right button and Delete key: the context menu of the tool and of what
// lies under the pointer, the object there selected first as a left click would select it; the
// Delete key on the selected comment, form field, clipping path or object.

#include <optional>
#include <stdexcept>

#include "app/actions/action_helpers.h"
#include "app/actions/action_registry.h"
#include "app/annotations/gui_annotations_manager.h"
#include "app/annotations/gui_link_annotation_manager.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/annotations/gui_text_widget_annotation.h"
#include "app/annotations/gui_widget_annotation.h"
#include "app/annotations/gui_widget_annotations_manager.h"
#include "app/document/pdf_document.h"
#include "app/document_controller/document_controller.h"
#include "app/document_controller/document_permissions.h"
#include "app/document_controller/pane_views.h"
#include "app/document_controller/signatures_view.h"
#include "app/layout/page_manager.h"
#include "app/layout/page_view.h"
#include "app/localization/localization.h"
#include "app/message_box/message_box.h"
#include "app/shell/main_frame.h"
#include "app/transform/image_transformer.h"
#include "app/transform/multi_selection_transformer.h"
#include "app/transform/text_block_transformer.h"
#include "app/transform/transformer.h"
#include "app/view/context_menu.h"
#include "app/view/document_view.h"
#include "editing/multiple_action.h"
#include "editing/undo_history.h"
#include "elements/graphics_object.h"
#include "elements/page_element.h"
#include "elements/page_element_sequence.h"
#include "elements/raster_image.h"
#include "forms/form_field.h"
#include "forms/signature_form_field.h"
#include "forms/widget_annotation.h"
#include "pdf_document/caret.h"
#include "pdf_document/core_colontitle_mng.h"
#include "pdf_document/document.h"
#include "pdf_document/image_action.h"
#include "pdf_document/page.h"
#include "pdf_document/update_page_action.h"
#include "vorla_version.h"

namespace {

// The three permission kinds below go to AskPermission or IsAllowed. The group numbers after them
// go to ActionRegistry::UpdateActions, which EditMenu calls for several groups in a row, because
// one menu can hold commands of more than one group.
constexpr uint32_t kModifyContent = 8;
constexpr uint32_t kChangeAnnotations = 16;
constexpr uint32_t kFillForms = 27;
constexpr uint32_t kAnnotationGroup = 2241;
constexpr uint32_t kShapeGroup = 2248;
constexpr uint32_t kToolGroup = 2234;
constexpr uint32_t kFontGroup = 2218;
constexpr uint32_t kEditGroup = 2247;
constexpr uint32_t kFormDataGroup = 2617;
constexpr uint32_t kFormSetupGroup = 2613;
// Passed to Localization::LoadText for the message shown when the caret can't be placed in the
// text that was clicked.
constexpr uint32_t kTextNavigationError = 511;

bool IsTextElement(const Core::PageElement& element) {
    return element.GetType() == Core::PageElement::kPhrase;
}

// Inline and raster images share one menu and one frame. EditMenu casts an element accepted here
// to GraphicsObject without a check, so a type added to this test must derive from that class.
bool IsImageElement(const Core::PageElement& element) {
    return element.GetType() == Core::PageElement::kInlineImage ||
           element.GetType() == Core::PageElement::kRasterImage;
}

// The signature field of a widget under the pointer; null for any other widget.
std::shared_ptr<Core::SignatureFormField> SignatureFieldOf(const GUIAnnotation* annotation) {
    // A dynamic_cast of a null pointer gives null, so a null annotation takes the same way out as
    // one that is not a form widget.
    const auto* widget = dynamic_cast<const GUIWidgetAnnotation*>(annotation);
    if (widget == nullptr || widget->GetWidget() == nullptr) {
        return nullptr;
    }
    // The returned pointer shares ownership of the field, so the field stays alive while the
    // caller uses it. A widget of another field type gives null here.
    return std::dynamic_pointer_cast<Core::SignatureFormField>(widget->GetWidget()->GetFormField());
}

// Signed: the field holds a signature that was not found invalid.
bool IsSignedField(const Core::SignatureFormField& field) {
    // A blank field is never signed, whatever its status. A filled one fails only on kNotValid, so
    // every other status gives the menu for a signed field.
    return !field.IsBlank() && field.GetStatus() != Core::SignatureFormField::kNotValid;
}

// Null gives false, so FieldClipboardMenu can pass the result of FindAt without testing it first.
bool IsTextWidget(const GUIAnnotation* annotation) {
    return dynamic_cast<const GUITextWidgetAnnotation*>(annotation) != nullptr;
}

}  // namespace

// The menus of this view go through here. The items and the count are stored before anything is
// shown, so they are already up to date while the menu is open.
void DocumentView::ShowContextMenu(const ContextMenu& menu, const POINT& client) {
    lastContextMenu_ = menu.Items();
    ++contextMenus_;
    // Without a window handle there is no screen position to convert to, so the client point is
    // passed on unchanged.
    const wxPoint screen = GetHandle() != nullptr ? ClientToScreen(wxPoint(client.x, client.y))
                                                  : wxPoint(client.x, client.y);
    // A shower that has been set replaces the real menu completely: it gets the same menu and
    // point, and menu.Show is not reached.
    if (contextMenuShower_) {
        contextMenuShower_(menu, screen);
        return;
    }
    menu.Show(this, screen);
}

// Picks the menu by the current tool. The point is stored before the document is checked, so it is
// recorded even when no document is loaded, but not while input is disabled. The results of the
// Find methods are ignored here; only EditMenu needs them, to know when to stop. A tool not listed
// shows no menu.
void DocumentView::OnRButtonDown(uint32_t flags, const POINT& point) {
    (void)flags;
    if (!inputEnabled_) {
        return;
    }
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

// The shared search behind the note, stamp, ink, square and circle menus. True means that the
// press is used up, not that a menu was shown: a refused permission also returns true. False lets
// EditMenu try the next kind of comment.
bool DocumentView::FindAnnotationAt(GUIAnnotationsManager& manager, const POINT& point,
                                    uint32_t group, const ContextMenu& menu) {
    // Cleared before the search, so that a click that misses leaves no earlier comment of this
    // manager current for a later command or Delete key to act on.
    manager.SetCurrent(nullptr);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return false;
    }
    Math::Point pagePoint;
    // Annotations are searched in page coordinates, so the pointer is converted through the view
    // of the page it lies on. That is why an unplaced page view is turned away first.
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    GUIAnnotation* annotation = manager.FindAt(pagePoint, pageView->PageIndex());
    if (annotation == nullptr) {
        return false;
    }
    // A refusal consumes the press: no menu, nothing selected.
    if (!AskPermission(kChangeAnnotations)) {
        return true;
    }
    // The on-screen frames of comments come with their managers' objects; the comment is made
    // current, which the menu's commands act on.
    manager.SetCurrent(annotation);
    // Comes after SetCurrent, so that the commands are updated with the clicked comment already
    // current and before the menu shows them.
    ActionRegistry::Instance().UpdateActions(group);
    ShowContextMenu(menu, point);
    return true;
}

bool DocumentView::FindNoteAt(const POINT& point) {
    return FindAnnotationAt(GetTextAnnotations(), point, kAnnotationGroup, ContextMenu::NoteMenu());
}

bool DocumentView::FindStampAt(const POINT& point) {
    // Save Dynamic Stamp needs a dynamic stamp's on-screen object, which tells its kind; until
    // then the menu does not offer it.
    return FindAnnotationAt(GetStampAnnotations(), point, kAnnotationGroup,
                            ContextMenu::StampMenu(false));
}

bool DocumentView::FindInkAt(const POINT& point) {
    return FindAnnotationAt(GetInkAnnotations(), point, kAnnotationGroup, ContextMenu::InkMenu());
}

bool DocumentView::FindSquareAt(const POINT& point) {
    return FindAnnotationAt(GetShapeAnnotations(), point, kShapeGroup, ContextMenu::SquareMenu());
}

bool DocumentView::FindCircleAt(const POINT& point) {
    return FindAnnotationAt(GetShapeAnnotations(), point, kShapeGroup, ContextMenu::CircleMenu());
}

// Works like FindAnnotationAt, except that opening the menu asks for no permission; DeleteKey asks
// for it when the link is to be deleted. The view is refreshed between making the link current and
// showing the menu.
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
    links.SetCurrent(link);
    Refresh();
    ShowContextMenu(ContextMenu::LinkMenu(), point);
    return true;
}

// The signature menu goes first, and the text field menu is tried only when no signature field was
// found. A hosted viewer gets neither.
void DocumentView::HandMenu(const POINT& point) {
    if (IsHostedViewer()) {
        return;
    }
    if (!SignatureMenu(point)) {
        FieldClipboardMenu(point);
    }
}

// Returns false for everything but a signature field, so that HandMenu can go on to the text field
// menu. The widget becomes current only once its field is known to be a signature; a miss leaves
// the current widget as it was.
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

// Offers the clipboard commands over a text field. A refused permission returns false, unlike in
// FindAnnotationAt, so TextSelectionMenu still goes on to the menu for selected page text. Null
// permissions mean no restriction.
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
    if (!IsTextWidget(GetWidgetAnnotations().FindAt(pagePoint, pageView->PageIndex()))) {
        return false;
    }
    // Done only after a text field was hit, so a click elsewhere leaves the annotation managers as
    // they were.
    SetAnnotationManagersActive(false);
    Invalidate();
    ShowContextMenu(ContextMenu::FieldClipboardMenu(), point);
    return true;
}

// Tells whether the point lies on selected text, so that a right click there keeps the selection.
// Without a selection the answer is false and the point is not looked at.
bool DocumentView::CaretSelectionContains(Core::Document& document, const PageView& pageView,
                                          const Math::Point& pagePoint) const {
    const Core::CCaret& caret = document.GetCaret();
    if (!caret.HasSelection()) {
        return false;
    }
    // A header or footer's text frame selects on the item's first page.
    const bool headerText =
        dynamic_cast<const ColontitleTextTransformer*>(activeTransformer_.get()) != nullptr;
    // For ordinary text the page under the pointer is asked. With a header's text frame active, a
    // click on page index 4 is still tested against page index 0, where the caret keeps that
    // selection.
    return caret.IsSelectedAt(headerText ? 0 : pageView.PageIndex(), pagePoint);
}

// A text field under the pointer wins over selected page text. Without one, a menu appears only on
// the selection itself; a click beside it shows nothing and leaves the selection alone.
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

// Chooses the menu in a fixed order: a comment, the multiple selection, the selected text, then
// the element under the pointer. The first two selection cases keep what is selected; the last one
// clears it and selects anew. Every path that reaches the end has set a menu.
void DocumentView::EditMenu(Core::Document& document, const POINT& point) {
    // The searches stop at the first one that returns true, so this order decides which comment
    // wins where several overlap. A refused permission counts as true and ends the click here too.
    // With comments hidden none of them is searched.
    if (!commentsHidden_ && (FindSquareAt(point) || FindCircleAt(point) || FindInkAt(point) ||
                             FindStampAt(point) || FindNoteAt(point))) {
        return;
    }
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (pageView == nullptr || !pageView->IsPlaced() || pageView->PageIndex() < 0) {
        return;
    }
    RecordContextMenuPoint(point);
    const int32_t pageIndex = pageView->PageIndex();
    Core::Page* page = document.GetPage(pageIndex);
    if (page == nullptr) {
        return;
    }
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    // Starts as null, which the tests below take to mean that nothing was hit. The page is loaded
    // before the hit test, since the test needs its content.
    Core::PageElement* element = nullptr;
    page->Load();
    page->HitTest(pagePoint, element);

    ActionRegistry& registry = ActionRegistry::Instance();
    std::optional<ContextMenu> menu;
    auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
    // Only a click on a member of the multiple selection keeps it. A click on an element outside
    // it goes on to the branches below, where ClearSelection may drop it.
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
        // The click lies outside the current selection, so it acts as a left click would: the old
        // selection goes, and the text or image under the pointer is selected before its menu is
        // chosen.
        ClearSelection();
        if (element != nullptr && IsTextElement(*element)) {
            // Stays false when building the blocks or placing the caret throws std::out_of_range.
            // The user then sees the message, and the click ends with the paste menu instead of
            // the text menu.
            bool placed = false;
            try {
                // The text blocks are built before the caret is placed, because the caret is
                // positioned within them.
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
            // Replaces the active frame with one around the clicked image. DeleteSelectedObject
            // later recognises the image by this frame's type, so the menu's target and the Delete
            // key's target are the same.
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
        // Reached with no menu when the click hit empty space, an element that is neither text nor
        // image, or text where the caret could not be placed. Pasting needs no element, so it is
        // still offered.
        if (!menu) {
            menu = ContextMenu::PasteOnlyMenu();
        }
    }
    registry.UpdateActions(kToolGroup);
    GUITextMarkupAnnotationsManager& markups = GetTextMarkupAnnotations();
    // A text markup lies over page content, so it does not replace the menu chosen above: its
    // commands are added to that menu, and the markup becomes current for them.
    if (GUIAnnotation* markup = markups.FindAt(pagePoint, pageIndex)) {
        markups.SetCurrent(markup);
        ContextMenu::MarkupMenu(*menu, commentsHidden_);
    }
    ShowContextMenu(*menu, point);
}

// Returns whether the key was used up. Targets are tried in a fixed order: link, text markup, form
// widget, then the selected object. A refused permission for one of the first three still returns
// true, so that the key does not go on to delete something else.
bool DocumentView::DeleteKey(Core::Document& document, int32_t key) {
    if (key != kKeyDelete) {
        return false;
    }
    if (editMode_ == kClip && activeTransformer_) {
        // The clipping path of the image goes with the clipping tool's edits.
        AskPermission(kModifyContent);
        return true;
    }
    GUILinkAnnotationManager& links = GetLinkAnnotations();
    // A selected link takes the key only in the Edit tool. In another tool the key passes on to
    // the markups even while a link is selected.
    if (editMode_ == kEdit && links.GetSelected() != nullptr) {
        // The && keeps DeleteSelected from running without permission. The properties pane is
        // cleared only after a real deletion, so that it stops showing a link that is gone.
        if (AskPermission(kChangeAnnotations) && links.DeleteSelected()) {
            if (const std::shared_ptr<DocumentController> controller = GetDocument())
                controller->GetPropertiesView()->ShowAnnotation(nullptr);
            ClearSelection();
            Invalidate();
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
        // With no current widget, the answer comes from DeleteSelectedObject, where false leaves
        // the key to the caller.
        return DeleteSelectedObject(document, key, GetEditPermissions());
    }
    if (!AskPermission(kModifyContent)) {
        return true;
    }
    // The form commands and the signatures pane are updated only if a widget was really deleted.
    if (widgets.DeleteCurrent()) {
        ActionRegistry& registry = ActionRegistry::Instance();
        registry.UpdateActions(kFormDataGroup);
        registry.UpdateActions(kFormSetupGroup);
        // A deleted signature field leaves the signatures pane.
        if (const std::shared_ptr<DocumentController> controller = GetDocument())
            controller->GetSignaturesView()->Refresh();
    }
    return true;
}

// Deletes the image or the multiple selection held by the active frame. False means the key was
// not used here: wrong tool, no active frame, a crop frame, another kind of frame, or no
// permission.
bool DocumentView::DeleteSelectedObject(Core::Document& document, int32_t key,
                                        DocumentPermissions* permissions) {
    if (editMode_ == kSelectText || key != kKeyDelete) {
        return false;
    }
    if (!activeTransformer_ || !activeTransformer_->IsActive() ||
        activeTransformer_->GetKind() == Transformer::kCrop) {
        return false;
    }
    // A null permissions pointer allows everything, as in FieldClipboardMenu.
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
        // Must run before the reset below, since group points to the object that
        // activeTransformer_ owns.
        group->DeleteSelection();
    } else {
        // Comments' frames come with their on-screen objects; a text block's frame leaves the
        // key to the caret.
        return false;
    }
    document.SetModified();
    Refresh();
    // DeleteSelectedImage drops the frame itself once it has removed the image, and resetting an
    // empty pointer does nothing, so both branches can share this ending.
    activeTransformer_.reset();
    Invalidate();
    ActionRegistry::Instance().UpdateActions(kToolGroup);
    return true;
}

// Removes the image in the active frame. An image owned by a header or footer goes through the
// header manager; any other is taken out of its parent sequence as one undoable step. The frame is
// dropped last, because the page index and the element are read from it.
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
    // The mark is taken off before the removal, while the element is still in place, so that the
    // removed image does not keep it.
    Core::SetImageSelected(*element, false);
    Core::CoreColontitleMng* headers = document->GetColontitleManager();
    if (headers != nullptr && headers->FindOwner(element) != nullptr) {
        // The manager takes the picture out of its item and records the edit.
        headers->DeleteImage(element);
    } else {
        Core::PageElementSequence* parent = nullptr;
        {
            // The lock covers only the search for the parent. The inner braces release it before
            // the actions below change the page.
            std::lock_guard content(page->GetContentLock());
            parent = page->GetContent().FindParent(element);
        }
        if (parent == nullptr) {
            return;
        }
        // The removal and the page update go into one MultipleAction, so a single undo takes back
        // both. Each is applied before it is added, because std::move leaves its pointer empty.
        // The compound step goes into the history already applied.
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
    // The frame refers to the image that has just been removed, so it must not outlive the
    // deletion.
    activeTransformer_.reset();
    document->SetModified();
    Refresh();
    Invalidate();
}
