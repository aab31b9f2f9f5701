// The document view's mouse: the left button, the moves and the leave, dispatched by the tool;
// the Edit tool's selection, dragging and hover frames; the rulers' corner and guides; the
// crop tool's frame; the arrow-key nudge of the selected object.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/annotations/gui_annotation.h"
#include "app/annotations/gui_markup_annotations_manager.h"
#include "app/commands/actions/action_helpers.h"
#include "app/commands/actions/action_params.h"
#include "app/commands/actions/action_registry.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/bookmark_controller.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/controller/select_destination_dialog.h"
#include "app/document/controller/signatures_view.h"
#include "app/document/model/pdf_document.h"
#include "app/shell/frame/main_frame.h"
#include "app/shell/ui_images/cursor.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/markup_selection.h"
#include "app/view/layout/page_manager.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "app/view/transform/text_block_transformer.h"
#include "common/localization/localization.h"
#include "common/strings/windows_1252.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/pdf_action_tree.h"
#include "engine/document/structure/pdf_destination.h"
#include "engine/document/structure/pdf_page.h"
#include "engine/forms/annotation.h"
#include "engine/forms/annotations_manager.h"
#include "engine/forms/markup_annotation.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element.h"
#include "engine/page/elements/phrase.h"
#include "engine/syntax/objects/pdf_text_string.h"
#include "engine/text/blocks/text_block.h"
#include "vorla_version.h"

namespace {

// Turns the left button, the moves, the leave and the double click into the work of the current
// tool. Press, move and release each pass the same guards (input enabled, a loaded document,
// FlipperMouse not taking the event) and then switch on editMode_. A tool's handler answers a
// cursor code, where -1 leaves the cursor as it is. Between the events a gesture lives in shared
// members: selection_ for a dragged band, activeTransformer_ for a selected or hovered frame,
// mouseSelecting_ for a text selection, and the mouse capture. The Edit tool's handlers also serve
// the highlight tool and, when no band was begun, the field tools.
constexpr uint32_t kModifyContent = 8;
constexpr uint32_t kCreateLinkCommand = 2414;
constexpr uint32_t kRetainAsHeaderCommand = 2574;
constexpr uint32_t kMergeCommand = 2584;
constexpr uint32_t kSplitCommand = 2585;
constexpr uint32_t kGrowFontCommand = 2599;
constexpr uint32_t kShrinkFontCommand = 2600;
constexpr uint32_t kSaveCommandId = 57603;
constexpr uint32_t kEditModeCommand = 2308;
constexpr int32_t kToolCommandGroup = 2234;
constexpr int32_t kImagesCommandGroup = 2239;
constexpr int32_t kFormDataCommandGroup = 2617;
// Form and signature fields: a band this small or smaller, either way, in page units, places
// the kind's default size.
constexpr float kFieldMinimum = 5.0f;
constexpr uint32_t kTextNavigationError = 511;
// Text Highlight Color, Other... and the third highlight control.
constexpr uint32_t kHighlightColorCommands[] = {2336, 2337, 2338};
constexpr char16_t kSaveFirstQuestion[] =
    u"This document need to be saved. Do you want to save them?";
// Note, link, stamp, ink and shape frames: what the mouse leaves alone while comments are
// hidden.
constexpr int32_t kAnnotationKinds = 0x3E0;
// The arrow cursor, the cross and the I-beam of the cursor set.
constexpr int32_t kArrowCursor = 0;
constexpr int32_t kMoveCursor = 1;
constexpr int32_t kIBeamCursor = 2;
constexpr int32_t kCrossCursor = 3;
constexpr int32_t kPickCursor = 8;

bool IsText(const Core::PageElement& element) {
    return element.GetType() == Core::PageElement::kPhrase;
}

// Inline and raster images are treated alike. An element that is neither text nor one of these
// gets no frame from the Edit tool.
bool IsImage(const Core::PageElement& element) {
    return element.GetType() == Core::PageElement::kInlineImage ||
           element.GetType() == Core::PageElement::kRasterImage;
}

// The field tools' own commands, refreshed after every release.
uint32_t FieldToolCommand(int32_t mode) {
    // The result 0 stands for a mode that is no field tool. PlaceField asks only after a field was
    // made, so it passes one of the modes listed.
    switch (mode) {
        case DocumentView::kSignatureField:
            return 2366;
        case DocumentView::kTextField:
            return 2566;
        case DocumentView::kPushButton:
            return 2564;
        case DocumentView::kCheckBox:
            return 2560;
        case DocumentView::kRadioButton:
            return 2561;
        case DocumentView::kListBox:
            return 2563;
        case DocumentView::kComboBox:
            return 2562;
        default:
            return 0;
    }
}

}  // namespace

// Takes the capture only if the window exists and does not hold it yet, so a press may call this
// from more than one step. With the capture the view goes on getting moves and the release when
// the pointer is outside it.
void DocumentView::CaptureForDrag() {
    if (GetHandle() != nullptr && !HasCapture())
        CaptureMouse();
}

// The counterpart of CaptureForDrag. It does nothing without the capture, so release handlers may
// call it before they know whether a drag was begun.
void DocumentView::ReleaseDrag() {
    if (GetHandle() != nullptr && HasCapture())
        ReleaseMouse();
}

// A view with no permissions object allows everything. Callers ask before they change anything, so
// that a refusal leaves the page as it was.
bool DocumentView::AskPermission(uint32_t kind) {
    DocumentPermissions* permissions = GetEditPermissions();
    return permissions == nullptr || permissions->IsAllowed(kind, true);
}

// Starts the current tool's gesture. The guards come first, then the rulers, which may replace the
// tool for one drag, and then the tool itself.
void DocumentView::OnLButtonDown(uint32_t flags, const POINT& point) {
    if (!inputEnabled_)
        return;
    // Kept for the rest of the press: ToggleInSelection reads it to tell a grouping click from a
    // plain one.
    ctrlDown_ = (flags & kControlFlag) != 0;
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    if (FlipperMouse(0, point))
        return;
    const Math::Point client = ClientPoint(point);
    int32_t part = 0;
    // A press on the rulers borrows the tool: the mode becomes kRulerDrag before the switch, which
    // then hands the press to the rulers. OnLButtonUp or OnMouseLeave brings the previous mode
    // back.
    if (!IsPageFlipShown() && GetRulers().HitTest(client, part))
        SetEditMode(kRulerDrag);

    int32_t answer = -1;
    switch (editMode_) {
        case kHand:
            answer = HandToolPress(point);
            break;
        case kSelectText:
            answer = SelectTextPress(point);
            break;
        case kStickyNote:
            answer = StickyNoteToolPress(point);
            break;
        case kPencil: {
            const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
            if (!pageView || !pageView->IsPlaced() || pageView->PageIndex() < 0)
                break;
            // Strokes gather on one page: a stroke on another commits those before it.
            const std::shared_ptr<PageView>& pending = pencil_.GetPageView();
            if (pending && pending->PageIndex() != pageView->PageIndex())
                pencil_.Finish();
            // The flag has to be set before the moves arrive, because OnMouseMove adds points only
            // while the pencil says it is drawing.
            pencil_.SetDrawing(true);
            CaptureForDrag();
            pencil_.StartStroke(point, pageView);
            answer = 9;
            break;
        }
        case kSnapshot:
            CaptureForDrag();
            selection_ = std::make_unique<Snapshot>(*this);
            // The snapshot's band is begun with page index -1, while the other bands are given the
            // index of the page under the press.
            selection_->Begin(point, -1);
            Invalidate();
            break;
        case kEdit:
        case kHighlight:
            // The highlight tool presses and moves as the Edit tool does, which gives it the caret
            // and the text selection. The two part at the release, where highlighting has its own
            // handler.
            answer = EditToolPress(point);
            break;
        case kLink:
        case kSquare:
        case kCircle:
        case kStamp: {
            if (editMode_ != kStamp)
                CaptureForDrag();
            const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
            if (pageView && pageView->IsPlaced()) {
                selection_ = std::make_unique<ViewSelection>(*this);
                selection_->Begin(point, pageView->PageIndex());
                if (editMode_ == kStamp)
                    Invalidate();
                answer = kCrossCursor;
            } else if (editMode_ != kLink) {
                // Beside the pages the square, circle and stamp tools give way to the Edit tool,
                // and the cursor is the one SetEditMode answers. The link tool stays chosen and
                // waits for another press.
                answer = SetEditMode(kEdit);
            }
            break;
        }
        case kSignatureField:
        case kTextField:
        case kPushButton:
        case kCheckBox:
        case kRadioButton:
        case kListBox:
        case kComboBox: {
            // Asked before the capture and the band, so a refused press begins neither.
            if (!AskPermission(kModifyContent))
                break;
            CaptureForDrag();
            const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
            if (pageView && pageView->IsPlaced()) {
                // The selected frame is dropped so that the new band alone follows the mouse.
                activeTransformer_.reset();
                selection_ = std::make_unique<ViewSelection>(*this);
                selection_->Begin(point, pageView->PageIndex());
                Invalidate();
                answer = kArrowCursor;
            }
            break;
        }
        case kTabOrder:
            TabOrderPress(client);
            answer = kArrowCursor;
            break;
        case kPickDestination:
            answer = PickDestinationAt(point);
            break;
        case kRulerDrag:
            // Leaves without the cursor step at the end: the cursors of a guide are set by
            // OnMouseMove.
            GetRulers().OnLButtonDown(client);
            return;
        case kCrop:
            answer = CropPress(point);
            break;
        case kClip:
            answer = ClipPress(point);
            break;
        default:
            return;
    }
    if (answer != -1)
        Cursor::Instance().SetRotated(answer, GetCursorAngle(point, answer));
}

