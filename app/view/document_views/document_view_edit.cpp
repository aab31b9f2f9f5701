// The editing view's clipboard, undo and image operations, as the edit and image commands use
// them.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/image.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/actions/action_registry.h"
#include "app/dialogs/recognize/recognize_dialog.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/panes/docking/pane_manager.h"
#include "app/view/document_views/clipboard_exchange.h"
#include "app/view/document_views/clipboard_text.h"
#include "app/view/document_views/document_view.h"
#include "app/view/document_views/image_insertion.h"
#include "app/view/document_views/image_resolution_dlg.h"
#include "app/view/layout/page_view.h"
#include "app/view/transform/image_transformer.h"
#include "app/view/transform/multi_selection_transformer.h"
#include "common/logger/logger.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/document/model/caret.h"
#include "engine/document/model/change_resolution_action.h"
#include "engine/document/model/colontitle.h"
#include "engine/document/model/colontitle_importer.h"
#include "engine/document/model/core_colontitle_mng.h"
#include "engine/document/model/document.h"
#include "engine/document/model/page.h"
#include "engine/edit/actions/page_layout_action.h"
#include "engine/page/elements/decoded_element_image.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/elements/raster_image.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/render/graphics/image.h"
#include "engine/render/images/image1.h"
#include "engine/render/pictures/image_export.h"
#include "engine/render/pictures/pixel_buffer.h"
#include "platform/utf8/utf8.h"

namespace {

// The numbers in this block serve different calls. The Command constants go to the registry's
// UpdateAction and kClipboardGroup goes to UpdateActions, while kFormFilling is a permission code
// for IsAllowed, so it must not be passed to the registry.
constexpr uint32_t kSaveCommand = 57603;
constexpr uint32_t kPasteCommand = 57637;
constexpr uint32_t kClipboardGroup = 2234;
constexpr uint32_t kGrowFontCommand = 2599;
constexpr uint32_t kShrinkFontCommand = 2600;
constexpr uint32_t kFormFilling = 27;
// Paste's answer for a clipboard that holds nothing it can paste.
constexpr int32_t kNothingToPaste = -3;
// Move Front and Move Back.
constexpr uint32_t kMoveFrontCommand = 2405;
constexpr uint32_t kMoveBackCommand = 2406;
// Permission codes for DocumentPermissions::IsAllowed, from here to kImageResolution.
// CheckDeleteAllowed and CheckPasteAllowed repeat some of these values in constants of their own,
// so a changed code has to be changed there too.
constexpr uint32_t kCopy = 6;
constexpr uint32_t kCut = 7;
constexpr uint32_t kPaste = 9;
constexpr uint32_t kImageResolution = 26;
// The kinds as ClipboardExchange::ContentKind reports them and KnownClipboardKind stores them. Any
// other value, such as the 0 in place before the first question, reaches the default branch of the
// paste switches and means there is nothing to paste.
constexpr int32_t kTextClipboard = 3;
constexpr int32_t kBitmapClipboard = 1;
constexpr int32_t kMetafileClipboard = 2;

// What the clipboard held when it was last asked; the commands' refreshes read this, since
// asking the desktop runs the event loop.
int32_t& KnownClipboardKind() {
    // One value for the whole process, shared by every view. QueryClipboardKind overwrites it with
    // what the desktop holds, and a successful copy from here sets it directly, so the paste
    // commands need no fresh question after a copy.
    static int32_t kind = 0;
    return kind;
}

// Plain text and its RTF, offered together. The engine ends the text's lines with CR LF, as
// the Windows clipboard has them; the text goes out with LF line ends.
void PutTextOnClipboard(const std::u16string& text, const std::string& rtf) {
    if (!ClipboardExchange::CopyText(ClipboardExchange::WithLineFeeds(text), rtf)) {
        Logger::Instance().WriteLine(u"copy: the clipboard could not be opened");
        return;
    }
    // Reached only once the clipboard has taken the text. After a failed copy the earlier kind
    // stays, because the clipboard was not changed by this call.
    KnownClipboardKind() = kTextClipboard;
}

// An image as an opaque bitmap of the toolkit.
wxImage ToolkitImage(Graphics::Image& image) {
    const int32_t width = static_cast<int32_t>(image.GetWidth());
    const int32_t height = static_cast<int32_t>(image.GetHeight());
    wxImage result(width, height);
    // The pair holds the distance in bytes from one row to the next, then the address of the first
    // row. The bits stay locked until UnlockBits below, so a return added between the two has to
    // unlock first.
    const Graphics::LockedBits bits = image.LockBits(false);
    // Without pixels the image goes back as wxImage created it, at the right size and black.
    // Nothing was locked on this path, so there is nothing to unlock.
    if (bits.second == nullptr) {
        return result;
    }
    // wxImage keeps three bytes a pixel, red, green, blue, with no padding between rows, so one
    // output pointer can run through the whole picture while the source row is worked out anew for
    // each y.
    unsigned char* out = result.GetData();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = bits.second + static_cast<ptrdiff_t>(y) * bits.first;
        // Each source pixel is four bytes and the fourth is dropped. Bytes 10, 20, 30, 255 in
        // memory come out as 30, 20, 10.
        for (int32_t x = 0; x < width; ++x) {
            // Blue, green, red, alpha in memory on this platform.
            const uint8_t* pixel = row + x * 4;
            *out++ = pixel[2];
            *out++ = pixel[1];
            *out++ = pixel[0];
        }
    }
    image.UnlockBits();
    return result;
}

// An engine bitmap (blue, green, red, unused) as an opaque bitmap of the toolkit.
wxImage ToolkitImage(const Core::PixelBuffer& buffer) {
    wxImage result(buffer.width, buffer.height);
    unsigned char* out = result.GetData();
    for (int32_t y = 0; y < buffer.height; ++y) {
        // The row start is computed from the stride and not carried over from the last pixel,
        // since a stride may be larger than width * 4. With a stride of 16 and a width of 3, row 2
        // starts at byte 32, not 24. The size_t cast keeps the product from overflowing 32 bits on
        // large pictures.
        const uint8_t* pixel = buffer.pixels.data() + static_cast<size_t>(y) * buffer.stride;
        for (int32_t x = 0; x < buffer.width; ++x, pixel += 4) {
            *out++ = pixel[2];
            *out++ = pixel[1];
            *out++ = pixel[0];
        }
    }
    return result;
}

}  // namespace