// Hands a click on a form field to tabOrder_. The field is looked up in page coordinates, and a
// miss, a field without its page or annotation, or one that IsEligible turns down leaves the order
// as it is.
void DocumentView::TabOrderPress(const Math::Point& client) {
    Core::Document* document = GetEngineDocument();
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);
    if (document == nullptr || pageView == nullptr || pageView->PageIndex() < 0)
        return;
    Math::Point pagePoint;
    ClientToPage(pagePoint, client, *pageView);
    GUIAnnotation* field = GetWidgetAnnotations().FindAt(pagePoint, pageView->PageIndex());
    if (field == nullptr || field->GetPage() == nullptr || field->GetAnnotation() == nullptr ||
        !TabOrderTool::IsEligible(*field->GetPage(), *field->GetAnnotation()))
        return;
    tabOrder_.Click(*document, field->GetAnnotation(), pageView->PageIndex());
    Invalidate();
}

// Follows the pointer for the current tool, with the button up as well as down. After the tool has
// answered, the rulers and then a rotating frame may still replace its cursor, so their tests must
// stay below the switch.
void DocumentView::OnMouseMove(uint32_t flags, const POINT& point) {
    if (!inputEnabled_)
        return;
    // Windows may send a move although the pointer stands still. Such a move is dropped here,
    // before the tool tip or a tool sees it.
    if (point.x == lastMousePoint_.x && point.y == lastMousePoint_.y)
        return;
    lastMousePoint_ = point;
    toolTip_.OnParentMouseMove(point);
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    if (FlipperMouse(1, point))
        return;
    const bool button = (flags & kLeftButtonFlag) != 0;
    const Math::Point client = ClientPoint(point);
    int32_t answer = -1;
    switch (editMode_) {
        case kHand:
            answer = HandToolMove(button, point);
            break;
        case kSelectText:
            answer = SelectTextMove(button, point);
            break;
        case kSnapshot:
            answer = ExtendSelectionBand(point, kCrossCursor);
            break;
        case kEdit:
        case kHighlight:
            answer = EditToolMove(button, point);
            break;
        case kStickyNote:
        case kTabOrder:
            answer = kArrowCursor;
            break;
        case kLink:
            answer = ExtendSelectionBand(point, -1);
            break;
        case kStamp:
            answer = ExtendSelectionBand(point, 10);
            break;
        case kSquare:
        case kCircle:
            // A shape's band grows only while the button is held. The link and stamp cases above
            // extend the band they have without asking for the button.
            answer = button ? ExtendSelectionBand(point, -1) : -1;
            break;
        case kPickDestination:
            answer = 8;
            break;
        case kPencil:
            if (button && pencil_.IsDrawing()) {
                // AddPoint answers the area to repaint. An empty one, whose right edge is not
                // beyond its left, asks for nothing.
                const RECT band = pencil_.AddPoint(point);
                if (band.right > band.left)
                    InvalidateCaretBand(band);
            }
            answer = 9;
            break;
        case kCrop:
            answer = CropMove(button, point);
            break;
        case kRulerDrag: {
            // The guide being dragged follows; its kind gives the resize cursor across it.
            if (!GetRulers().HasCurrentGuide())
                return;
            const int32_t kind = GetRulers().GetCursorKind(client);
            // Kind 0 takes cursor 14 unturned and kind 1 takes cursor 13 turned by 90 degrees.
            // Another kind gives -1, and then nothing is repainted.
            answer = kind == 0 ? 14 : kind == 1 ? 13 : -1;
            if (answer != -1) {
                SetNeedsFullRedraw(true);
                Invalidate();
                Cursor::Instance().SetRotated(answer, answer == 13 ? 90.0f : 0.0f);
            }
            return;
        }
        case kClip:
            answer = ClipMove(button, point);
            break;
        default:
            // The field tools come here, among others. Once a press has begun a band the move
            // extends it; before that the move acts as the Edit tool's, with its hover frames and
            // cursors.
            answer = selection_ ? ExtendSelectionBand(point, -1) : EditToolMove(button, point);
            break;
    }
    // The rulers' corner, bands and guides show their own cursors while the button is up.
    int32_t part = 0;
    if (!button && !IsPageFlipShown() && GetRulers().HitTest(client, part)) {
        // Parts 0 and 1 take the same two cursors as a guide being dragged. Over another part the
        // arrow replaces whatever the tool answered, so the tool's cursor does not show over the
        // rulers.
        if (part == 0) {
            Cursor::Instance().SetRotated(14, 0.0f);
            return;
        }
        if (part == 1) {
            Cursor::Instance().SetRotated(13, 90.0f);
            return;
        }
        answer = kArrowCursor;
    }
    // Cursor 11 belongs to rotating. EditToolMove answers -1 during a drag, so IsRotating is asked
    // too; without it the picture would stop turning with the pointer as soon as the rotation
    // began.
    if (activeTransformer_ && (activeTransformer_->IsRotating() || answer == 11)) {
        Cursor::Instance().SetRotated(11, GetCursorAngle(point, 11));
        return;
    }
    if (answer != -1)
        Cursor::Instance().SetRotated(answer, GetCursorAngle(point, answer));
}

// Ends the gesture that the press began. Each case either gives the mouse capture back itself or
// leaves that to the tool's release handler, and several refresh the commands whose state the
// gesture may have changed.
void DocumentView::OnLButtonUp(uint32_t flags, const POINT& point) {
    (void)flags;
    if (!inputEnabled_)
        return;
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    if (FlipperMouse(2, point))
        return;
    ActionRegistry& registry = ActionRegistry::Instance();
    int32_t answer = -1;
    switch (editMode_) {
        case kHand:
            answer = HandToolRelease(point);
            break;
        case kSelectText:
            answer = SelectTextRelease(point);
            break;
        case kEdit:
            answer = EditToolRelease(point);
            break;
        case kHighlight:
            answer = HighlightToolRelease(point);
            break;
        case kSnapshot: {
            ReleaseDrag();
            SIZE size;
            GetClientSize(size);
            // selection_ may be empty or hold a band of another class. The cast gives null for
            // both, and then no picture is made.
            auto* snapshot = dynamic_cast<Snapshot*>(selection_.get());
            if (snapshot != nullptr && snapshot->End(point, size.cx, size.cy)) {
                const wxImage picture = Snapshot::MakeBitmap(*snapshot, *document, GetPageManager(),
                                                             GetZoom(), GetRotation());
                ClipboardExchange::CopyBitmap(picture);
            }
            Invalidate();
            break;
        }
        case kSquare:
        case kCircle:
            answer = ShapeToolRelease(point, editMode_ == kCircle);
            break;
        case kStamp:
            answer = StampToolRelease(point);
            break;
        case kLink:
            answer = LinkToolRelease(point);
            break;
        case kStickyNote:
            ReleaseDrag();
            // One note for each choice of the tool: the release runs the command that returns to
            // the Edit tool.
            registry.ExecuteAction(kEditModeCommand);
            answer = kArrowCursor;
            break;
        case kPencil:
            // Only the stroke ends here. The strokes stay gathered in pencil_, and a press on
            // another page commits them through Finish.
            pencil_.SetDrawing(false);
            ReleaseDrag();
            registry.UpdateAction(kSaveCommandId);
            break;
        case kSignatureField:
        case kTextField:
        case kPushButton:
        case kCheckBox:
        case kRadioButton:
        case kListBox:
        case kComboBox:
            answer = FieldToolRelease(point);
            break;
        case kTabOrder:
            answer = kArrowCursor;
            break;
        case kRulerDrag: {
            // The rulers take the release first, while the drag is still theirs. Then the mode
            // from before the drag returns together with its cursor, and the pages are told that
            // the rulers changed.
            GetRulers().OnLButtonUp(ClientPoint(point));
            answer = RestorePreviousEditMode();
            GetPageManager().OnRulersToggled();
            Refresh();
            break;
        }
        case kCrop:
            answer = CropRelease(point);
            break;
        case kClip:
            answer = ClipRelease(point);
            break;
        default:
            return;
    }
    if (answer != -1)
        Cursor::Instance().SetRotated(answer, GetCursorAngle(point, answer));
}

// Leaving the window cancels a guide drag and does nothing for the other tools. The previous mode
// has to come back here, or the next press would still be handled as part of a ruler drag.
void DocumentView::OnMouseLeave() {
    if (editMode_ != kRulerDrag)
        return;
    GetRulers().CancelDrag();
    const int32_t cursor = RestorePreviousEditMode();
    if (cursor != -1)
        Cursor::Instance().Set(cursor);
    SetNeedsFullRedraw(true);
    Invalidate();
}

// Offers the double click to three takers in turn: a comment, whose popup is toggled; text, where
// a word is selected; and an empty place on the page, where the Edit tool starts a new text block.
void DocumentView::OnLButtonDblClk(uint32_t flags, const POINT& point) {
    (void)flags;
    if (!inputEnabled_)
        return;
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded())
        return;
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    if (!pageView || pageView->PageIndex() < 0 || pageView->PageIndex() >= document->GetPageCount())
        return;
    // For these tools a double click must not select a word or open a text block in the middle of
    // their work.
    switch (editMode_) {
        case kLink:
        case kPencil:
        case kTabOrder:
        case kClip:
        case kCrop:
            return;
        default:
            break;
    }
    // A comment under the pointer takes the double click: its note opens or closes.
    if ((editMode_ == kHand || editMode_ == kEdit) && ToggleMarkupPopupAt(*this, point))
        return;
    const int32_t pageIndex = pageView->PageIndex();
    Core::Page* page = document->GetPage(pageIndex);
    if (page == nullptr || !page->TryLoad())
        return;
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), *pageView);
    // Otherwise the page content under the point decides.
    Core::PageElement* element = nullptr;
    page->HitTest(pagePoint, element);
    ActionRegistry& registry = ActionRegistry::Instance();
    if (element != nullptr && IsText(*element)) {
        // A word is selected under the text selection tool and the Edit tool alone; under the
        // others a double click on text does nothing.
        if (editMode_ != kSelectText && editMode_ != kEdit)
            return;
        if (!PlaceCaretAtElement(*document, *element, pageIndex, pagePoint))
            return;
        // SelectWord works from the caret, so the caret has to be placed in the run first. When
        // that fails, the method has already returned.
        document->GetCaret().SelectWord();
        Invalidate();
        for (const uint32_t id : {kMergeCommand, kSplitCommand})
            registry.UpdateAction(id);
        registry.UpdateActions(kToolCommandGroup);
        for (const uint32_t id :
             {kGrowFontCommand, kShrinkFontCommand, kCreateLinkCommand, kRetainAsHeaderCommand})
            registry.UpdateAction(id);
        return;
    }
    // New text starts only where no element was hit, and only under the Edit tool. An image under
    // the pointer ends the double click here.
    if (element != nullptr || editMode_ != kEdit)
        return;
    // A double click beside the text of a block already holding the caret types there.
    const Core::CCaret& caret = document->GetCaret();
    if (caret.IsPlaced() && caret.GetRepository() != nullptr &&
        caret.GetCaretPageIndex() == pageIndex) {
        Core::Page* caretPage = document->GetPage(pageIndex);
        // Both ends of the index are tested before it is used: a negative value cast to size_t
        // would turn into a huge one.
        const int32_t block = caret.GetCaretBlockIndex();
        if (caretPage != nullptr && block >= 0 &&
            static_cast<size_t>(block) < caretPage->GetTextBlockCount() &&
            caretPage->GetTextBlock(static_cast<size_t>(block))
                .GetBoundingBox()
                .Contains(pagePoint))
            return;
    }
    // Asked last, so that a double click that would start no text brings up no question.
    if (!AskPermission(kModifyContent))
        return;
    StartNewTextBlock(*document, pageIndex, pagePoint);
}

// Starts a text block at the point through the caret's command, then attaches the text frame and
// updates the caret on the screen. Both of these need a placed caret, so when the command leaves
// none the method stops without touching the frame or the commands.
void DocumentView::StartNewTextBlock(Core::Document& document, int32_t pageIndex,
                                     const Math::Point& pagePoint) {
    Core::Page* page = document.GetPage(pageIndex);
    if (page == nullptr)
        return;
    page->BuildTextBlocks();
    Core::CCaret& caret = document.GetCaret();
    caret.CreateTextBlockCommand(&document.GetPageRepository(), pageIndex, pagePoint);
    if (!caret.IsPlaced())
        return;
    AttachTextTransformer(document, pageIndex, true);
    UpdateCaretPosition();
    Invalidate();
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(kToolCommandGroup);
    registry.UpdateAction(kSaveCommandId);
}

// Extends the band, if there is one, and repaints only when Update reports a change. The answer
// comes back untouched, band or no band, so a caller can name its cursor in the same statement.
int32_t DocumentView::ExtendSelectionBand(const POINT& point, int32_t answer) {
    if (selection_) {
        SIZE size;
        GetClientSize(size);
        if (selection_->Update(point, size.cx, size.cy))
            Invalidate();
    }
    return answer;
}

// Gives the angle in degrees by which a cursor picture is turned. It starts from the direction
// between the frame's centre and the pointer, or from the handle's own direction on a text frame,
// and then corrects for the rotation of the view and of the page. Without a frame the angle is 0.
float DocumentView::GetCursorAngle(const POINT& point, int32_t code) {
    if (editMode_ == kRulerDrag)
        return code == 13 ? 90.0f : 0.0f;
    Transformer* transformer = activeTransformer_.get();
    if (transformer == nullptr)
        return 0.0f;
    const int32_t pageIndex = transformer->GetPageIndex();
    const Math::Point centre = transformer->GetCenter();
    // The up vector's angle minus the pointer's, with the pi of the cursor pictures.
    const auto towards = [](const Math::Point& from, const Math::Point& to) {
        // The angle runs clockwise from straight up in page space, where y grows upwards. A point
        // right above the centre gives 90 - 90 = 0, one to the right about 90 - 0 = 90, and one
        // below about 90 + 90 = 180.
        const double radians =
            std::atan2(100.0, 0.0) -
            std::atan2(static_cast<double>(to.y - from.y), static_cast<double>(to.x - from.x));
        return static_cast<float>(radians / 3.1415 * 180.0);
    };
    float angle = 0.0f;
    // On a text frame the side and corner cursors follow the frame. For rotation, and for the
    // other kinds of frame, the cursor follows the pointer round the centre.
    if (transformer->GetKind() != Transformer::kTextBlock || code == 11) {
        Math::Point page;
        ClientToPage(page, ClientPoint(point), pageIndex);
        angle = towards(centre, page);
    } else {
        auto* block = dynamic_cast<TextBlockTransformer*>(transformer);
        const float r = block != nullptr ? block->GetBlockRotation() : 0.0f;
        switch (code) {
            case 12:
            case 13: {
                // The middle of the side is measured, not the pointer, so the cursor keeps its
                // angle while the pointer slides along the side. A side right above the centre
                // gives 0 + 90 = 90, and one to the right gives about 90 + 90 = 180.
                const Math::Point side = block != nullptr ? block->GetSideMiddle(code) : centre;
                angle = towards(centre, side) + 90.0f;
                break;
            }
            // The four corner codes start from the diagonals and take off the block's own
            // rotation. For a block turned by 30 degrees, code 16 gives -45 - 30 = -75 and code 19
            // gives 135 - 30 = 105.
            case 16:
                angle = -45.0f - r;
                break;
            case 17:
                angle = -135.0f - r;
                break;
            case 18:
                angle = 45.0f - r;
                break;
            case 19:
                angle = 135.0f - r;
                break;
            default:
                angle = 0.0f;
                break;
        }
    }
    Core::Document* document = GetEngineDocument();
    Core::Page* page = document != nullptr ? document->GetPage(pageIndex) : nullptr;
    const float pageRotation = page != nullptr ? static_cast<float>(page->GetRotate()) : 0.0f;
    // The view's rotation is taken off and the page's is added, so equal ones cancel out. An angle
    // of 45 with the view at 90 and the page at 0 becomes -45.
    return angle - static_cast<float>(GetRotation()) + pageRotation;
}

// Goes on dragging with a frame that the same press has just made; activeTransformer_ must already
// hold it. It is made active first, because EditToolMove throws an inactive frame away as a mere
// hover frame. dragStart_ is not set, which keeps the frame selected after a simple click.
int32_t DocumentView::BeginNewTransformerDrag(const Math::Point& pagePoint) {
    activeTransformer_->SetActive(true);
    UpdateTools();
    activeTransformer_->OnMouseDown(pagePoint, false);
    CaptureForDrag();
    Invalidate();
    return -1;
}