// Answers from memory without touching the desktop, so it can be called while commands are being
// refreshed. The answer may lag behind a copy made in another program until QueryClipboardKind
// runs again.
int32_t DocumentView::ClipboardKind() {
    return KnownClipboardKind();
}

int32_t DocumentView::QueryClipboardKind() {
    // Asking runs the event loop, and a refresh of the commands there may ask again: the inner
    // question gets the last answer.
    if (wxTheClipboard == nullptr || wxTheClipboard->IsOpened()) {
        return KnownClipboardKind();
    }
    // The answer is stored before it is returned, so CanPasteNow and CheckPasteAllowed, which read
    // the stored kind, agree with the latest question asked by CanPaste or Paste.
    KnownClipboardKind() = ClipboardExchange::ContentKind();
    return KnownClipboardKind();
}

// Keeps the page under the pointer and the pointer's offset within it. A click outside all pages
// leaves the values of the last click that hit one.
void DocumentView::RecordContextMenuPoint(const POINT& client) {
    const Math::Point point{static_cast<float>(client.x), static_cast<float>(client.y)};
    std::shared_ptr<PageView> page = GetPageManager().PageViewAt(point);
    if (page == nullptr || page->PageIndex() < 0) {
        return;
    }
    const Math::Rectangle& rectangle = page->PageRectangle();
    // The smaller of each pair of edges is used, so the offset is measured from the page's top
    // left corner whichever way round the rectangle stores its edges. A click at 130, 90 on a page
    // whose edges start at 100, 50 gives 30, 40.
    rightClickOffset_ = Math::Point{point.x - std::min(rectangle.left, rectangle.right),
                                    point.y - std::min(rectangle.top, rectangle.bottom)};
    rightClickPageView_ = std::move(page);
}

// The pointer refers into the controller and is not the caller's to delete. The shared pointer
// taken here ends with the call, so use the result at once and do not store it. It is null when
// the view has no document.
DocumentPermissions* DocumentView::GetEditPermissions() {
    const std::shared_ptr<DocumentController> controller = GetDocument();
    return controller ? &controller->GetPermissions() : nullptr;
}

int32_t DocumentView::GetTransformerKind() const {
    return activeTransformer_ ? activeTransformer_->GetKind() : 0;
}

bool DocumentView::TransformerHoldsObjects() const {
    // A group answers for itself, even when it is empty. The question about a single selected
    // picture is put only when the active transformer is not a group.
    if (const MultiSelectionTransformer* group = GetMultiSelection()) {
        return group->Count() != 0;
    }
    return GetSelectedImage() != nullptr;
}

bool DocumentView::IsMultiSelectionEmpty() const {
    // The group's objects: its pictures, which the clipboard commands do not take; its text
    // blocks are copied and cut as text.
    const MultiSelectionTransformer* group = GetMultiSelection();
    // True without a group as well, so true does not tell whether a group exists;
    // GetMultiSelection does.
    return group == nullptr || group->HasNoElements();
}

bool DocumentView::HasTextSelection() {
    return HasSelectedText();
}

// Looks at the selection alone and asks for no permission; CanCopy is the check that does. A group
// is not counted through its objects here, because the transformer part accepts the image kind
// only.
bool DocumentView::HasCopyableSelection() {
    return GetWidgetAnnotations().HasSelection() || HasTextSelection() ||
           (GetTransformerKind() == Transformer::kImage && TransformerHoldsObjects());
}

bool DocumentView::HasCuttableSelection() {
    // Comes before the test of the editing mode, so a picture in a frame counts as cuttable in
    // every mode, the text selection tool included.
    if (GetTransformerKind() == Transformer::kImage && TransformerHoldsObjects()) {
        return true;
    }
    if (editMode_ == kSelectText) {
        return false;
    }
    // A field is filled in with the hand; the page's text is edited with the other tools.
    return editMode_ == kHand ? GetWidgetAnnotations().HasSelection() : HasTextSelection();
}

bool DocumentView::CanCopy() {
    Core::Document* document = GetEngineDocument();
    DocumentPermissions* permissions = GetEditPermissions();
    // Without a controller there are no permissions to ask, and the answer is no. CopyTextAsTable
    // and SetImageResolution treat missing permissions the other way and go on.
    if (document == nullptr || !document->IsLoaded() || permissions == nullptr) {
        return false;
    }
    // A field's selected text is the form filler's to copy.
    if (GetWidgetAnnotations().HasSelection()) {
        return permissions->IsAllowed(kFormFilling, true);
    }
    if (document->GetCaret().HasSelection()) {
        return permissions->IsAllowed(kCopy, true);
    }
    const int32_t kind = GetTransformerKind();
    // The transformer has to be active as well as of the right kind, the same condition under
    // which Copy takes the picture.
    if (activeTransformer_ && activeTransformer_->IsActive() &&
        (kind == Transformer::kImage || kind == Transformer::kMultipleSelection)) {
        return permissions->IsAllowed(kCopy, true);
    }
    return false;
}

bool DocumentView::CanCut() {
    Core::Document* document = GetEngineDocument();
    DocumentPermissions* permissions = GetEditPermissions();
    if (document == nullptr || !document->IsLoaded() || permissions == nullptr) {
        return false;
    }
    // In the text selection mode both text checks are passed over, as that mode reads text and
    // does not change it. A framed picture or group is still considered below.
    if (editMode_ != kSelectText && GetWidgetAnnotations().HasSelection()) {
        return permissions->IsAllowed(kFormFilling, true);
    }
    if (editMode_ != kSelectText && HasTextSelection()) {
        return permissions->IsAllowed(kCut, true);
    }
    const int32_t kind = GetTransformerKind();
    if ((kind == Transformer::kImage || kind == Transformer::kMultipleSelection) &&
        TransformerHoldsObjects()) {
        return permissions->IsAllowed(kCut, true);
    }
    return false;
}