// Puts the caret into a run of text and attaches the text frame. An element that is no phrase is
// refused before the caret is touched. If the caret does not settle, the answer is false and no
// new frame is attached, so callers must not count on one.
bool DocumentView::PlaceCaretAtElement(Core::Document& document, Core::PageElement& element,
                                       int32_t pageIndex, const Math::Point& pagePoint) {
    const auto* run = dynamic_cast<const Core::CPhrase*>(&element);
    if (run == nullptr)
        return false;
    Core::CCaret& caret = document.GetCaret();
    caret.PlaceAt(&document.GetPageRepository(), pageIndex, run, pagePoint);
    if (!caret.IsPlaced())
        return false;
    AttachTextTransformer(document, pageIndex, true);
    UpdateCaretPosition();
    return true;
}

namespace {

// The header or footer that holds the element; null for the page's own content.
const Core::Colontitle* OwnerOf(Core::Document& document, const Core::PageElement* element) {
    const Core::CoreColontitleMng* headers = document.GetColontitleManager();
    // Content of the page itself has the owner null, so two such elements compare as having the
    // same owner and may be grouped.
    return headers != nullptr && element != nullptr ? headers->FindOwner(element) : nullptr;
}

// The index of the text block that holds the run, after the page's blocks are built; -1 when
// none does (a header's run lies on the header's own page).
int32_t BlockOf(Core::Page& page, const Core::PageElement& run) {
    page.BuildTextBlocks();
    // For a run it does not find, FindTextBlock answers an index that is not below the block
    // count. That becomes -1 here, and the callers test for a negative block.
    const size_t block = page.FindTextBlock(&run);
    return block < page.GetTextBlockCount() ? static_cast<int32_t>(block) : -1;
}

}  // namespace

// A group holds either items of one header or footer or the page's own content, and the two need
// different classes. The callers settle which it is with OwnerOf before they ask for the group.
std::unique_ptr<MultiSelectionTransformer> DocumentView::MakeMultiTransformer(
    Core::Document& document, bool header, int32_t pageIndex) {
    if (header)
        return std::make_unique<ColontitleMultiTransformer>(document, &document.GetPageRepository(),
                                                            pageIndex);
    return std::make_unique<MultiSelectionTransformer>(document, &document.GetPageRepository(),
                                                       pageIndex);
}

// Takes a click with Ctrl held while a frame is active. True means that the click is used up and
// EditToolPress must stop. False lets the press go on as a plain one: Ctrl is up, no text or image
// was hit, or the grouping method for this kind of frame declined.
bool DocumentView::ToggleInSelection(Core::Document& document, const Math::Point& pagePoint,
                                     int32_t transformerPage, int32_t clickPage) {
    (void)transformerPage;
    if (!ctrlDown_)
        return false;
    Core::Page* page = document.GetPage(clickPage);
    Core::PageElement* element = nullptr;
    if (page == nullptr || !page->HitTest(pagePoint, element) || element == nullptr ||
        (!IsText(*element) && !IsImage(*element)))
        return false;
    // Over any other kind of frame the click is taken and nothing is grouped.
    switch (activeTransformer_->GetKind()) {
        case Transformer::kTextBlock:
            if (!GroupFromTextBlock(document, *element, clickPage))
                return false;
            break;
        case Transformer::kImage:
            if (!StartMultiSelection(document, *element, clickPage))
                return false;
            break;
        case Transformer::kMultipleSelection:
            if (!ExtendMultiSelection(document, *element, clickPage))
                return false;
            break;
        default:
            break;
    }
    // Asked again because the frame may have changed: taking items out can leave a single image
    // frame or no frame at all.
    if (activeTransformer_ && activeTransformer_->GetKind() == Transformer::kMultipleSelection) {
        UpdateTools();
        if (IsText(*element))
            ShowGroupTextFormat(document);
    }
    page->ResetRendering();
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(kToolCommandGroup);
    registry.UpdateAction(kGrowFontCommand);
    registry.UpdateAction(kShrinkFontCommand);
    return true;
}

// Does nothing without text blocks in the group or when another view is the active one, so a view
// in the background cannot change the font controls.
void DocumentView::ShowGroupTextFormat(Core::Document& document) {
    // The font commands show the format of the group's text, as they show the caret's.
    if (!HasMultiSelectedTextBlocks() || GetActiveDocumentView() != this)
        return;
    Core::CCaret& caret = document.GetCaret();
    MainFrame::ShowFontAttributes(
        caret.GetFontAttributesOfRanges(SelectedTextRanges(caret, false)));
}

// Makes a group of the selected image and the clicked element. Both must lie on the same page and
// have the same owner. A click on the selected image itself is declined, since it would leave a
// group of one.
bool DocumentView::StartMultiSelection(Core::Document& document, Core::PageElement& element,
                                       int32_t clickPage) {
    auto* current = dynamic_cast<ImageTransformer*>(activeTransformer_.get());
    if (current == nullptr || current->GetImageElement() == nullptr ||
        current->GetPageIndex() != clickPage)
        return false;
    Core::GraphicsObject& image = *current->GetImageElement();
    const Core::Colontitle* owner = OwnerOf(document, &image);
    if (OwnerOf(document, &element) != owner)
        return false;
    // The group is built on the side, so the returns below leave the selected image with its own
    // frame.
    std::unique_ptr<MultiSelectionTransformer> group =
        MakeMultiTransformer(document, owner != nullptr, clickPage);
    if (IsText(element)) {
        Core::Page* page = document.GetPage(clickPage);
        const int32_t block = page != nullptr ? BlockOf(*page, element) : -1;
        if (block < 0)
            return false;
        group->ToggleElement(image);
        group->ToggleTextBlock(block);
    } else if (&element != &image) {
        group->ToggleElement(image);
        group->ToggleElement(element);
    } else {
        return false;
    }
    group->SetActive(true);
    // This assignment destroys the image's old frame. The group already holds the image by now,
    // and the old frame is not used after it.
    activeTransformer_ = std::move(group);
    return true;
}

// Adds the clicked item to the group, or takes it out if it is already there. The item must lie on
// the group's page and have the same owner as the group's first element.
bool DocumentView::ExtendMultiSelection(Core::Document& document, Core::PageElement& element,
                                        int32_t clickPage) {
    auto* group = dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
    if (group == nullptr || group->GetPageIndex() != clickPage ||
        OwnerOf(document, &element) != OwnerOf(document, group->GetFirstElement()))
        return false;
    if (IsText(element)) {
        Core::Page* page = document.GetPage(clickPage);
        const int32_t block = page != nullptr ? BlockOf(*page, element) : -1;
        if (block < 0)
            return false;
        group->ToggleTextBlock(block);
    } else {
        group->ToggleElement(element);
    }
    // Take a group of one image and block 2: a click on block 2 leaves a count of 1, and the image
    // gets an active frame of its own. If a text block is what remains, the list of images is
    // empty and the frame just goes.
    if (group->Count() == 1) {
        // One item is no group: an image left keeps a frame of its own.
        const std::vector<Core::PageElement*> images = group->GetElements();
        auto* image = images.empty() ? nullptr : dynamic_cast<Core::GraphicsObject*>(images[0]);
        // The reset destroys the group, so the image left in it was read out before.
        activeTransformer_.reset();
        if (image != nullptr) {
            activeTransformer_ =
                std::make_unique<ImageTransformer>(document, clickPage, *image, true);
            activeTransformer_->SetActive(true);
            UpdateTools();
        }
    } else if (group->Count() == 0) {
        activeTransformer_.reset();
    }
    return true;
}

// Turns the text blocks that the caret's selection covers into a group and toggles the clicked
// item in it. The caret must stand in this document's own pages. All the tests come before the
// caret is detached, so a refusal leaves the caret and its frame alone.
bool DocumentView::GroupFromTextBlock(Core::Document& document, Core::PageElement& element,
                                      int32_t clickPage) {
    Core::CCaret& caret = document.GetCaret();
    Core::Page* page = document.GetPage(clickPage);
    if (page == nullptr || !caret.IsPlaced() ||
        caret.GetRepository() != &document.GetPageRepository())
        return false;
    // The caret's blocks are the page's own: a header's item cannot join them.
    if (OwnerOf(document, &element) != nullptr)
        return false;
    const std::vector<int32_t> blocks = caret.GetSelectedBlocks(clickPage);
    if (blocks.empty())
        return false;
    int32_t clicked = -1;
    if (IsText(element)) {
        clicked = BlockOf(*page, element);
        if (clicked < 0)
            return false;
        const bool holds = std::find(blocks.begin(), blocks.end(), clicked) != blocks.end();
        // A click on a block already held takes it out, and at least two items must remain. Of
        // blocks 1 and 2 only one would be left, so the click is declined; of blocks 1, 2 and 3 a
        // click on 2 leaves 1 and 3.
        if (holds && blocks.size() <= 2)
            return false;
    }
    std::unique_ptr<MultiSelectionTransformer> group =
        MakeMultiTransformer(document, false, clickPage);
    // The group marks its blocks itself: the caret and its selection go.
    caret_.Hide();
    caret.Detach();
    // The list of blocks was copied before the caret was detached, so the loop does not depend on
    // the selection that has just gone.
    for (const int32_t block : blocks) {
        group->AddTextBlock(block);
        group->SetTextBlockMarks(block, true);
    }
    if (clicked >= 0)
        group->ToggleTextBlock(clicked);
    else
        group->ToggleElement(element);
    group->Refresh();
    group->SetActive(true);
    activeTransformer_ = std::move(group);
    return true;
}

// Offers the press to its takers in a fixed order: the grouping click, the active frame, the
// annotations, and then the text or image of the page. The first that takes it returns at once
// with its cursor code. A press that nobody takes leaves the old selection cleared.
int32_t DocumentView::EditToolPress(const POINT& point) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr)
        return -1;
    ActionRegistry& registry = ActionRegistry::Instance();
    // An active frame round text or a form field needs the right to modify before the press may do
    // anything, even if the press turns out to miss that frame.
    if (activeTransformer_ && activeTransformer_->IsActive() &&
        (activeTransformer_->GetKind() & (Transformer::kTextBlock | Transformer::kWidget)) != 0 &&
        !AskPermission(kModifyContent))
        return -1;
    // The point (-1, -1) says that no drag of an already selected frame has begun. Only a press on
    // such a frame sets the real point below, and EditToolRelease compares with it.
    dragStart_ = POINT{-1, -1};
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);

    if (activeTransformer_ && activeTransformer_->IsActive()) {
        const int32_t transformerPage = activeTransformer_->GetPageIndex();
        // Beside the pages the click is measured on the frame's own page.
        const int32_t clickPage = pageView ? pageView->PageIndex() : transformerPage;
        Math::Point clickPoint;
        ClientToPage(clickPoint, client, clickPage);
        if (ToggleInSelection(*document, clickPoint, transformerPage, clickPage)) {
            Refresh();
            registry.UpdateAction(kCreateLinkCommand);
            return kArrowCursor;
        }
        Math::Point pagePoint;
        // The frame is tested in the coordinates of its own page, since the pointer may be over a
        // neighbouring one. clickPoint above belongs to the page under the pointer and would not
        // do.
        ClientToPage(pagePoint, client, transformerPage);
        const int32_t code = activeTransformer_->HitTest(pagePoint);
        if (code != -1) {
            const bool image = dynamic_cast<ImageTransformer*>(activeTransformer_.get()) != nullptr;
            // An image may not be dragged without the permission, but the press still ends here
            // with the frame's cursor, so the image stays selected.
            if (image && !AskPermission(kModifyContent))
                return code;
            CaptureForDrag();
            // A note being dragged shows no selection of notes meanwhile.
            if (!commentsHidden_ && activeTransformer_->GetKind() == Transformer::kTextAnnotation)
                GetTextAnnotations().ClearSelection();
            const bool annotation = (activeTransformer_->GetKind() & kAnnotationKinds) != 0;
            // While comments are hidden a comment's frame must not be dragged. The press then goes
            // on to the search below as if it had missed the frame.
            if (!(commentsHidden_ && annotation)) {
                activeTransformer_->OnMouseDown(pagePoint, true);
                dragStart_ = point;
                registry.UpdateAction(kCreateLinkCommand);
                return code;
            }
        }
    }

    // The active frame did not keep the press, so the old selection goes before a new target is
    // looked for.
    ClearSelection();
    GetWidgetAnnotations().ClearSelection();
    GetWidgetAnnotations().SetCurrent(nullptr);
    int32_t answer = kArrowCursor;
    if (pageView && pageView->IsPlaced()) {
        const int32_t pageIndex = pageView->PageIndex();
        Core::Page* page = document->GetPage(pageIndex);
        Math::Point pagePoint;
        ClientToPage(pagePoint, client, *pageView);
        // Annotations lie on top of the page's content: they take the press first.
        bool found = false;
        // found is kept apart from the code, because a code of -1 says only that the cursor stays
        // and not that nothing was hit.
        const int32_t code = PressAnnotationFrame(*pageView, pagePoint, found);
        if (found) {
            registry.UpdateAction(kCreateLinkCommand);
            return code;
        }
        Core::PageElement* element = nullptr;
        // A page that cannot be loaded leaves element null, and the press is then treated as one
        // on an empty place.
        if (page != nullptr && page->TryLoad()) {
            page->HitTest(pagePoint, element);
        }
        if (element == nullptr) {
            // Where no page object lies, a highlight takes the press (selected, with no frame:
            // it follows its text).
            if (!commentsHidden_)
                SelectMarkupAt(point);
            answer = kArrowCursor;
        } else if (IsText(*element)) {
            if (!AskPermission(kModifyContent))
                return -1;
            bool placed = false;
            // An index out of range while the blocks are built or the caret is placed ends in a
            // message instead of leaving this handler. element is then set to null, so the code
            // below starts no drag and the press finishes with the common refresh at the end.
            try {
                page->BuildTextBlocks();
                placed = PlaceCaretAtElement(*document, *element, pageIndex, pagePoint);
            } catch (const std::out_of_range&) {
                Message::Show(u"" VORLA_PRODUCT_NAME, Localization::LoadText(kTextNavigationError),
                              1, 1, GetMainFrame());
                answer = -1;
                placed = false;
                element = nullptr;
            }
            if (element != nullptr) {
                int32_t code = -1;
                // The text frame just attached is tried first, in its own page's coordinates. If
                // it answers a code, the press drags the frame; if it answers -1, the press starts
                // a text selection.
                if (placed && activeTransformer_) {
                    Math::Point own;
                    ClientToPage(own, client, activeTransformer_->GetPageIndex());
                    code = activeTransformer_->HitTest(own);
                    if (code != -1)
                        activeTransformer_->OnMouseDown(own, true);
                }
                if (code == -1) {
                    // The caret selects from here as the mouse moves.
                    mouseSelecting_ = placed;
                    code = kIBeamCursor;
                }
                // Both outcomes need the capture: the drag of the frame and the selection of text
                // alike go on until EditToolRelease gives it back.
                CaptureForDrag();
                Invalidate();
                SetNeedsFullRedraw(true);
                registry.UpdateAction(kCreateLinkCommand);
                return code;
            }
        } else if (IsImage(*element)) {
            if (!AskPermission(kModifyContent))
                return -1;
            auto* image = dynamic_cast<Core::GraphicsObject*>(element);
            activeTransformer_ =
                std::make_unique<ImageTransformer>(*document, pageIndex, *image, true);
            // One press both selects the image and starts to move it, so no second press is
            // needed.
            return BeginNewTransformerDrag(pagePoint);
        } else {
            answer = -1;
        }
    }
    registry.UpdateAction(kCreateLinkCommand);
    Invalidate();
    SetNeedsFullRedraw(true);
    return answer;
}