bool DocumentView::CanPaste() {
    DocumentPermissions* permissions = GetEditPermissions();
    Core::Document* document = GetEngineDocument();
    if (permissions == nullptr || document == nullptr || !document->IsLoaded()) {
        return false;
    }
    // Asks the desktop and not the stored kind, so this can run the event loop. Code that
    // refreshes commands should use CanPasteNow or CheckPasteAllowed, which do not.
    switch (QueryClipboardKind()) {
        case kBitmapClipboard:
        case kMetafileClipboard:
            // A picture needs the edit mode, but no caret and no selected place: Paste finds the
            // position itself.
            return editMode_ == kEdit && permissions->IsAllowed(kPaste, true);
        case kTextClipboard:
            // Text goes into the focused field first, which the form filling permission
            // guards.
            if (GetWidgetAnnotations().IsTextEditable()) {
                return permissions->IsAllowed(kFormFilling, true);
            }
            return editMode_ != kSelectText && document->GetCaret().IsPlaced() &&
                   permissions->IsAllowed(kPaste, true);
        default:
            return false;
    }
}

// The quick form of CanPaste: it reads the stored kind and leaves permissions out, so a yes here
// says that a paste has somewhere to go, not that the document allows it.
bool DocumentView::CanPasteNow() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return false;
    }
    switch (ClipboardKind()) {
        case kBitmapClipboard:
        case kMetafileClipboard:
            return editMode_ == kEdit;
        case kTextClipboard:
            if (editMode_ == kSelectText) {
                return false;
            }
            // With the hand tool text can go only into an editable field; with the other tools
            // that remain here it needs a caret placed on the page.
            return editMode_ == kHand ? GetWidgetAnnotations().IsTextEditable()
                                      : document->GetCaret().IsPlaced();
        default:
            return false;
    }
}

// Deleting is guarded by the same permission as cutting. The order is field, page text, framed
// object, as in CanCut, but a field's selection counts here in every mode, the text selection mode
// included.
bool DocumentView::CheckDeleteAllowed() {
    constexpr uint32_t kCutting = 7;
    constexpr uint32_t kFormFilling = 27;
    DocumentPermissions* permissions = GetEditPermissions();
    if (permissions == nullptr)
        return false;
    if (GetWidgetAnnotations().HasSelection())
        return permissions->IsAllowed(kFormFilling, true);
    if (editMode_ != kSelectText && HasSelectedText())
        return permissions->IsAllowed(kCutting, true);
    const int32_t kind = GetTransformerKind();
    // A transformer of another kind, or one that is not active, gives nothing to delete, and the
    // answer falls through to no.
    if (IsTransformerActive() &&
        (kind == Transformer::kImage || kind == Transformer::kMultipleSelection))
        return permissions->IsAllowed(kCutting, true);
    return false;
}

// Reads the stored clipboard kind, so it never runs the event loop, but unlike CanPasteNow it does
// ask the permissions.
bool DocumentView::CheckPasteAllowed() {
    constexpr uint32_t kPasting = 9;
    constexpr uint32_t kFormFilling = 27;
    constexpr int32_t kBitmap = 1;
    constexpr int32_t kMetafile = 2;
    constexpr int32_t kText = 3;
    DocumentPermissions* permissions = GetEditPermissions();
    Core::Document* document = GetEngineDocument();
    if (permissions == nullptr || document == nullptr || !document->IsLoaded())
        return false;
    const int32_t kind = ClipboardKind();
    // A picture in any mode but edit falls through to the next test, which refuses everything that
    // is not text.
    if ((kind == kBitmap || kind == kMetafile) && editMode_ == kEdit)
        return permissions->IsAllowed(kPasting, true);
    if (kind != kText)
        return false;
    // A focused field settles the matter whether or not it can be typed in: the form filling
    // permission decides, and the caret on the page is not looked at.
    if (GetWidgetAnnotations().GetFocusedWidget() != nullptr)
        return permissions->IsAllowed(kFormFilling, true);
    if (document->GetCaret().IsPlaced() && editMode_ != kSelectText)
        return permissions->IsAllowed(kPasting, true);
    return false;
}

// Null both when there is no transformer and when the active one is of another class, as
// dynamic_cast of a null pointer gives null. Callers need only the one test. The view keeps
// ownership.
MultiSelectionTransformer* DocumentView::GetMultiSelection() const {
    return dynamic_cast<MultiSelectionTransformer*>(activeTransformer_.get());
}

bool DocumentView::HasMultiSelection() const {
    const auto* group = dynamic_cast<const MultiSelectionTransformer*>(activeTransformer_.get());
    // A group of one object does not count as a multiple selection here, although
    // GetMultiSelection returns it.
    return group != nullptr && group->Count() > 1;
}

// Copy, CopyTextAsTable and Cut ask this beside the caret's own selection, since text blocks taken
// into a group are selected without the caret having a range.
bool DocumentView::HasMultiSelectedTextBlocks() const {
    const MultiSelectionTransformer* group = GetMultiSelection();
    return group != nullptr && !group->GetTextBlocks().empty();
}

std::vector<Core::CCaret::Range> DocumentView::SelectedTextRanges(Core::CCaret& caret,
                                                                  bool descending) const {
    // A group replaces the caret's selection altogether: its ranges are returned even when there
    // are none, and the caret is not asked. The descending flag orders the group's ranges and has
    // no effect on the caret's single range.
    if (const MultiSelectionTransformer* group = GetMultiSelection()) {
        std::vector<Core::CCaret::Range> ranges;
        for (const MultiSelectionTransformer::TextRange& range :
             group->GetSelectedTextRanges(descending)) {
            ranges.emplace_back(range.start, range.end);
        }
        return ranges;
    }
    return {caret.GetSelectionRange()};
}