// Runs through its cases in order: a frame being dragged, a text selection being extended, the
// active frame under the pointer, and a search for something to hover over. The last two need the
// button to be up.
int32_t DocumentView::EditToolMove(bool button, const POINT& point) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr)
        return -1;
    const Math::Point client = ClientPoint(point);
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(client);

    if (button && activeTransformer_ && activeTransformer_->IsDragging()) {
        const int32_t transformerPage = activeTransformer_->GetPageIndex();
        Math::Point shifted = client;
        // The object's box, where it is now, is drawn to a guide that is close.
        Math::Rectangle box;
        PageRectToClient(box, activeTransformer_->GetBoundingRectangle(), transformerPage);
        // Page coordinates grow upwards and client coordinates downwards, so the converted box may
        // have its top below its bottom. It is put in order before the rulers compare it with
        // their guides.
        if (box.top > box.bottom)
            std::swap(box.top, box.bottom);
        Math::Point offset;
        // The offset goes to the pointer and not to the frame, so the frame moves to the guide as
        // if the mouse had gone there. Fractions are cut towards zero to keep whole pixels: 3.7
        // becomes 3 and -3.7 becomes -3.
        if (GetRulers().Snap(box, offset)) {
            shifted.x += std::trunc(offset.x);
            shifted.y += std::trunc(offset.y);
        }
        const bool annotation = (activeTransformer_->GetKind() & kAnnotationKinds) != 0;
        if (!(commentsHidden_ && annotation)) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, shifted, transformerPage);
            activeTransformer_->OnMouseMove(pagePoint);
            Invalidate();
            SetNeedsFullRedraw(true);
        }
        return -1;
    }

    if (button && mouseSelecting_ && pageView) {
        GetPageManager().AutoScrollToward(point);
        if (pageView->PageIndex() != -1) {
            Core::Page* page = document->GetPage(pageView->PageIndex());
            Math::Point pagePoint;
            ClientToPage(pagePoint, client, *pageView);
            Core::PageElement* element = nullptr;
            Core::CCaret& caret = document->GetCaret();
            // Over a gap, an image or a page that is not this document's content the selection
            // stays as it was. The commands below are refreshed all the same.
            if (page != nullptr && page->HitTest(pagePoint, element) && element != nullptr &&
                IsText(*element) && caret.GetRepository() == &document->GetPageRepository()) {
                // Extending is switched on for this one placement, which then moves the end of the
                // selection and keeps its start. Left on, it would make the next plain click
                // lengthen the old selection.
                caret.SetExtendSelection(true);
                caret.PlaceAt(&document->GetPageRepository(), pageView->PageIndex(),
                              dynamic_cast<const Core::CPhrase*>(element), pagePoint);
                caret.SetExtendSelection(false);
                UpdateCaretPosition();
                Invalidate();
            }
            ActionRegistry& registry = ActionRegistry::Instance();
            for (const uint32_t id : {kMergeCommand, kSplitCommand, kCreateLinkCommand,
                                      kGrowFontCommand, kShrinkFontCommand})
                registry.UpdateAction(id);
            return kIBeamCursor;
        }
    }

    if (!button && activeTransformer_) {
        if (activeTransformer_->IsActive()) {
            const bool annotation = (activeTransformer_->GetKind() & kAnnotationKinds) != 0;
            // The frame of a hidden comment offers no handles, so the pointer is taken further to
            // the search below.
            if (!(commentsHidden_ && annotation)) {
                Math::Point pagePoint;
                ClientToPage(pagePoint, client, activeTransformer_->GetPageIndex());
                const int32_t code = activeTransformer_->HitTest(pagePoint);
                if (code != -1)
                    return code;
            }
        } else {
            // The hover frame follows the pointer: it goes and the next one is made below.
            activeTransformer_.reset();
            SetNeedsFullRedraw(true);
            Invalidate();
        }
    }

    if (!button && pageView && pageView->IsPlaced()) {
        Core::Page* page = document->GetPage(pageView->PageIndex());
        Math::Point pagePoint;
        ClientToPage(pagePoint, client, *pageView);
        // The hover search goes from top to bottom: notes, text markups, other annotations, and
        // last the page's own content. With comments hidden it goes straight to the content.
        if (page != nullptr && page->IsLoaded() && !commentsHidden_ &&
            ShowNoteTip(*page, pageView->PageIndex(), pagePoint, point))
            return kArrowCursor;
        if (!commentsHidden_ && HoverTextMarkup(pageView->PageIndex(), pagePoint, point))
            return kArrowCursor;
        if (!commentsHidden_) {
            const int32_t code = PickAnnotationTransformer(pagePoint, pageView->PageIndex());
            if (code != -1)
                return code;
        }
        Core::PageElement* element = nullptr;
        // Hovering asks IsLoaded and loads nothing, so moving across pages stays cheap. A press
        // uses TryLoad and may load the page.
        if (page != nullptr && page->IsLoaded() && page->HitTest(pagePoint, element) &&
            element != nullptr)
            return HoverElement(*element, pageView->PageIndex(), pagePoint);
    }
    return kArrowCursor;
}

// Shows a tip only while the pointer is inside the rectangle, edges included. Title and text are
// set before the tip is shown, so it does not come up with those of the previous one.
void DocumentView::ShowToolTip(const RECT& rectangle, const POINT& point,
                               const std::u16string& title, const std::u16string& text) {
    if (point.x < rectangle.left || point.x > rectangle.right || point.y < rectangle.top ||
        point.y > rectangle.bottom)
        return;
    toolTip_.SetTitle(title);
    toolTip_.SetText(text);
    toolTip_.Show(rectangle, point);
}

bool DocumentView::ShowNoteTip(Core::Page& page, int32_t pageIndex, const Math::Point& pagePoint,
                               const POINT& point) {
    // The notes of the page as the file has them: the on-screen notes are not placed yet.
    for (const std::shared_ptr<Core::MarkupAnnotation>& markup :
         page.GetAnnotationsManager().GetMarkups()) {
        if (markup->GetType() != Core::Annotation::kText || !markup->IsVisible() ||
            !markup->GetRect().Contains(pagePoint))
            continue;
        // A note without text gets no tip, and a tip already on the screen is not started again by
        // each move.
        if (!markup->GetContents().empty() && !toolTip_.IsShown()) {
            Math::Rectangle area;
            PageRectToClient(area, markup->GetRect(), pageIndex);
            // The author is a PDF text string (PDFDocEncoding or UTF-16BE).
            ShowToolTip(area.ToRECT(), point, Core::DecodeTextString(markup->GetAuthor()),
                        markup->GetContents());
        }
        // True also when no tip was shown: the pointer is on a note, and EditToolMove must not
        // look for anything beneath it.
        return true;
    }
    return false;
}

// Selects the text markup under the pointer without a click and passes its colour to the highlight
// controls. When the pointer leaves, the selection goes and the controls are refreshed. True tells
// EditToolMove that a markup was hit.
bool DocumentView::HoverTextMarkup(int32_t pageIndex, const Math::Point& pagePoint,
                                   const POINT& point) {
    GUITextMarkupAnnotationsManager& markups = GetTextMarkupAnnotations();
    ActionRegistry& registry = ActionRegistry::Instance();
    GUIAnnotation* markup = markups.FindAt(pagePoint, pageIndex);
    if (markup == nullptr) {
        if (GUIAnnotation* hovered = markups.GetSelected()) {
            hovered->SetSelected(false);
            // The controls keep the colour they show, which is the tool's colour now.
            for (const uint32_t id : kHighlightColorCommands)
                registry.UpdateAction(id);
            Invalidate();
        }
        return false;
    }
    const auto* annotation =
        dynamic_cast<const Core::MarkupAnnotation*>(markup->GetAnnotation().get());
    if (annotation != nullptr && !annotation->GetContents().empty() && !toolTip_.IsShown()) {
        Math::Rectangle area;
        PageRectToClient(area, markup->GetRect(), pageIndex);
        ShowToolTip(area.ToRECT(), point, Core::DecodeTextString(annotation->GetAuthor()),
                    annotation->GetContents());
    }
    // The colour and the repaint were dealt with when the pointer came onto the markup; without
    // this return they would be repeated for each move across it.
    if (markup->IsSelected())
        return true;
    markups.ClearSelection();
    markup->SetSelected(true);
    // Under the highlight tool the colour is the user's choice for new highlights, so hovering
    // over an old one must not replace it.
    if (editMode_ != kHighlight) {
        SetHighlightColor(markup->GetColor());
        for (const uint32_t id : kHighlightColorCommands)
            registry.UpdateActionWithParams(id, Params<ColorRef>(ColorRef{highlightColor_}));
    }
    Invalidate();
    return true;
}

// Makes a frame round the text block or image under the pointer and leaves it inactive, which
// marks it as a hover frame that the next move replaces. While an active frame exists no hover
// frame is made, since it would push out the selection; only the cursor is answered.
int32_t DocumentView::HoverElement(Core::PageElement& element, int32_t pageIndex,
                                   const Math::Point& pagePoint) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr)
        return kArrowCursor;
    if (IsText(element)) {
        if (activeTransformer_ && activeTransformer_->IsActive())
            return kIBeamCursor;
        Core::Page* page = document->GetPage(pageIndex);
        if (page == nullptr)
            return kIBeamCursor;
        page->BuildTextBlocks();
        const size_t block = page->FindTextBlock(&element);
        // Text that belongs to none of the page's blocks, such as a header's, shows the I-beam but
        // gets no frame.
        if (block >= page->GetTextBlockCount())
            return kIBeamCursor;
        activeTransformer_ = std::make_unique<TextBlockTransformer>(
            *document, &document->GetPageRepository(), pageIndex, static_cast<int32_t>(block));
        UpdateTools();
        // The new frame is asked at once, so a pointer on one of its handles shows the handle's
        // cursor without waiting for another move.
        const int32_t code = activeTransformer_->HitTest(pagePoint);
        Invalidate();
        return code != -1 ? code : kIBeamCursor;
    }
    if (IsImage(element)) {
        if (activeTransformer_ && activeTransformer_->IsActive())
            return kMoveCursor;
        activeTransformer_ = std::make_unique<ImageTransformer>(
            *document, pageIndex, static_cast<Core::GraphicsObject&>(element), true);
        UpdateTools();
        Invalidate();
        return kMoveCursor;
    }
    return kArrowCursor;
}