void DocumentView::Copy() {
    // The annotations get the first chance. True means that a field took the command, and then the
    // page's own selection must be left alone.
    if (GetWidgetAnnotations().Copy()) {
        return;
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    // Selected text goes before the picture of a frame that is open at the same time.
    if (document->GetCaret().HasSelection() || HasMultiSelectedTextBlocks()) {
        CopyText();
        return;
    }
    if (activeTransformer_ && activeTransformer_->IsActive() && GetSelectedImage() != nullptr) {
        // False asks for the picture as the page draws it, not for its stored samples.
        CopyImage(false);
    }
}

void DocumentView::CopyText() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    Core::CCaret& caret = document->GetCaret();
    std::u16string text;
    std::string rtf;
    // One call fills both forms from the same ranges, so the plain text and the RTF offered
    // together hold the same selection.
    caret.GetRangesText(SelectedTextRanges(caret, true), text, rtf);
    PutTextOnClipboard(text, rtf);
    // The copy may have changed the clipboard from empty or picture to text, so Paste has to be
    // judged again.
    ActionRegistry::Instance().UpdateAction(kPasteCommand);
}

void DocumentView::CopyTextAsTable() {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    Core::CCaret& caret = document->GetCaret();
    DocumentPermissions* permissions = GetEditPermissions();
    // Checks the selection and the copy permission itself, which CopyText does not do. Missing
    // permissions do not stop it.
    if ((!caret.HasSelection() && !HasMultiSelectedTextBlocks()) ||
        (permissions != nullptr && !permissions->IsAllowed(kCopy, true))) {
        return;
    }
    std::u16string text;
    std::string rtf;
    // Differs from CopyText in this call only: the layout form of the text is taken for the same
    // ranges.
    caret.GetRangesLayoutText(SelectedTextRanges(caret, true), text, rtf);
    PutTextOnClipboard(text, rtf);
    ActionRegistry::Instance().UpdateAction(kPasteCommand);
}

void DocumentView::Cut() {
    if (GetWidgetAnnotations().Cut()) {
        return;
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    Core::CCaret& caret = document->GetCaret();
    if (caret.HasSelection() || HasMultiSelectedTextBlocks()) {
        // The copy has to come first, because the deletion below takes away the ranges it reads.
        CopyText();
        if (MultiSelectionTransformer* group = GetMultiSelection()) {
            group->DeleteSelection();
            // The group's objects are gone after the deletion, so the transformer that framed them
            // is dropped. In the other branch the caret lives on and gets a text frame for the
            // page it now stands on.
            activeTransformer_.reset();
        } else {
            caret.DeleteSelectionCommand();
            AttachTextTransformer(*document, CaretPageIndex(*document), true);
            ScrollCaretIntoView();
            ActionRegistry& registry = ActionRegistry::Instance();
            registry.UpdateActions(kClipboardGroup);
            registry.UpdateAction(kGrowFontCommand);
            registry.UpdateAction(kShrinkFontCommand);
        }
        Refresh();
        Invalidate();
        UpdateCaretPosition();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
        return;
    }
    if (activeTransformer_ && activeTransformer_->IsActive() && GetSelectedImage() != nullptr) {
        // Copied before it is deleted, as CopyImage draws the element from the page and needs it
        // still there.
        CopyImage(false);
        DeleteSelectedImage();
        Refresh();
        ActionRegistry::Instance().UpdateAction(kSaveCommand);
    }
}

// Returns 0 when text was handed on or a picture was placed, -1 when a picture could not be
// placed, and kNothingToPaste without a loaded document or for a clipboard of another kind. For
// text, 0 does not tell whether anything was inserted, as PasteText reports nothing back.
int32_t DocumentView::Paste(bool fromContextMenu) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return kNothingToPaste;
    }
    switch (QueryClipboardKind()) {
        case kTextClipboard:
            PasteText();
            return 0;
        case kBitmapClipboard:
            // The last argument tells a metafile from a bitmap; otherwise both kinds take the same
            // path.
            return PasteClipboardImage(*this, fromContextMenu, false) ? 0 : -1;
        case kMetafileClipboard:
            return PasteClipboardImage(*this, fromContextMenu, true) ? 0 : -1;
        default:
            return kNothingToPaste;
    }
}

void DocumentView::PasteText() {
    try {
        // A focused field is served before the clipboard is read for the page, so the same text
        // cannot land in both.
        if (GetWidgetAnnotations().Paste()) {
            return;
        }
    } catch (const Core::AbsentProperSystemFontException&) {
        // The focused field took nothing: its font has no glyph for some of the text.
        SetMissingFontReported(true);
        return;
    }
    const std::u16string text = ReadClipboardText();
    Core::Document* document = GetEngineDocument();
    if (text.empty() || document == nullptr || !document->IsLoaded() ||
        !document->GetCaret().IsPlaced()) {
        return;
    }
    // The position in the undo history serves as the sign of a change. If it is 4 before typing
    // and still 4 after, nothing was inserted, and the frame, the scroll position and the commands
    // stay as they are.
    const int32_t entries = document->GetUndoHistory().GetPosition();
    try {
        document->GetCaret().TypeText(text);
    } catch (const Core::AbsentProperSystemFontException&) {
        // Nothing was inserted: the bar tells the user which text had no font.
        SetMissingFontReported(true);
        return;
    }
    if (document->GetUndoHistory().GetPosition() == entries) {
        return;
    }
    // The text frame is attached again because typing may have moved the caret to other text or
    // another page. Scrolling and the caret update follow, since both depend on where the caret
    // now stands.
    AttachTextTransformer(*document, CaretPageIndex(*document), true);
    ScrollCaretIntoView();
    Refresh();
    Invalidate();
    UpdateCaretPosition();
    ActionRegistry& registry = ActionRegistry::Instance();
    registry.UpdateActions(kClipboardGroup);
    registry.UpdateAction(kSaveCommand);
    registry.UpdateAction(kGrowFontCommand);
    registry.UpdateAction(kShrinkFontCommand);
}

// True if either the focused field's typing or the document's history has a step. Undo tries them
// in the same order, so the command is enabled whenever one of them can act.
bool DocumentView::CanUndo() {
    Core::Document* document = GetEngineDocument();
    return document != nullptr && document->IsLoaded() &&
           (GetWidgetAnnotations().CanUndo() || document->GetUndoHistory().CanUndo());
}

bool DocumentView::CanRedo() {
    Core::Document* document = GetEngineDocument();
    return document != nullptr && document->IsLoaded() &&
           (GetWidgetAnnotations().CanRedo() || document->GetUndoHistory().CanRedo());
}

namespace {

// Whether a page index is one of a header or footer's page codes (-3 all pages, -4 odd and
// -5 even indexes).
bool MatchesColontitleCode(int32_t pageIndex, int32_t code) {
    // Indexes count from zero, so index 0, the first page, matches the even code. Callers leave
    // out negative indexes first; -1 % 2 is -1 in C++ and would match neither half. A code outside
    // the three matches no page.
    switch (code) {
        case Core::ColontitleAllPages:
            return true;
        case Core::ColontitleOddIndexPages:
            return pageIndex % 2 == 1;
        case Core::ColontitleEvenIndexPages:
            return pageIndex % 2 == 0;
        default:
            return false;
    }
}

bool SameCaretState(const Core::CaretState& a, const Core::CaretState& b) {
    // All three parts have to agree. AfterHistoryStep takes equality as the sign that a history
    // step did not move the caret, so a difference in the anchor alone already counts as a move.
    return a.repository == b.repository && a.anchor == b.anchor && a.caret == b.caret;
}

}  // namespace

void DocumentView::AfterHistoryStep(Core::Document& document, const Core::CaretState& before,
                                    const Core::ActionLocation& place) {
    // A text edit puts the caret back where the edit had it; any other edit may have taken
    // away the text the caret stood in, so the caret lets go.
    if (SameCaretState(before, document.GetCaret().GetState())) {
        caret_.Hide();
        document.GetCaret().Detach();
    }
    // Pages that have a view drop their drawn result, since the step may have touched any of them.
    // Views without a page in the document are passed over.
    for (const std::shared_ptr<PageView>& pageView : GetPageManager().GetPageViews()) {
        if (Core::Page* page = document.GetPage(pageView->PageIndex())) {
            page->ResetRendering();
        }
    }
    // The step may have given pages their earlier sizes or turns back.
    LayOutNewPageSizes();
    OnContentChanged();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
    // Comes last because it scrolls: the positions it works with must be those of the pages after
    // LayOutNewPageSizes.
    ShowUndoPlace(place, document);
}