// Ends the drag of a frame or the selection of text, whichever was under way, and then refreshes
// the commands in either case. It must give back the capture taken by EditToolPress.
int32_t DocumentView::EditToolRelease(const POINT& point) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr)
        return -1;
    if (activeTransformer_ && activeTransformer_->IsDragging()) {
        ReleaseDrag();
        const int32_t transformerPage = activeTransformer_->GetPageIndex();
        Math::Point shifted = ClientPoint(point);
        Math::Rectangle box;
        PageRectToClient(box, activeTransformer_->GetBoundingRectangle(), transformerPage);
        if (box.top > box.bottom)
            std::swap(box.top, box.bottom);
        Math::Point offset;
        // The same snap as in EditToolMove, so that the object lands where the last move showed
        // it.
        if (GetRulers().Snap(box, offset)) {
            shifted.x += std::trunc(offset.x);
            shifted.y += std::trunc(offset.y);
        }
        const bool annotation = (activeTransformer_->GetKind() & kAnnotationKinds) != 0;
        if (!(commentsHidden_ && annotation)) {
            Math::Point pagePoint;
            ClientToPage(pagePoint, shifted, transformerPage);
            Core::Page* page = document->GetPage(transformerPage);
            // The crop box goes along with the release. If the page is gone, an empty box stands
            // in for it.
            const Math::Rectangle pageBox =
                page != nullptr ? page->GetCropBox() : Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
            activeTransformer_->OnMouseUp(pagePoint, pageBox);
            UpdateCaretPosition();
            ShowGroupTextFormat(*document);
            Refresh();
            UpdateTools();
        }
        // A press and release at (200, 150) on an already selected frame match, and the frame
        // goes. For a frame that this very press has made, dragStart_ is still (-1, -1), so the
        // first click selects and a second one lets go.
        if (point.x == dragStart_.x && point.y == dragStart_.y) {
            // A click without motion on the selected object lets it go.
            activeTransformer_.reset();
            caret_.Hide();
            Invalidate();
        }
    } else if (mouseSelecting_) {
        ReleaseDrag();
        GetPageManager().StopAutoScroll();
        // Cleared with the release, or the next move with the button held would go on extending
        // the finished selection.
        mouseSelecting_ = false;
    }
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(kToolCommandGroup);
    registry.UpdateActions(kImagesCommandGroup);
    registry.UpdateAction(kSaveCommandId);
    registry.UpdateAction(kRetainAsHeaderCommand);
    return -1;
}

// Works on a crop frame that already exists and does nothing without one. The capture is taken
// even when the press misses the frame; CropRelease gives it back in either case.
int32_t DocumentView::CropPress(const POINT& point) {
    if (!activeTransformer_)
        return -1;
    CaptureForDrag();
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), activeTransformer_->GetPageIndex());
    const int32_t code = activeTransformer_->HitTest(pagePoint);
    if (code == -1)
        return kArrowCursor;
    activeTransformer_->OnMouseDown(pagePoint, true);
    return code;
}

// With the button up it only answers the cursor for the place under the pointer. With the button
// down it moves the frame, provided that the press caught it.
int32_t DocumentView::CropMove(bool button, const POINT& point) {
    if (!activeTransformer_ || activeTransformer_->GetKind() != Transformer::kCrop ||
        !activeTransformer_->IsActive())
        return -1;
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), activeTransformer_->GetPageIndex());
    if (!button) {
        const int32_t code = activeTransformer_->HitTest(pagePoint);
        return code == -1 ? kArrowCursor : code;
    }
    if (activeTransformer_->IsDragging()) {
        activeTransformer_->OnMouseMove(pagePoint);
        Invalidate();
        SetNeedsFullRedraw(true);
    }
    return -1;
}

int32_t DocumentView::CropRelease(const POINT& point) {
    // The capture is given back before the frame is tested, so the early return cannot leave the
    // mouse captured.
    ReleaseDrag();
    if (!activeTransformer_)
        return -1;
    Core::Document* document = GetEngineDocument();
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), activeTransformer_->GetPageIndex());
    if (activeTransformer_->IsDragging()) {
        Core::Page* page =
            document != nullptr ? document->GetPage(activeTransformer_->GetPageIndex()) : nullptr;
        const Math::Rectangle pageBox =
            page != nullptr ? page->GetCropBox() : Math::Rectangle(0.0f, 0.0f, 0.0f, 0.0f);
        activeTransformer_->OnMouseUp(pagePoint, pageBox);
        UpdateTools();
        Refresh();
    }
    // The frame is tested after the release has been applied, so the cursor fits the frame's new
    // place.
    const int32_t code = activeTransformer_->HitTest(pagePoint);
    return code == -1 ? kArrowCursor : code;
}

// clipping_ without an element means that no clipping is under way. The point is measured on the
// page clipping_ works on, not on the page under the pointer.
int32_t DocumentView::ClipPress(const POINT& point) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || clipping_.GetElement() == nullptr)
        return -1;
    CaptureForDrag();
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), clipping_.GetPageIndex());
    const int32_t answer = clipping_.Press(point, pagePoint, *document, *this);
    Refresh();
    return answer;
}

// Passes each move to clipping_, with the button up as well. The view is redrawn only during a
// drag, and the cursor is worked out only while the button is up; a drag keeps the cursor it began
// with.
int32_t DocumentView::ClipMove(bool button, const POINT& point) {
    if (!activeTransformer_ || clipping_.GetElement() == nullptr)
        return -1;
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), clipping_.GetPageIndex());
    SIZE size;
    GetClientSize(size);
    clipping_.Move(pagePoint, point, size.cx, size.cy, button);
    if (button)
        Refresh();
    return button ? -1 : clipping_.CursorKind(pagePoint);
}

int32_t DocumentView::ClipRelease(const POINT& point) {
    ReleaseDrag();
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || clipping_.GetElement() == nullptr)
        return -1;
    Math::Point pagePoint;
    ClientToPage(pagePoint, ClientPoint(point), clipping_.GetPageIndex());
    SIZE size;
    GetClientSize(size);
    // The number of undo entries before and after tells whether the release made an edit. With 4
    // before and 5 after, the save command is refreshed; with 4 both times it is left alone.
    const size_t entries = document->GetUndoHistory().GetCount();
    clipping_.Release(point, pagePoint, size.cx, size.cy, *document, *this);
    if (document->GetUndoHistory().GetCount() != entries)
        ActionRegistry::Instance().UpdateAction(kSaveCommandId);
    Invalidate();
    Refresh();
    return clipping_.CursorKind(pagePoint);
}

// Ends clipping and gives the image an ordinary active frame again, so that it stays selected.
// Without a loaded document or an image only the clipping state is cleared.
void DocumentView::LeaveClipping() {
    // The image and its page have to be read before Clear, which drops them.
    Core::GraphicsObject* image = clipping_.GetElement();
    const int32_t pageIndex = clipping_.GetPageIndex();
    clipping_.Clear();
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded() || image == nullptr)
        return;
    activeTransformer_ = std::make_unique<ImageTransformer>(*document, pageIndex, *image, true);
    activeTransformer_->SetActive(true);
    UpdateTools();
}

// Moves the selected object by an arrow key. True means that the key is used up. False leaves it
// to the caller: the key is no arrow, nothing is selected, the page is missing, or a caret is
// placed.
bool DocumentView::NudgeSelection(int32_t key) {
    int32_t direction = -1;
    switch (key) {
        case kKeyLeft:
            direction = 2;
            break;
        case kKeyUp:
            direction = 3;
            break;
        case kKeyRight:
            direction = 0;
            break;
        case kKeyDown:
            direction = 1;
            break;
        default:
            return false;
    }
    Core::Document* document = GetEngineDocument();
    // A placed caret refuses the nudge even though its text block has a frame, so the arrow keys
    // stay free to move the caret.
    if (!activeTransformer_ || document == nullptr || document->GetCaret().IsPlaced())
        return false;
    // A refusal still answers true, so the key does not go on to do something else after the
    // question.
    if (!AskPermission(kModifyContent))
        return true;
    Core::Page* page = document->GetPage(activeTransformer_->GetPageIndex());
    if (page == nullptr)
        return false;
    activeTransformer_->NudgeByKey(direction, page->GetCropBox());
    Refresh();
    UpdateTools();
    return true;
}