void DocumentView::Undo() {
    // The focused field undoes its own typing first.
    if (GetWidgetAnnotations().Undo()) {
        Refresh();
        return;
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    // The crop in progress is left first, so the edit undone is the one before it.
    if (editMode_ == kCrop) {
        SetEditMode(kEdit);
    }
    // Done before the history is asked, so the annotation managers are switched off even when
    // there turns out to be nothing to undo.
    SetAnnotationManagersActive(false);
    Core::UndoHistory& history = document->GetUndoHistory();
    // Asked only after the crop mode has been left, so the answer fits the history as it stands
    // when the step is taken.
    if (!history.CanUndo()) {
        return;
    }
    // Kept for AfterHistoryStep, which compares it with the state after the step to see whether
    // the step placed the caret.
    const Core::CaretState before = document->GetCaret().GetState();
    // The document's changed state follows the step through the history's save mark: back at
    // the state saved (or opened) it is as its file, unless a change the history does not hold
    // (a property, a note's text) was made, which only a save takes away.
    const Core::ActionLocation place = history.Undo(*document);
    AfterHistoryStep(*document, before, place);
}

// Takes the same path as Undo in the other direction: field first, then crop mode, annotation
// managers and the document's history. A change to the order in one method belongs in the other
// too.
void DocumentView::Redo() {
    if (GetWidgetAnnotations().Redo()) {
        Refresh();
        return;
    }
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    if (editMode_ == kCrop) {
        SetEditMode(kEdit);
    }
    SetAnnotationManagersActive(false);
    Core::UndoHistory& history = document->GetUndoHistory();
    if (!history.CanRedo()) {
        return;
    }
    const Core::CaretState before = document->GetCaret().GetState();
    const Core::ActionLocation place = history.Redo(*document);
    AfterHistoryStep(*document, before, place);
}

void DocumentView::ShowUndoPlace(const Core::ActionLocation& place, Core::Document& document) {
    if (editMode_ == kCrop) {
        SetEditMode(kEdit);
    } else if (editMode_ == kClip) {
        // The clipping under way is cleared before the mode changes, so it is not carried over
        // into editing.
        clipping_.Clear();
        SetEditMode(kEdit);
    }
    // The frame may surround an element that the step removed or replaced, so it is dropped before
    // anything is drawn. A text frame is attached again at the end if the caret is still placed.
    activeTransformer_.reset();
    ActionRegistry::Instance().UpdateAction(2239);
    PageManager& pages = GetPageManager();
    const int32_t pageIndex = place.pageIndex;
    // A page without a point is shown from its number alone. GoToPage counts from one, so index 4
    // goes to page 5.
    if (pageIndex >= 0 && !place.HasPoint()) {
        if (Core::Page* page = document.GetPage(pageIndex)) {
            page->ResetRendering();
        }
        GoToPage(static_cast<uint32_t>(pageIndex + 1));
    } else if (pageIndex >= 0) {
        Math::Point client{0.0f, 0.0f};
        // PageToClient writes its result into client, and the zeros given before are only a start
        // value. The view scrolls only when the point lies outside what is shown, so a step that
        // is already visible does not move the page.
        PageToClient(client, place.point, pageIndex);
        Core::Page* page = document.GetPage(pageIndex);
        if (!pages.PageViewContains(pageIndex, client)) {
            if (page != nullptr) {
                page->ResetRendering();
            }
            ScrollToPagePoint(pageIndex, place.point, true);
        } else if (page != nullptr) {
            page->ResetRendering();
        }
    } else if (place.HasPoint() && pageIndex <= Core::ColontitleAllPages &&
               pageIndex >= Core::ColontitleEvenIndexPages) {
        // Negative indexes between -5 and -3 stand for a set of pages. A place at -4 passes both
        // limits and comes here; one at -1 fails the first and leaves the view where it is.
        ShowColontitlePlace(place, document);
    }
    // An attachments pane in sight comes forward with the document's list as the edit left it.
    PaneManager& panes = PaneManager::Instance();
    if (panes.HasPane(PaneId::Attachments)) {
        const PaneManager::State state = panes.GetPaneState(PaneId::Attachments);
        // A pane in any other state is left as it is, so undoing does not open a pane the user has
        // closed.
        if (state == PaneManager::State::Docked || state == PaneManager::State::Floating) {
            panes.ShowPaneById(PaneId::Attachments, false);
        }
    }
    Refresh();
    // Runs after the scrolling above, so the caret's position on screen is worked out from the
    // final place of the page.
    if (document.GetCaret().IsPlaced()) {
        AttachTextTransformer(document, CaretPageIndex(document), true);
    }
    UpdateCaretPosition();
}

void DocumentView::ShowColontitlePlace(const Core::ActionLocation& place,
                                       Core::Document& document) {
    // Works in two passes. The first looks through the page views for one that already shows the
    // point, and the second searches the whole document from its first page. If neither finds a
    // page, the view stays where it is.
    PageManager& pages = GetPageManager();
    // A page on screen that shows the header at that point: nothing to move.
    for (const std::shared_ptr<PageView>& pageView : pages.GetPageViews()) {
        const int32_t index = pageView->PageIndex();
        if (index < 0 || !MatchesColontitleCode(index, place.pageIndex)) {
            continue;
        }
        Math::Point client{0.0f, 0.0f};
        PageToClient(client, place.point, *pageView);
        if (pages.PageViewContains(index, client)) {
            return;
        }
    }
    Core::CoreColontitleMng* headers = document.GetColontitleManager();
    if (headers == nullptr) {
        return;
    }
    // The first page of the code that one of the headers stands on.
    const int32_t count = static_cast<int32_t>(document.GetPageCount());
    const std::vector<Core::Colontitle*> items = headers->GetColontitles();
    for (int32_t index = 0; index < count; ++index) {
        // The code alone is not enough, as an item may cover fewer pages than its code allows. For
        // the code -5 the indexes 0, 2, 4 are tried, and if the items apply from index 2 on, the
        // view goes to index 2.
        if (!MatchesColontitleCode(index, place.pageIndex)) {
            continue;
        }
        for (const Core::Colontitle* item : items) {
            if (item->AppliesTo(index)) {
                ScrollToPagePoint(index, place.point, true);
                return;
            }
        }
    }
}

bool DocumentView::CanChangeZOrder(bool towardsFront) {
    return CanMoveImage(towardsFront);
}

void DocumentView::BringToFront() {
    BringImageToFront();
}

void DocumentView::SendToBack() {
    SendImageToBack();
}

int32_t DocumentView::LowestImagePlace(Core::Page& page) {
    // One after the page's leading background artifacts, and one more above a header or
    // footer's marked content.
    int32_t lowest = page.GetLastBackgroundIndex() + 1;
    if (!Core::ColontitleImporter::FindPaginationArtifacts(page).empty())
        ++lowest;
    return lowest;
}

namespace {

// Where the element stands: the sequence that holds it and its index there, then the same for
// each marked-content group around it, up to the page's own list.
std::vector<std::pair<const Core::PageElementSequence*, size_t>> PlacesOf(
    const Core::PageElementSequence& content, const Core::PageElement* element) {
    const auto& children = content.GetChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        // Elements are compared by address, so the very object is sought and not one that looks
        // like it.
        if (children[i].get() == element) {
            return {{&content, i}};
        }
        const int32_t type = children[i]->GetType();
        if (type != Core::PageElement::kMarkedSequence &&
            type != Core::PageElement::kMarkedSequenceWithProperties) {
            continue;
        }
        const auto& group = static_cast<const Core::PageElementSequence&>(*children[i]);
        // Contains is asked before going down, so only a group that holds the element is searched
        // further. Groups of other types are not entered, and an element inside one yields an
        // empty list.
        if (group.Contains(element)) {
            auto places = PlacesOf(group, element);
            if (!places.empty()) {
                // The outer place is added after the inner ones, which gives innermost first. An
                // element at index 2 of a group that is itself at index 5 of the page yields the
                // group with 2, then the page with 5.
                places.emplace_back(&content, i);
                return places;
            }
        }
    }
    return {};
}

}  // namespace

bool DocumentView::CanMoveImage(bool toFront) {
    Core::GraphicsObject* element = GetSelectedImage();
    Core::Page* page = SelectedImagePage();
    // A page is returned only when there is an active transformer, so the null test of page has to
    // stand before activeTransformer_ is followed.
    if (element == nullptr || page == nullptr ||
        activeTransformer_->GetKind() != Transformer::kImage) {
        return false;
    }
    // A header or footer's picture moves within its item, as far as the item's list goes.
    const PDFDocument* owner = GetPDFDocument();
    if (owner != nullptr && owner->IsHeaderContent(element)) {
        const Core::CoreColontitleMng* headers = owner->GetColontitleManager();
        return headers != nullptr && headers->CanMoveImage(element, toFront);
    }
    const int32_t lowest = LowestImagePlace(*page);
    // Held to the end of the method, because places keeps pointers into the page's sequences and
    // their sizes are read below.
    const std::lock_guard<std::recursive_mutex> lock(page->GetContentLock());
    const auto places = PlacesOf(page->GetContent(), element);
    if (places.empty())
        return false;
    // A picture in a marked-content group passes the group's other elements first, then
    // leaves it.
    for (size_t level = 0; level + 1 < places.size(); ++level) {
        const auto& [sequence, index] = places[level];
        if (toFront ? index + 1 < sequence->size() : index > 0)
            return true;
    }
    const auto& [top, index] = places.back();
    if (toFront)
        return index + 1 < top->size();
    // The image must stand above the lowest place, not on it. With a lowest place of 2, an image
    // at index 3 can go back and one at index 2 cannot.
    return static_cast<int32_t>(index) > lowest;
}

void DocumentView::MoveImageInDrawingOrder(bool toFront) {
    Core::Document* document = GetEngineDocument();
    Core::GraphicsObject* element = GetSelectedImage();
    Core::Page* page = SelectedImagePage();
    // CanMoveImage is asked again here, so calling this directly cannot push a picture below the
    // page's background.
    if (document == nullptr || element == nullptr || page == nullptr || !CanMoveImage(toFront))
        return;
    const int32_t pageIndex = activeTransformer_->GetPageIndex();
    Core::CoreColontitleMng* headers = document->GetColontitleManager();
    if (headers != nullptr && headers->FindOwner(element) != nullptr) {
        // The manager records the move in its item and marks every page it stands on.
        headers->MoveImage(element, toFront);
    } else {
        std::unique_ptr<Core::PageLayoutAction> action;
        {
            // The lock covers the search for the parent and the index and ends with this block.
            // The action is applied after it has been released.
            const std::lock_guard<std::recursive_mutex> lock(page->GetContentLock());
            Core::PageElementSequence* parent = page->GetContent().FindParent(element);
            if (parent != nullptr) {
                const auto& children = parent->GetChildren();
                for (size_t i = 0; i < children.size(); ++i) {
                    if (children[i].get() == element) {
                        // The action is given the parent and the index the picture has now, so it
                        // has to be built before anything moves. If the parent or the picture is
                        // not found, action stays null and the method ends without a change.
                        action = std::make_unique<Core::PageLayoutAction>(
                            toFront, pageIndex, *element, parent, static_cast<int32_t>(i));
                    }
                }
            }
        }
        if (!action)
            return;
        // The action enters the history only after it has been applied. When Apply throws
        // out_of_range, the method returns with no undo step for a move that did not take place.
        try {
            action->Apply(*document);
        } catch (const std::out_of_range&) {
            return;
        }
        document->GetUndoHistory().Add(std::move(action));
    }
    Refresh();
    ActionRegistry& registry = ActionRegistry::Instance();
    // Each move can bring the picture to an end of its range, so both commands are judged again,
    // not only the one just used.
    registry.UpdateAction(kMoveFrontCommand);
    registry.UpdateAction(kMoveBackCommand);
    registry.UpdateAction(kSaveCommand);
}

void DocumentView::BringImageToFront() {
    MoveImageInDrawingOrder(true);
}

void DocumentView::SendImageToBack() {
    MoveImageInDrawingOrder(false);
}

void DocumentView::InsertImageFromFile(const std::filesystem::path& path) {
    Core::Document* document = GetEngineDocument();
    if (document == nullptr || !document->IsLoaded()) {
        return;
    }
    ClearSelection();
    std::shared_ptr<PageView> pageView;
    Math::Point point{0.0f, 0.0f};
    Core::Colontitle* colontitle = nullptr;
    // Fills pageView, point and colontitle. The last stays null unless a header or footer is to
    // take the picture, and it is handed on to RecordImageInsertion below.
    ChoosePastePosition(*this, pageView, point, colontitle, false, false);
    // No page shows enough of itself to take the picture: nothing happens.
    if (pageView == nullptr || !pageView->IsPlaced()) {
        return;
    }
    Core::Page* page = document->GetPage(pageView->PageIndex());
    if (page == nullptr) {
        throw std::runtime_error("Cann't add image");
    }
    std::unique_ptr<Core::RasterImage> element = CreateImageElementFromFile(path, *page);
    // The element gets its position and size while this method still owns it. RecordImageInsertion
    // then takes ownership, so element is empty afterwards and must not be used again.
    PlaceImage(*page, *element, point, *pageView, GetZoom(), GetRotation());
    RecordImageInsertion(*document, *page, pageView->PageIndex(), std::move(element), colontitle);
    OnContentChanged();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}

Core::Page* DocumentView::SelectedImagePage() {
    Core::Document* document = GetEngineDocument();
    // A non-null result therefore also proves that there is an active transformer and a selected
    // image, which the callers rely on.
    if (document == nullptr || !activeTransformer_ || GetSelectedImage() == nullptr) {
        return nullptr;
    }
    return document->GetPage(activeTransformer_->GetPageIndex());
}

bool DocumentView::GetSelectedImageInfo(SelectedImageInfo& info) {
    Core::GraphicsObject* element = GetSelectedImage();
    Core::Page* page = SelectedImagePage();
    if (element == nullptr || page == nullptr) {
        return false;
    }
    const std::shared_ptr<Core::Image1> raster = page->GetElementBitmap(*element);
    if (raster == nullptr) {
        return false;
    }
    // Pixels across the placed width, whose unit square side is in page units of 1/72 inch.
    const Math::Matrix& placement = element->params.ctm;
    // The length of the unit square's lower side after placement, so turning the picture does not
    // change the result: a = 0 and b = 144 give 144, just as a = 144 and b = 0 do. A width of zero
    // is refused below, as the resolution would be a division by zero.
    const float width = std::hypot(placement.a(), placement.b());
    if (width <= 0.0f) {
        return false;
    }
    // A raster 1000 pixels wide placed over 210 units gives 1000 * 72 / 210 = 342.857, kept as
    // 342.86 by the rounding to two decimals. info is written only here, so it keeps its contents
    // when the method returns false.
    const float dpi = static_cast<float>(raster->GetWidth()) * 72.0f / width;
    info.resolution = std::round(dpi * 100.0f) / 100.0f;
    return true;
}

void DocumentView::SetImageResolution(float dotsPerInch) {
    if (GetSelectedImage() == nullptr || SelectedImagePage() == nullptr) {
        return;
    }
    DocumentPermissions* permissions = GetEditPermissions();
    if (permissions != nullptr && !permissions->IsAllowed(kImageResolution, true)) {
        return;
    }
    // The resolution is rounded to a whole number, so 149.6 becomes 150. ChangeImageResolution
    // checks no permission and redraws nothing; both are done here, around the call.
    if (ChangeImageResolution(static_cast<int32_t>(std::lround(dotsPerInch)))) {
        RefreshChangedImage();
    }
}