// Turns a click into a go-to action in the picker's action tree, hands the tree to the waiting
// bookmark or marks the picker's document as changed, and returns to the Edit tool. A click beside
// the pages returns early, with the tool still on, so the user can try again.
int32_t DocumentView::PickDestinationAt(const POINT& point) {
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewAt(ClientPoint(point));
    Core::Document* document = GetEngineDocument();
    if (!DestinationPickMode::IsSet() || !pageView || !pageView->IsPlaced() ||
        pageView->PageIndex() < 0 || document == nullptr)
        return -1;
    SelectDestinationDialog& picker = SelectDestinationDialog::Instance();
    const std::shared_ptr<Core::PDFActionTree> actions = picker.GetActionTree();
    Core::Page* page = document->GetPageRepository().Find(pageView->PageIndex());
    Core::Document* target = picker.GetTargetDocument();
    if (!picker.IsCancelled() && actions && page != nullptr && page->GetPdfPage() != nullptr &&
        target != nullptr) {
        Math::Point pagePoint;
        ClientToPage(pagePoint, ClientPoint(point), *pageView);
        // The view's zoom is in per cent and the destination takes a factor: 150 becomes 1.5.
        const float zoom = GetZoom() * 0.01f;
        auto* origin = dynamic_cast<DocumentView*>(picker.GetView());
        // A waiting bookmark ends with the picked action alone.
        const bool forBookmark =
            origin != nullptr && BookmarkController::GetPickedBookmark() != nullptr;
        if (forBookmark)
            actions->Clear();
        // Inside one document the destination names the page by its object reference. Such a
        // reference means nothing in another file, so the other branch stores the page's index and
        // the path of the file.
        if (target == document) {
            const Core::PDFObjectReference& reference = page->GetPdfPage()->GetOwnReference();
            std::unique_ptr<Core::CPDF_Destination> destination;
            if (GetZoomMode() == kFitWidth) {
                destination = std::make_unique<Core::CPDF_Destination>(
                    reference, Core::CPDF_Destination::kFitH);
            } else if (GetZoomMode() == kFitPage) {
                destination = std::make_unique<Core::CPDF_Destination>(
                    reference, Core::CPDF_Destination::kFitV);
            } else {
                destination = std::make_unique<Core::CPDF_Destination>(reference, pagePoint.x,
                                                                       pagePoint.y, zoom);
            }
            actions->AddGoTo(std::move(destination));
        } else {
            // Another document is reached by its file: one never saved has none yet.
            PDFDocument* pdf = GetPDFDocument();
            if (pdf == nullptr)
                return -1;
            // The path is looked at again after the save, because the action cannot be made
            // without a file name. Until there is one the method returns before the tool is
            // switched off.
            if (pdf->GetPathName().empty()) {
                // Refused (or a save that failed), the tool waits for another click.
                if (Message::Show(u"Vorla PDF", kSaveFirstQuestion,
                                  Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                                  Message::kIconQuestion, this) != Message::kYes ||
                    !pdf->RunSave() || pdf->GetPathName().empty())
                    return kPickCursor;
            }
            actions->AddGoToR(std::make_shared<Core::CPDF_Destination>(
                                  pageView->PageIndex(), pagePoint.x, pagePoint.y, zoom),
                              Common::Windows1252::Encode(pdf->GetPathName().u16string(), '?'));
        }
        // A bookmark waiting for its destination takes the chain as one undoable edit.
        if (origin != nullptr) {
            const std::shared_ptr<DocumentController> controller = origin->GetDocument();
            BookmarkController::Node* bookmark = BookmarkController::GetPickedBookmark();
            if (forBookmark && controller && controller->GetBookmarkController()) {
                origin->SetFocus();
                controller->GetBookmarkController()->SetItemAction(bookmark, actions);
            } else if (PDFDocument* pickerDocument = origin->GetPDFDocument()) {
                // A link's actions are edited in place, beside the history.
                pickerDocument->SetModifiedFlag(true);
            }
        }
        // Forgotten whichever branch was taken; otherwise a later pick for a link would still find
        // this bookmark and go to it.
        BookmarkController::ForgetPickedBookmark();
        ActionRegistry::Instance().UpdateAction(kSaveCommandId);
    }
    // A cancelled dialog or a missing target comes here as well: nothing was added, but the tool
    // ends and the picker is finished.
    DestinationPickMode::Set(false);
    const int32_t answer = SetEditMode(kEdit);
    picker.Finish();
    return answer;
}

// Places the field that the band describes and switches the tool off. The band is given up only
// after PlaceField, which reads it through a reference.
int32_t DocumentView::FieldToolRelease(const POINT& point) {
    // Kept from the start, so that the tool switched off at the end is the one that was released,
    // even if a call in between changes editMode_.
    const int32_t mode = editMode_;
    ReleaseDrag();
    int32_t answer = -1;
    if (selection_) {
        SIZE size;
        GetClientSize(size);
        const bool spans = selection_->End(point, size.cx, size.cy);
        answer = PlaceField(*selection_, spans, point);
        selection_.reset();
        Refresh();
    } else {
        // No band was begun, for example because the press fell beside the pages. The release then
        // ends what the Edit tool's handlers may have under way.
        answer = EditToolRelease(point);
    }
    // One field a choice of the tool (the radio tool keeps its group going).
    SetToolMode(false, mode);
    ActionRegistry::Instance().UpdateActions(kFormDataCommandGroup);
    return answer;
}

// Works out the place and size of a new field and passes them to the manager's method for the
// current tool. The page is the one on which the band began, even if the release happened over
// another. The answer is -1, so the cursor stays.
int32_t DocumentView::PlaceField(const ViewSelection& band, bool spans, const POINT& release) {
    const int32_t pageIndex = band.GetPageIndex();
    const std::shared_ptr<PageView> pageView = GetPageManager().PageViewOfPage(pageIndex);
    if (pageIndex < 0 || !pageView || !pageView->IsPlaced())
        return -1;
    GUIWidgetAnnotationsManager::FieldRequest request;
    request.pageView = pageView;
    // A band larger than the minimum both ways gives the size, the field rising from the band's
    // lower left corner on the page; anything smaller places the kind's default size hanging
    // from the release point.
    Math::Rectangle area;
    if (spans && band.GetPageRect(*pageView, area)) {
        area.Normalize();
        const float width = std::fabs(area.right - area.left);
        const float height = std::fabs(area.top - area.bottom);
        // Both sides must exceed the minimum of 5. A band of 80 by 20 gives a field of that size;
        // one of 80 by 5 is too flat and falls back to the default.
        if (width > kFieldMinimum && height > kFieldMinimum) {
            request.point =
                Math::Point(std::min(area.left, area.right), std::min(area.top, area.bottom));
            request.size = Math::Size{width, height};
        }
    }
    // No size was set, so the band was refused or too small, and the release point becomes the
    // place of the field.
    if (!request.size)
        ClientToPage(request.point, ClientPoint(release), *pageView);
    // Signature fields go their own way, because the signatures pane has to be refreshed for them
    // too.
    if (editMode_ == kSignatureField)
        return CreateSignatureField(request);
    GUIWidgetAnnotationsManager& widgets = GetWidgetAnnotations();
    bool made = false;
    switch (editMode_) {
        case kTextField:
            made = widgets.AddTextField(request);
            break;
        case kPushButton:
            made = widgets.AddPushButtonField(request);
            break;
        case kCheckBox:
            made = widgets.AddCheckBoxField(request);
            break;
        case kRadioButton:
            made = widgets.AddRadioButtonField(request);
            break;
        case kListBox:
            made = widgets.AddListBoxField(request);
            break;
        case kComboBox:
            made = widgets.AddComboBoxField(request);
            break;
        default:
            break;
    }
    // A field that was not made leaves the document unmarked and the commands as they are.
    if (made) {
        if (PDFDocument* pdf = GetPDFDocument())
            pdf->SetModifiedFlag(true);
        ActionRegistry& registry = ActionRegistry::Instance();
        registry.UpdateAction(FieldToolCommand(editMode_));
        registry.UpdateAction(kSaveCommandId);
    }
    return -1;
}

// Adds the signature field and, only if that worked, refreshes the pane, marks the engine's
// document and the PDFDocument as changed, and updates the commands for the tool and for saving.
// It answers -1 in both cases, so the cursor tells nothing about success.
int32_t DocumentView::CreateSignatureField(
    const GUIWidgetAnnotationsManager::FieldRequest& request) {
    if (!GetWidgetAnnotations().AddSignatureField(request))
        return -1;
    // The signatures pane lists the new field at once.
    RefreshSignatures();
    if (Core::Document* document = GetEngineDocument())
        document->SetModified();
    if (PDFDocument* pdf = GetPDFDocument())
        pdf->SetModifiedFlag(true);
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateAction(FieldToolCommand(kSignatureField));
    registry.UpdateAction(kSaveCommandId);
    return -1;
}