bool DocumentView::ChangeImageResolution(int32_t dotsPerInch) {
    Core::Document* document = GetEngineDocument();
    Core::GraphicsObject* element = GetSelectedImage();
    // Only inline and raster images can be changed. For any other kind the method returns false
    // before anything is touched, and the caller then skips the refresh.
    if (document == nullptr || element == nullptr ||
        (element->GetType() != Core::PageElement::kInlineImage &&
         element->GetType() != Core::PageElement::kRasterImage)) {
        return false;
    }
    const int32_t pageIndex = activeTransformer_ ? activeTransformer_->GetPageIndex() : -1;
    if (Core::Page* page = document->GetPage(pageIndex)) {
        // The raster is resampled from the resolution at which the page shows it.
        std::lock_guard content(page->GetContentLock());
        if (const std::shared_ptr<Core::Image1> raster = Core::DecodedElementImage(*element)) {
            // Has to come before the action is built, as the action starts from the resolution set
            // here. The lock is released at the end of this block, before Apply.
            Core::SetPlacedResolution(*element, *raster);
        }
    }
    auto action = std::make_unique<Core::ChangeResolutionAction>(true, pageIndex, dotsPerInch,
                                                                 dotsPerInch, *element);
    // Applied first and added to the history afterwards, so an exception from Apply leaves no undo
    // step behind.
    action->Apply(*document);
    document->GetUndoHistory().Add(std::move(action));
    return true;
}

std::shared_ptr<Core::Image1> DocumentView::GetSelectedImageBitmap() {
    Core::GraphicsObject* element = GetSelectedImage();
    Core::Page* page = SelectedImagePage();
    if (element == nullptr || page == nullptr) {
        return nullptr;
    }
    // An XObject decodes its samples on first use, under the page's content lock as every
    // reader does.
    std::lock_guard content(page->GetContentLock());
    try {
        // The result is returned while the lock is still held. A picture that cannot be decoded
        // gives null and a line in the log, not an exception, so callers have to test for null.
        return Core::DecodedElementImage(*element);
    } catch (const std::exception&) {
        Logger::Instance().WriteLine(u"image: the picture cannot be decoded");
        return nullptr;
    }
}

void DocumentView::CopyImage(bool original) {
    Core::GraphicsObject* element = GetSelectedImage();
    Core::Page* page = SelectedImagePage();
    if (element == nullptr || page == nullptr) {
        return;
    }
    wxImage bitmap;
    // The original is the decoded raster with its own pixels, while the other branch takes the
    // element as the page renders it. If the chosen source gives nothing, the method returns with
    // the clipboard as it was.
    if (original) {
        const std::shared_ptr<Core::PixelBuffer> stored =
            Core::ImageToPixelBuffer(GetSelectedImageBitmap());
        if (stored == nullptr || !stored->IsValid()) {
            return;
        }
        bitmap = ToolkitImage(*stored);
    } else {
        const std::shared_ptr<Graphics::Image> drawn = page->RenderElementImage(*element);
        if (drawn == nullptr) {
            return;
        }
        bitmap = ToolkitImage(*drawn);
    }
    // The known kind changes only if the clipboard accepted the bitmap, so the paste commands do
    // not count on a picture that never got there.
    if (ClipboardExchange::CopyBitmap(bitmap)) {
        KnownClipboardKind() = kBitmapClipboard;
    }
}

bool DocumentView::RunImageResolutionDialog() {
    ImageResolutionDlg dialog(GetSelectedImage(), this);
    // The dialog is modal, so the call returns when it closes. True means that it was confirmed.
    return dialog.ShowModal() == wxID_OK;
}

void DocumentView::StartRecognition() {
    Core::GraphicsObject* element = GetSelectedImage();
    if (element == nullptr) {
        return;
    }
    std::shared_ptr<Core::Image1> samples;
    {
        // The samples are decoded on first use, under the page's content lock as every reader.
        Core::Page* page = SelectedImagePage();
        if (page == nullptr) {
            return;
        }
        // The lock ends with this block, before the dialog opens, so the page's content is not
        // held while the user works in it.
        std::lock_guard content(page->GetContentLock());
        try {
            // A failure is logged and leaves samples null. The dialog is still created and is
            // given the null pointer.
            samples = Core::DecodedElementImage(*element);
        } catch (const std::exception&) {
            Logger::Instance().WriteLine(u"recognition: the picture cannot be decoded");
        }
    }
    std::shared_ptr<IRecognizeDialog> dialog = CreateRecognizeDialog(wxGetTopLevelParent(this));
    dialog->RecognizeImage(std::move(samples));
}

void DocumentView::ApplyCrop() {
    // Leaving the crop tool for editing records the crop and keeps an image frame on the
    // cropped image.
    SetEditMode(kEdit);
    // Tested after the change of mode, because that change may have put another transformer in
    // place or left none.
    if (activeTransformer_) {
        activeTransformer_->SetActive(true);
    }
    OnContentChanged();
}

void DocumentView::StartCrop() {
    Core::Document* document = GetEngineDocument();
    // The image, its kind and its page are read before SetEditMode, since changing the mode may
    // drop the transformer they come from.
    Core::GraphicsObject* element = GetSelectedImage();
    const int32_t kind = GetTransformerKind();
    const int32_t pageIndex = activeTransformer_ ? activeTransformer_->GetPageIndex() : -1;
    SetEditMode(kCrop);
    // Without a single framed picture only the mode changes, and no crop frame is set up here.
    if (document != nullptr && element != nullptr && kind == Transformer::kImage) {
        // The image frame lets go of the image before the crop frame takes it.
        activeTransformer_.reset();
        auto crop = std::make_unique<CropTransformer>(*document, pageIndex, *element);
        crop->SetActive(true);
        // The frame is made active before the view takes it over, so UpdateTools and the redraw
        // already find it in its final state.
        activeTransformer_ = std::move(crop);
        UpdateTools();
        Invalidate();
    }
}

void DocumentView::RefreshChangedImage() {
    // SelectedImagePage looks the page up through the active transformer, so the picture must
    // still be selected when this is called. Without a page the reset is skipped, but the view and
    // the save command are still updated.
    if (Core::Page* page = SelectedImagePage()) {
        page->SetModified(true);
        // Drops what was drawn of the page, which still shows the old picture. OnContentChanged
        // comes afterwards, so the view draws from the new content.
        page->ResetRendering();
    }
    // The change of the picture is an undo step: the history marks the document.
    OnContentChanged();
    ActionRegistry::Instance().UpdateAction(kSaveCommand);
}
