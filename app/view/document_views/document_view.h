#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <wx/window.h>
#include <boost/signals2/connection.hpp>

#include "app/document/page_actions/page_actions_view.h"
#include "app/document/page_edits/page_numbering.h"
#include "app/view/document_views/base_document_view.h"
#include "app/view/document_views/caret_view.h"
#include "app/view/document_views/clipping_mng.h"
#include "app/view/document_views/context_menu.h"
#include "app/view/document_views/edit_view.h"
#include "app/view/document_views/page_size_setup.h"
#include "app/view/document_views/pencil.h"
#include "app/view/document_views/tab_order_tool.h"
#include "app/view/document_views/tool_tip.h"
#include "app/view/transform/transformer.h"
#include "engine/fonts/font_attributes.h"

class DocumentController;
class RasterReference;
class DocumentPermissions;
class FlipperView;
class FullscreenNavigationDialog;
class GUIAnnotation;
class GUIAnnotationsManager;
class GUISignatureWidgetAnnotation;
class MarkupDialogsStore;
class LayeredWindow;
class MultiSelectionTransformer;

namespace Core {
struct ActionLocation;
struct CaretState;
class CCaret;
class Image1;
class TextLocation;
class MultipleAction;
class PageElement;
class FormField;
class Page;
class GraphicsObject;
class WidgetAnnotation;
class PDFAction;
class MarkupAnnotation;
class PDFActionSubmitForm;
class CPDF_Destination;
}  // namespace Core
class PDFDocument;
class wxKeyEvent;
class wxPaintEvent;
class wxSetCursorEvent;
class wxScrollWinEvent;
class wxMouseEvent;
class wxSizeEvent;

// The editing view of an open document: a window with both scroll bars, inside the document's
// child frame, that lays the pages out through its page manager and paints them from the
// cached page rasters of the engine. Painting composes one off-screen surface (pages, their
// annotations and overlays, the tools, the rulers) and presents it only when complete; page
// rasters are requested from the document's page renderer, whose completions repaint the view
// from the GUI thread. GUI thread only, but for the renderer's notification.
class DocumentView : public wxWindow,
                     public BaseDocumentView,
                     public CaretHost,
                     public PageActionsView,
                     public EditView {
public:
    // The tool of the left mouse button.
    enum EditMode : int32_t {
        kHand = 0,
        kSnapshot = 1,
        kSelectText = 2,
        kEdit = 3,
        kStickyNote = 4,
        kHighlight = 5,
        kLink = 6,
        kStamp = 7,
        kPickDestination = 8,
        kPencil = 9,
        kSignatureField = 10,
        kTextField = 11,
        kPushButton = 12,
        kCheckBox = 13,
        kRadioButton = 14,
        kListBox = 15,
        kComboBox = 16,
        kTabOrder = 17,
        kClip = 18,
        kRulerDrag = 19,
        kCrop = 20,
        kSquare = 21,
        kCircle = 22,
    };
    // Windows' virtual-key codes, which the key handlers speak.
    enum Key : int32_t {
        kKeyBack = 8,
        kKeyTab = 9,
        kKeyReturn = 13,
        kKeyShift = 16,
        kKeyEscape = 27,
        kKeySpace = 32,
        kKeyPageUp = 33,
        kKeyPageDown = 34,
        kKeyEnd = 35,
        kKeyHome = 36,
        kKeyLeft = 37,
        kKeyUp = 38,
        kKeyRight = 39,
        kKeyDown = 40,
        kKeyDelete = 46,
        kKeyA = 65,
        kKeyD = 68,
        kKeyApps = 93,
        kKeyF11 = 122,
    };
    // What a caret key does to the engine's caret; null moves nothing.
    using CaretMove = void (Core::CCaret::*)();
    struct CaretKey {
        int32_t key;
        CaretMove plain;
        CaretMove withCtrl;
    };
    // The movement keys of the caret, with and without Ctrl.
    static const std::vector<CaretKey>& CaretKeys();
    // The entry of the key; null for a key that is not a movement key.
    static const CaretKey* FindCaretKey(int32_t key);
    // Whether a typed character goes into the text at the caret.
    static bool IsInsertableCharacter(char16_t character, bool ctrl, bool alt);
    // The scroll that brings a caret line (client points) inside the client with margins.
    static POINT CaretScrollOffset(const Math::Point& top, const Math::Point& bottom,
                                   const SIZE& client);
    // The vertical line step of the zoom: 100 / sqrt(zoom / 100), at least 1; the horizontal
    // one is zoom x 0.1 truncated.
    static float VerticalLineStep(float zoom);
    static int32_t HorizontalLineStep(float zoom);

    DocumentView();
    ~DocumentView() override;

    // Makes the window in the child frame and joins the document being opened: the view stores
    // the controller weakly, enters the document's view list and hands the document to the
    // controller.
    bool Create(wxWindow* parent, PDFDocument* document,
                const std::shared_ptr<DocumentController>& controller);
    // After the window and the document are connected: the tip window, the rulers' look, the
    // layout and the connection to the page renderer.
    void OnInitialUpdate();
    // The document is closing: the view lets go of it and of its renderer before it goes.
    void DetachDocument();

    // The pictures under the pages, from the files beside the program; once, when the main
    // window is made.
    static void LoadBackgroundPictures();
    // A hosted viewer (the program's hidden mode) draws no rulers and keeps their look.
    static void SetHostedViewer(bool hosted);
    static bool IsHostedViewer();
    // The next view to activate switches to the destination tool.
    static void SetPickDestinationRequest(bool requested);

    // The document view interface.
    Core::Document* GetEngineDocument() override;
    const Core::Document* GetEngineDocument() const override;
    void GetClientSize(SIZE& size) override;
    void GetScrollBarSizes(SIZE& size) override;
    void GetClientRect(RECT& rect) override;
    void CheckScrollBars(bool& hasHorizontal, bool& hasVertical) override;
    void SetZoom(float percent) override;
    void SetRotation(uint16_t degrees) override;
    void Refresh() override;
    void Invalidate() override;
    void Draw(Graphics::Surface& screen) override;
    bool GetLayoutAnchor(int32_t& pageIndex, Math::Point& point) override;
    void UpdateNavigationControls() override;
    void GoToPreviousPage() override;
    void GoToNextPage() override;
    bool GoToPage(uint32_t pageNumber) override;
    void GoToPageLabel(const std::u16string& label) override;
    void SetScrollPosition(int32_t bar, int32_t position) override;
    void UpdateScrollRanges(const SIZE& size) override;
    void SetScrollSizes(const SIZE& size) override;
    void ShowHorizontalScrollBar(bool show) override;
    void ShowVerticalScrollBar(bool show) override;
    void GetCursorClientPoint(POINT& point) override;
    void RunActions(Core::PDFActionTree& actions) override;
    bool IsEditMode() override { return editMode_ == kEdit; }
    void ClearSelection() override;

    // Paints the view on the screen surface (the paint's own context).
    void OnDraw(Graphics::Surface& screen);
    // Brings the tools up to date after a change of the view: the frames follow it.
    void UpdateTools();
    // Gives the transformer the page-to-client matrix of its page's view; nothing for no
    // transformer or a page that is not laid out.
    void UpdateTransformerMatrix(Transformer* transformer);
    // The framework's activation: true for the view being activated.
    void OnActivateView(bool activate, DocumentView* activated, DocumentView* deactivated);
    // False marks the on-screen annotations for placing again, true drops them.
    void SetAnnotationManagersActive(bool active) override;
    void MarkHeaderFooterPagesDirty() override;
    void EndEditing() override { ClearSelection(); }

    // The page edits of the page commands, on page indexes from 0; each one undoable step of
    // the document (with its headers and footers kept in step). True when the document changed.
    //
    // The pages go to just after the page at `target` (-1: to the front), in their order.
    bool MovePages(const std::vector<int32_t>& pages, int32_t target);
    // A page listed twice goes once; a page out of range is skipped.
    bool DeletePages(const std::vector<int32_t>& pages);
    // Each page gets the rotation (0, 90, 180 or 270).
    bool RotatePages(const std::vector<int32_t>& pages, int32_t rotation);
    // Media and crop box (0, 0, width, height), in points, with the page's annotations that
    // would lie off it moved back on; a page with content only when the user agrees (the asker,
    // when given, answers for the message window). Two pages or more behind the progress window
    // titled "Page Size Setup". One undoable step, also when every page was kept.
    bool ChangePageSizes(const std::vector<int32_t>& pages, float width, float height,
                         const PageSizeSetup::Asker& asker = {});
    // The manager's on-screen annotations of the page lying wholly off its box moved back
    // onto it: the moves, applied, or null when none moved.
    std::unique_ptr<Core::MultipleAction> FitAnnotationsToPage(int32_t pageIndex,
                                                               GUIAnnotationsManager& manager);
    // The same for each of the seven managers, then for the page's annotations none of them
    // shows (a page never laid out); the moves, applied, go into the compound.
    void FitPageAnnotations(Core::MultipleAction& compound, int32_t pageIndex);
    // Margins left, top, right, bottom in points: the content sticking out moved inside.
    bool ApplyPageMargins(const std::vector<int32_t>& pages, const std::array<float, 4>& margins);
    // A colour reference (red in the lowest byte) behind the pages, opaque; pages beyond the
    // count are skipped.
    bool SetPagesBackground(const std::vector<int32_t>& pages, uint32_t colour);
    // The pages' numbers stamped as page text.
    bool AddPageNumbers(const std::vector<int32_t>& pages, const PageNumberSettings& settings);
    bool AreAnnotationManagersActive() const noexcept { return annotationManagersActive_; }

    // The window's size and scroll requests (codes 0 line up ... 8 end of scroll).
    void OnSize(int32_t width, int32_t height);
    void OnHScroll(int32_t code, int32_t trackPosition);
    void OnVScroll(int32_t code, int32_t trackPosition);
    // The wheel: delta in 120ths of a notch; answers whether it was taken.
    bool OnMouseWheel(int32_t delta, const POINT& clientPoint);
    // Keys in virtual-key codes; the modifiers are those of the event being handled. Whether
    // the view took the key.
    bool OnKeyDown(int32_t key);
    void OnKeyUp(int32_t key);
    void OnChar(char16_t character);
    bool HandleScrollKey(int32_t key);
    bool HandleCaretKey(Core::Document& document, int32_t key);
    // Puts the caret view on the engine's caret, or hides it.
    void UpdateCaretPosition() override;
    void AttachTextTransformer(Core::Document& document, int32_t pageIndex, bool activate);
    void ScrollCaretIntoView();
    // Shows the engine caret's page point; -1 when it has no page.
    int32_t ScrollToCaret();
    // The modifiers of the event being handled.
    bool IsCtrlKeyDown() const noexcept { return ctrlDown_; }
    bool IsAltKeyDown() const noexcept { return altDown_; }
    bool IsShiftKeyDown() const noexcept { return shiftDown_; }
    void SetKeyModifiers(bool ctrl, bool alt, bool shift) noexcept {
        ctrlDown_ = ctrl;
        altDown_ = alt;
        shiftDown_ = shift;
    }

    // The mouse as the window hands it over: client pixels, and the flags of the window
    // system's mouse messages (kLeftButtonFlag while the left button is held).
    static constexpr uint32_t kLeftButtonFlag = 1;
    static constexpr uint32_t kShiftFlag = 4;
    static constexpr uint32_t kControlFlag = 8;
    void OnLButtonDown(uint32_t flags, const POINT& point);
    void OnLButtonUp(uint32_t flags, const POINT& point);
    void OnMouseMove(uint32_t flags, const POINT& point);
    void OnLButtonDblClk(uint32_t flags, const POINT& point);
    void OnMouseLeave();
    // The right button: the context menu of the tool and of what lies under the point, which
    // is selected first (document_view_context_menu.cpp).
    void OnRButtonDown(uint32_t flags, const POINT& point);
    // Each finds and selects a comment of its kind under the point and shows its menu; whether
    // it found one (a refused permission also consumes the press).
    bool FindNoteAt(const POINT& point);
    bool FindStampAt(const POINT& point);
    bool FindInkAt(const POINT& point);
    bool FindSquareAt(const POINT& point);
    bool FindCircleAt(const POINT& point);
    bool FindLinkAt(const POINT& point);
    // The Delete key on the selected comment, form field, clipping path or object; whether it
    // took the key.
    bool DeleteKey(Core::Document& document, int32_t key);
    // Deletes the object of the active frame (not a crop frame); a refused permission leaves it
    // and the key.
    bool DeleteSelectedObject(Core::Document& document, int32_t key,
                              DocumentPermissions* permissions);
    // The image of the active image frame leaves its page, one undoable step.
    void DeleteSelectedImage();
    // What the menus show goes here instead, when set (tests read menus without showing them).
    using ContextMenuShower = std::function<void(const ContextMenu& menu, const wxPoint& screen)>;
    void SetContextMenuShower(ContextMenuShower shower) { contextMenuShower_ = std::move(shower); }
    // The items of the last menu shown, and how many were shown.
    const std::vector<ContextMenu::Item>& GetLastContextMenu() const noexcept {
        return lastContextMenu_;
    }
    uint64_t GetContextMenuCount() const noexcept { return contextMenus_; }
    // The turn of the rotated cursors at the point, in degrees.
    float GetCursorAngle(const POINT& point, int32_t code);
    // The Edit tool's press, move and release (also the Highlight tool's press and move), each
    // answering a cursor code.
    int32_t EditToolPress(const POINT& point);
    int32_t EditToolMove(bool button, const POINT& point);
    int32_t EditToolRelease(const POINT& point);
    // The Hand tool: panning, links and form fields; and the SelectText tool, which selects
    // text with the mouse and also fills form fields. Each answers a cursor code.
    int32_t HandToolPress(const POINT& point);
    int32_t HandToolMove(bool button, const POINT& point);
    int32_t HandToolRelease(const POINT& point);
    int32_t SelectTextPress(const POINT& point);
    int32_t SelectTextMove(bool button, const POINT& point);
    int32_t SelectTextRelease(const POINT& point);
    // The form widgets' share of the mouse, while the document permits form filling; -1 when
    // no widget took it.
    int32_t PressFormWidget(const POINT& point);
    int32_t FormFieldMouseMove(bool button, const POINT& point);
    int32_t FormFieldButtonUp(const POINT& point);
    // The comment tools' makers: each new comment is one undoable step with a unique name,
    // the user's login name and the time; false when nothing was made. Objects placed at a
    // point have their top-left corner there.
    bool CreateNote(const PageView& pageView, const Math::Point& pagePoint);
    bool CreateSquare(const PageView& pageView, const Math::Rectangle& rectangle);
    bool CreateSquareAt(const PageView& pageView, const Math::Point& pagePoint);
    bool CreateCircle(const PageView& pageView, const Math::Rectangle& rectangle);
    bool CreateCircleAt(const PageView& pageView, const Math::Point& pagePoint);
    // The pencil's strokes as one ink annotation in its colour, width and opacity.
    bool CreateInkFromPencil(const PageView& pageView);
    int32_t StickyNoteToolPress(const POINT& point);
    // The rectangle and oval tools' release: the dragged rectangle when it is large enough,
    // else 100 x 100 at the release point; then back to the Edit tool.
    int32_t ShapeToolRelease(const POINT& point, bool circle);
    // The stamp tool's release: the gallery's current stamp in the dragged rectangle when it
    // is larger than 20 x 20, else at its own size at the release point.
    int32_t StampToolRelease(const POINT& point);
    bool PlaceStampInRectangle(const PageView& pageView, const Math::Rectangle& rectangle);
    bool PlaceStampAt(const PageView& pageView, const Math::Point& pagePoint);
    // A highlight in the highlight colour over the caret's selection on the page, else over
    // the text of the multiple selection; false when neither holds any.
    bool CreateHighlight(const PageView& pageView, int32_t pageIndex);
    // The highlight tool's release: the selection under the pointer's page is highlighted and
    // dropped; then back to the Edit tool.
    int32_t HighlightToolRelease(const POINT& point);
    // A link over the page rectangle, one undoable step, whose action list the action editor
    // edits at once; 0, or -1 when nothing was made.
    int32_t CreateLink(const PageView& pageView, const Math::Rectangle& rectangle);
    // The link tool's release: a link over the dragged rectangle (a click makes none); then
    // back to the Edit tool.
    int32_t LinkToolRelease(const POINT& point);
    // The signature and form-field tools' release: the tool's field from the band, then back
    // to the Edit tool (the radio tool stays for the next button of its group).
    int32_t FieldToolRelease(const POINT& point);
    // Ctrl+click on text or an image groups it with the selected object; whether the click
    // was taken.
    bool ToggleInSelection(Core::Document& document, const Math::Point& pagePoint,
                           int32_t transformerPage, int32_t clickPage);
    // Ctrl+click beside a selected image: a group of the image and the clicked text block or
    // image of the same page and the same header or footer (or none); whether it was made.
    bool StartMultiSelection(Core::Document& document, Core::PageElement& element,
                             int32_t clickPage);
    // Ctrl+click beside a group: the clicked text block or image joins it or leaves it; one
    // item left ends the group. False when the item may not join (another page, another
    // header or footer).
    bool ExtendMultiSelection(Core::Document& document, Core::PageElement& element,
                              int32_t clickPage);
    // Ctrl+click beside the caret's block: a group of the selection's blocks and the clicked
    // block or image; whether it was made.
    bool GroupFromTextBlock(Core::Document& document, Core::PageElement& element,
                            int32_t clickPage);
    // The font commands show the format of the group's text blocks (the active view only).
    void ShowGroupTextFormat(Core::Document& document);
    // A group on the page, of a header's or footer's items when `header`.
    static std::unique_ptr<MultiSelectionTransformer> MakeMultiTransformer(Core::Document& document,
                                                                           bool header,
                                                                           int32_t pageIndex);
    // The caret at the point of a text run, and the run's block framed and active; false when
    // the caret found no place there.
    bool PlaceCaretAtElement(Core::Document& document, Core::PageElement& element,
                             int32_t pageIndex, const Math::Point& pagePoint);
    // Activates the frame just made and starts its drag at the page point.
    int32_t BeginNewTransformerDrag(const Math::Point& pagePoint);
    // The hover frame and the cursor over a page element.
    int32_t HoverElement(Core::PageElement& element, int32_t pageIndex,
                         const Math::Point& pagePoint);
    // The tip over the rectangle (client pixels) when the point lies inside it.
    void ShowToolTip(const RECT& rectangle, const POINT& point, const std::u16string& title,
                     const std::u16string& text);
    // The arrow keys move the selected object by one unit; whether the key was taken.
    bool NudgeSelection(int32_t key);
    // The clipping tool's press, move and release on the clipped image's page.
    int32_t ClipPress(const POINT& point);
    int32_t ClipMove(bool button, const POINT& point);
    int32_t ClipRelease(const POINT& point);
    // After a followed link: painted again, with the navigation controls and commands of the
    // page now shown.
    void UpdateView();
    // The ribbon's link editing: the link becomes the selected one and the properties pane
    // shows it.
    void EditLink(GUIAnnotation& link);
    // Selects the form field's widget for editing and shows its properties.
    void EditWidget(GUIAnnotation& widget);
    // The widget selected as the Edit tool's press selects it: with the frame that moves and
    // resizes it.
    void FrameWidget(GUIAnnotation& widget);
    // The comment gets the frame of its kind in place of the current one, active as asked
    // (a text markup's never is); the comment stays selected.
    void FrameMarkup(GUIAnnotation& markup, int32_t pageIndex, bool active);
    // Whether the caret is making a selection with the mouse (a press on text until the
    // release).
    bool IsSelectingTextByMouse() const noexcept { return mouseSelecting_; }

    // The tools: the mode of the left button, answering the cursor set (-1: left as it was).
    int32_t SetEditMode(int32_t mode) override;
    void SetToolMode(bool enter, int32_t mode);
    int32_t RestorePreviousEditMode() { return SetEditMode(previousEditMode_); }
    // The annotation tools: the tool of the mode switched on, or off back to editing.
    void SelectTool(bool on, int32_t mode) { SetToolMode(on, mode); }
    // The colour of new highlights, a colour reference (red in the lowest byte); yellow at
    // first.
    uint32_t GetHighlightColor() const noexcept { return highlightColor_; }
    void SetHighlightColor(uint32_t color) noexcept { highlightColor_ = color & 0xFFFFFFu; }
    // Whether the document has text selected.
    bool HasSelectedText();
    // The command queries of the view, each on what is selected now.
    bool CanUseTextSelection() { return HasSelectedText(); }
    // The clipboard's content kind (as last asked) is `kind`.
    static bool IsClipboardKind(int32_t kind) { return ClipboardKind() == kind; }
    // Whether what is selected may be deleted, asking the permission of its kind (a refusal is
    // shown): a field's selected text form filling, selected text or a framed picture or group
    // cutting; false with nothing of the kind.
    bool CheckDeleteAllowed();
    // Whether the clipboard may be pasted here, asking the permission of its kind: a picture in
    // the Edit tool pasting, text into a focused field form filling, text at a placed caret
    // outside text selection pasting.
    bool CheckPasteAllowed();
    // A group holding more than one object is framed.
    bool HasMultiSelection() const;
    int32_t GetTransformerPage() const {
        return activeTransformer_ ? activeTransformer_->GetPageIndex() : -1;
    }
    bool IsTransformerActive() const {
        return activeTransformer_ && activeTransformer_->IsActive();
    }
    // The frame needs the pages drawn anew under each paint: selected text, the clipping tool,
    // a group, a clipped picture.
    bool NeedsBackgroundRedraw();
    // The Highlight command: the caret's selection on its page, else the text of the multiple
    // selection, highlighted as one undoable step, and the selection dropped. False when
    // nothing was made.
    bool HighlightSelection();
    // The pop-up notes of the current annotation of each kind open or close; without a current
    // annotation there is nothing to do.
    void ToggleHighlightPopup() { GetTextMarkupAnnotations().ToggleCurrentPopup(); }
    void ToggleNotePopup() { GetTextAnnotations().ToggleCurrentPopup(); }
    void ToggleStampPopup() { GetStampAnnotations().ToggleCurrentPopup(); }
    void ToggleInkPopup() { GetInkAnnotations().ToggleCurrentPopup(); }
    // The pool of the pop-up note windows; empty until the note windows exist.
    std::shared_ptr<MarkupDialogsStore>& GetMarkupDialogsStore() noexcept { return markupDialogs_; }
    // The five managers of the comments, in drawing order.
    std::array<GUIMarkupAnnotationsManager*, 5> MarkupManagers() {
        return {&GetTextAnnotations(), &GetTextMarkupAnnotations(), &GetStampAnnotations(),
                &GetInkAnnotations(), &GetShapeAnnotations()};
    }
    // Under the Edit tool a press on a comment where no page object lies selects it and shows
    // its properties; whether one was there.
    bool SelectMarkupAt(const POINT& point);
    // A link over the text, the object or the multi-selection of the current frame; the link
    // dialog asks for its action. Nothing without such a frame.
    // The Create Link command over the selected text, the framed object or the multiple
    // selection: a link over its box, its actions edited at once.
    void CreateLinkForText();
    void CreateLinkForObject();
    void CreateLinkForGroup();
    Pencil& GetPencil() noexcept { return pencil_; }
    int32_t GetPreviousEditMode() const noexcept { return previousEditMode_; }
    void SetMissingFontReported(bool reported);
    bool IsMissingFontReported() const noexcept { return missingFontReported_; }
    // The message bar shows while a typed character had no glyph and no substitute, or while a
    // page drawn holds content that cannot be read (each such page is told of once).
    bool IsMessageBarShown() const noexcept {
        return missingFontReported_ || unreadablePageReported_ != 0;
    }
    // Hiding the bar ends both reports.
    void SetMessageBarShown(bool shown);
    // The text the message bar shows for this view: the missing glyph's, else the unreadable
    // page's ("Page N: part of its content cannot be read.").
    std::u16string GetMessageBarText() const;
    // The page (from 0) was drawn and part of its content cannot be read: the bar tells of it,
    // unless this page was told of already.
    void ReportUnreadablePage(int32_t index);
    // The page (from 1) the bar tells of; 0 when none.
    int32_t GetUnreadablePageReported() const noexcept { return unreadablePageReported_; }
    // The ribbon's font commands on the selected text: attributes that carry a family, a style,
    // a size above 0 or a colour are applied as one edit, and the view switches to editing.
    // Applied to the selection, else to a multiple selection's text blocks, else as the format
    // typed next at the caret.
    void ApplyTextFormat(const Core::FontAttributes& change);
    // The selected text (or a multiple selection's text blocks) one size step larger or
    // smaller, as one edit.
    void ChangeFontSize(bool grow);
    // The caret's page and its text block frame are drawn again after a block edit.
    void RefreshEditedPage();
    void RefreshTextTransformer();
    // Selects the text from the first page of the list's range that holds text to the last one
    // (indices from 0); the range's pages get their text blocks built. Without any text the
    // user is told so and nothing is selected.
    void SelectTextInPages(const std::vector<int32_t>& pages);
    // Records the crop of the active crop frame as one undoable edit of its page.
    void CommitCrop();
    // The edit, clipboard and image commands (document_view_edit.cpp). The clipboard is the
    // desktop's: plain text with RTF beside it, and bitmaps.
    DocumentPermissions* GetEditPermissions() override;
    int32_t GetTransformerKind() const override;
    bool TransformerHoldsObjects() const override;
    bool IsMultiSelectionEmpty() const override;
    bool CanCopy() override;
    bool CanCut() override;
    bool CanPaste() override;
    bool CanPasteNow() override;
    bool HasCopyableSelection() override;
    bool HasCuttableSelection() override;
    bool HasTextSelection() override;
    // A multiple selection that holds text blocks.
    bool HasMultiSelectedTextBlocks() const;
    // The focused field first, then the selected text, then the selected picture.
    void Copy() override;
    // The selected text (of the multiple selection, else of the caret) as text and RTF.
    void CopyText();
    // Cut: the text copied and deleted, or the picture copied and removed; one undoable edit.
    void Cut() override;
    // Text before pictures; 0 done, -3 when the clipboard offers nothing to paste.
    int32_t Paste(bool fromContextMenu) override;
    // The clipboard's text at the caret, one undoable edit.
    void PasteText();
    // The selected text as a table, after the copy permission.
    void CopyTextAsTable() override;
    bool CanUndo() override;
    bool CanRedo() override;
    void Undo() override;
    void Redo() override;
    // Brings the place of an undone or redone edit into sight: a page without a point is gone
    // to, a point off screen is centred, and a header's or footer's edit is shown on a page
    // of its kind unless one on screen shows it already.
    void ShowUndoPlace(const Core::ActionLocation& place, Core::Document& document);
    bool CanChangeZOrder(bool towardsFront) override;
    // The selected image one step of the drawing order: to the top of the page, or down to
    // just above its backgrounds (and a header's or footer's marked content); each one
    // undoable edit. Not for a header's or footer's picture, nor one inside a group.
    bool CanMoveImage(bool toFront);
    void BringImageToFront();
    void SendImageToBack();
    void BringToFront() override;
    void SendToBack() override;
    void InsertImageFromFile(const std::filesystem::path& path) override;
    bool GetSelectedImageInfo(SelectedImageInfo& info) override;
    void SetImageResolution(float dotsPerInch) override;
    // The selected picture resampled to the resolution across and down, one undoable edit
    // that the caller shows; false (and nothing done) without a selected picture.
    bool ChangeImageResolution(int32_t dotsPerInch);
    // The selected picture as the document keeps it (an inline image's samples, an image
    // XObject's decoded samples), shared with the caller; null without a selected picture or
    // for one that does not decode.
    std::shared_ptr<Core::Image1> GetSelectedImageBitmap();
    // The selected picture to the clipboard as a bitmap: as stored in the document with
    // `original`, else as the page draws it.
    void CopyImage(bool original) override;
    bool RunImageResolutionDialog() override;
    void StartRecognition() override;
    void ApplyCrop() override;
    void StartCrop() override;
    void RefreshChangedImage() override;
    // What the clipboard offers: 3 text, 1 a bitmap, 2 a metafile (never here), 0 nothing; as
    // last asked (the refreshes), or asked now (which runs the event loop).
    static int32_t ClipboardKind();
    static int32_t QueryClipboardKind();
    // The page and point (relative to the page rectangle) of the last right press on a page.
    std::shared_ptr<PageView> GetContextMenuPage() const { return rightClickPageView_; }
    Math::Point GetContextMenuPoint() const noexcept { return rightClickOffset_; }
    void RecordContextMenuPoint(const POINT& client);

    // The frame of the selected object; the view owns it.
    void SetActiveTransformer(std::unique_ptr<Transformer> transformer);
    // The zoom presets, one step up or down, with the caret and the tools following.
    void ZoomIn();
    void ZoomOut();

    // The next (or, backward, the previous) place of the text from the page at the centre: the
    // text is selected and the caret put there; without one the view says so (and a hand tool
    // that made way for the search comes back). Whether it was found.
    bool QuickFind(const std::u16string& text, bool backward);
    // The interactive frame (and, while clipping, the clipping frame) follows a new zoom,
    // rotation or layout; without a frame there is nothing to do.
    void RefreshTransformer();
    // The pop-up of the current pop-up target's comment opens or closes; without a target there
    // is nothing to do.
    void ToggleSelectedPopup() { GetShapeAnnotations().ToggleCurrentPopup(); }
    // Whether the clipboard offers text or a picture.
    static bool ClipboardHasContent();
    // Fills the loaded document from the clipboard: its picture becomes the first page (which
    // takes the picture's size), its text is laid out on pages from the top of the first one.
    // Any other content, or none, changes nothing.
    void ImportClipboard();
    // The main window's full-screen mode, which shows this view alone; never in a hosted
    // viewer. The switch brings the overlays and the keyboard focus up to date.
    void SetFullscreen(bool fullscreen);
    bool IsFullScreen() const;
    // The exit and navigation overlays exist only in full screen over a page-flip reader that
    // is not turning a page; each call raises them by the pointer's distance.
    void UpdateFullscreenOverlays();
    // The navigation bar centred 40 pixels above the view's bottom, the exit bar 20 pixels in
    // from its top right corner.
    void PlaceFullscreenOverlays();
    // The navigation overlay shows the reader's spread.
    void UpdateFullscreenNavigator();
    // Shows or closes the page-flip reader (layout 4).
    void SetPageFlipMode(bool on) override;
    FlipperView* GetFlipper() const noexcept { return flipper_.get(); }
    FullscreenNavigationDialog* GetFullscreenNavigator() const noexcept {
        return fullscreenNavigator_.get();
    }
    LayeredWindow* GetFullscreenExitBar() const noexcept { return fullscreenExitBar_.get(); }
    bool IsFlipperBusy() override;
    int32_t GetCurrentPage() const override;
    int32_t GetCentralPage() override;
    ClippingMng& GetClipping() noexcept { return clipping_; }
    // The clipping tool lets go of its image, which gets its image frame back, active.
    void LeaveClipping();
    TabOrderTool& GetTabOrder() noexcept { return tabOrder_; }

    // The caret's window: its band is painted again from the last frame.
    bool HasCaretWindow() const override { return GetHandle() != nullptr; }
    void InvalidateCaretBand(const RECT& band) override;
    // How many paints only copied the caret's band; what the tests count.
    uint64_t GetCaretPaints() const noexcept { return caretPaints_; }
    // How many paints ran the passes.
    uint64_t GetFullPaints() const noexcept { return fullPaints_; }
    // How often the pages were laid out again.
    uint64_t GetRefreshCount() const noexcept { return refreshes_; }
    // How often the selection was cleared.
    uint64_t GetSelectionClearings() const noexcept { return selectionClearings_; }

    // Whether Set Tab Order applies: a page in view shows more than one form field.
    bool CanSetTabOrder();
    // Orders the fields of every page in view that has more than one annotation by their
    // place, top first, then left; one undoable step per page changed.
    void OrderTabsAutomatically();
    void SetAutomaticTabOrder() { OrderTabsAutomatically(); }
    // A pending tab order of the tool becomes one undoable edit, and the tool is idle again.
    void CommitTabOrder();
    // Save, Undo and Redo after an edit outside the commands' own paths.
    void RefreshHistoryCommands();
    // A press of the tab-order tool: the field under it takes the next place.
    void TabOrderPress(const Math::Point& client);

    // The signature commands, on the form-field manager's current widget when it is a
    // signature field; nothing happens without one. The field's validation again, its
    // widget and the signatures pane showing the result.
    void ValidateSignature();
    // The revision the signature covers opened as a document of its own, titled after this
    // document with the revision's number; its file is removed when that document closes.
    void ViewSignedVersion();
    // The signed revision compared with this document (with a saved copy of it when it has
    // unsaved changes); the files made for it are removed when the comparison ends.
    void CompareSignedVersion();
    // The field's widget deleted (one undoable step), the signatures pane following at once.
    void DeleteSignature();
    // The field in the properties pane.
    void ShowSignatureProperties();
    // The signatures pane shows the active document's list, and this document's list is
    // filled anew (a signature field placed, deleted or checked).
    void RefreshSignatures();

    // Drops the selection and resets the tool state.
    void ResetInteraction() { ClearSelection(); }
    // Invalidates the whole window without erasing.
    void Redraw() { Invalidate(); }

    int32_t GetEditMode() const noexcept override { return editMode_; }
    bool IsInputEnabled() const noexcept { return inputEnabled_; }
    void SetInputEnabled(bool enabled) noexcept { inputEnabled_ = enabled; }
    bool AreCommentsHidden() const noexcept { return commentsHidden_; }
    void SetCommentsHidden(bool hidden);
    CCaret_View& GetCaret() noexcept { return caret_; }
    ToolTip& GetToolTip() noexcept { return toolTip_; }
    Transformer* GetActiveTransformer() const noexcept { return activeTransformer_.get(); }
    // The image element of the active image or crop frame; null for none.
    Core::GraphicsObject* GetSelectedImage() const;
    ViewSelection* GetSelection() const noexcept { return selection_.get(); }
    // A field tool's band is finished at the release point: the tool's field placed on the
    // band's page. The cursor answer, -1.
    int32_t PlaceField(const ViewSelection& band, bool spans, const POINT& release);
    // A signature field made by the widget manager, listed by the signatures pane; -1.
    int32_t CreateSignatureField(const GUIWidgetAnnotationsManager::FieldRequest& request);
    bool IsRendererConnected() const { return rendererConnection_.connected(); }
    // How many complete frames were presented; what the tests wait for.
    uint64_t GetPresentedFrames() const noexcept { return presentedFrames_; }

    // What a paint reports when it fails with an error the engine did not raise; the program
    // shows "Rendering error" once the paint has returned.
    using FailureReporter = std::function<void(const std::u16string& text)>;
    void SetFailureReporter(FailureReporter reporter) { failureReporter_ = std::move(reporter); }
    // For tests: a step run inside each paint, after the page passes.
    void SetPaintHook(std::function<void()> hook) { paintHook_ = std::move(hook); }

protected:
    bool KeepsPageContent(int32_t pageIndex) const override;

private:
    // The renderer's thread reaches the view only through this, which outlives neither the
    // view nor its window.
    struct Liveness {
        DocumentView* view;
    };

    void OnPaint(wxPaintEvent& event);
    void OnSizeEvent(wxSizeEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnMouseWheelEvent(wxMouseEvent& event);
    void OnKeyDownEvent(wxKeyEvent& event);
    void OnKeyUpEvent(wxKeyEvent& event);
    void OnCharEvent(wxKeyEvent& event);
    // One character typed into the focused field or at the caret; true when no font draws it
    // and the notice is due.
    bool TypeCharacter(char16_t character);
    void OnSetCursorEvent(wxSetCursorEvent& event);
    void TakeModifiers(const wxKeyEvent& event);
    // The header/footer text frame's page when that frame is active, else the caret's page.
    int32_t CaretPageIndex(Core::Document& document) const;
    // Leaving the crop tool: the crop recorded when it moved, and the frame kept as an image
    // frame for the edit tool.
    void FinishCrop(bool keepImageFrame);
    // Whether the active frame needs the background drawn anew under it each frame.
    bool TransformerNeedsBackground() const;
    // A client pixel in the page space of the active frame's page.
    Math::Point TransformerPagePoint(const wxPoint& client);
    void ApplyScrollbar(int orientation);
    // The form-field manager's current widget when it is a signature field; null otherwise.
    GUISignatureWidgetAnnotation* CurrentSignatureWidget();
    // The signed revision of the widget's field written to the file; says UI text 504 and
    // answers false when it cannot be.
    bool ExtractSignedRevision(GUISignatureWidgetAnnotation& widget,
                               const std::filesystem::path& path);
    // After an undo or a redo (the caret's state before it): the pages are drawn again and
    // the place of the edit shown.
    void AfterHistoryStep(Core::Document& document, const Core::CaretState& before,
                          const Core::ActionLocation& place);
    // After an edit of the pages' boxes or turns, which the document does not signal: the
    // pages are laid out again at their new sizes.
    void LayOutNewPageSizes();
    void ShowColontitlePlace(const Core::ActionLocation& place, Core::Document& document);
    void MoveImageInDrawingOrder(bool toFront);
    static int32_t LowestImagePlace(Core::Page& page);
    // The selected image's page, or null.
    Core::Page* SelectedImagePage();
    MultiSelectionTransformer* GetMultiSelection() const;
    // The ranges of the selected text: the multiple selection's blocks, else the caret's.
    std::vector<std::pair<Core::TextLocation, Core::TextLocation>> SelectedTextRanges(
        Core::CCaret& caret, bool descending) const;
    void ReportFailure();
    Graphics::Surface& RasterReferenceSurface();
    PDFDocument* GetPDFDocument() const;

    // The context menus and their finders.
    void ShowContextMenu(const ContextMenu& menu, const POINT& client);
    // The Edit tool's press on an annotation of the placed page: the first manager in the
    // press order (notes, links, stamps, ink, shapes, then form fields, which alone stay
    // pickable while comments are hidden) with one at the page point makes it its manager's
    // current one, shown in the properties pane, and puts its frame on it, dragging. The
    // cursor, or -1 without such an annotation (`found` false) or when the document refuses
    // the edit.
    // The hover frame of the stamp, ink or shape under the page point (asked in that order),
    // unless an active frame is there; the move cursor, or -1 for none.
    int32_t PickAnnotationTransformer(const Math::Point& pagePoint, int32_t pageIndex);
    int32_t PressAnnotationFrame(const PageView& pageView, const Math::Point& pagePoint,
                                 bool& found);
    // The frame of the selected link.
    void DrawSelectedLinkFrame(Graphics::Surface& surface);
    // The frame of a selected stamp, ink or shape (notes and text markup show their own).
    void DrawSelectedMarkupFrame(Graphics::Surface& surface);
    // The dashed frame of a selected link or comment, on its rectangle.
    static void DrawSelectionFrame(Graphics::Surface& surface, const GUIAnnotation& selected);
    // An annotation finder of the right press: `find` answers the manager's annotation at the
    // page point, `menu` the menu for it. Whether it found one (a refusal of the edit included).
    using AnnotationFind = std::function<GUIAnnotation*(const Math::Point&, int32_t)>;
    using AnnotationMenu = std::function<ContextMenu(GUIAnnotation&)>;
    bool FindAnnotationAt(GUIAnnotationsManager& manager, const POINT& point, uint32_t group,
                          const AnnotationFind& find, const AnnotationMenu& menu);
    // A right press selected something other than a form field: the field lets go of it, so
    // that Delete acts on what is selected now.
    void DropWidgetSelection();
    void HandMenu(const POINT& point);
    bool SignatureMenu(const POINT& point);
    bool FieldClipboardMenu(const POINT& point);
    void TextSelectionMenu(const POINT& point);
    void EditMenu(Core::Document& document, const POINT& point);
    bool CaretSelectionContains(Core::Document& document, const PageView& pageView,
                                const Math::Point& pagePoint) const;
    // A new comment with its unique name, author and date, added through the manager of its
    // kind (document_view_create.cpp); null, nothing added, when its object cannot be made.
    GUIMarkupAnnotation* AddNewMarkup(int32_t pageIndex,
                                      const std::shared_ptr<Core::MarkupAnnotation>& markup);
    bool CreateShape(const PageView& pageView, const Math::Rectangle& rectangle, bool circle);
    bool PlaceStamp(const PageView& pageView, const Math::Rectangle* rectangle,
                    const Math::Point& pagePoint);
    // The rubber-band tools' release: the dragged rectangle when both sides exceed the
    // minimum, else the release point; then back to the Edit tool.
    using RectangleMaker = std::function<void(const PageView&, const Math::Rectangle&)>;
    using PointMaker = std::function<void(const PageView&, const Math::Point&)>;
    // The rubber band ended: a click, a drag on a page that is not laid out, or a drag whose
    // rectangle on its page view (page space, top above bottom) is given.
    static constexpr int32_t kBandClick = 0;
    static constexpr int32_t kBandOffPage = 1;
    static constexpr int32_t kBandDragged = 2;
    int32_t EndRubberBand(const POINT& point, std::shared_ptr<PageView>& pageView,
                          Math::Rectangle& rectangle);
    // The page view that the Create Link command's link goes on: under the last right click,
    // else the laid-out view of the page.
    std::shared_ptr<PageView> LinkPageView(int32_t pageIndex);
    int32_t RubberBandToolRelease(const POINT& point, float minimum,
                                  const RectangleMaker& inRectangle, const PointMaker& atPoint);
    // The pencil's strokes over the frame just presented.
    void DrawPencilStrokes(void* cairo);
    // One action of a list that RunActions walks (document_view_actions.cpp).
    void RunAction(Core::PDFAction& action);
    // A file that an action names: PDF and ZAD files open here, any other file only after the
    // user trusts it; the opened document's view then shows the destination when there is one.
    void OpenActionFile(const std::filesystem::path& path,
                        const std::shared_ptr<Core::CPDF_Destination>& destination);
    // The trust question about the target an action would reach; true on Yes.
    bool AskTrust(const std::u16string& target);
    void SubmitForm(const Core::PDFActionSubmitForm& action);
    // The view's annotation managers find a page's annotations and run actions here.
    void ConnectAnnotationManagers();

    // The mouse is taken for a drag, and given back.
    void CaptureForDrag();
    void ReleaseDrag();
    // The document's permission of the kind, with the refusal reported.
    bool AskPermission(uint32_t kind);
    // A click in the destination tool: a go-to action to the clicked place for the picker's
    // chain (and the bookmark waiting for it), then back to the edit tool; the cursor code.
    int32_t PickDestinationAt(const POINT& point);
    // The press, move and release of the crop tool, on the crop frame.
    int32_t CropPress(const POINT& point);
    int32_t CropMove(bool button, const POINT& point);
    int32_t CropRelease(const POINT& point);
    // The rubber band of the tools that draw one: extended to the point, answering `answer`.
    int32_t ExtendSelectionBand(const POINT& point, int32_t answer);
    // The tip of the note under the page point, when it says something; whether there is one.
    bool ShowNoteTip(Core::Page& page, int32_t pageIndex, const Math::Point& pagePoint,
                     const POINT& point);
    // The text markup under the page point shows its tip and its selected look, and, outside
    // the Highlight tool, gives the highlight colour controls its colour; the one hovered
    // before lets go once the pointer leaves it. Whether a markup lies there.
    bool HoverTextMarkup(int32_t pageIndex, const Math::Point& pagePoint, const POINT& point);
    // A new text block at the page point, framed, with the caret in it.
    void StartNewTextBlock(Core::Document& document, int32_t pageIndex,
                           const Math::Point& pagePoint);
    // While the page-flip reader is shown the rulers take no mouse.
    bool IsPageFlipShown() const noexcept { return flipper_ != nullptr; }
    // The hand tool's mouse over the page-flip reader; false without one.
    bool FlipperMouse(int32_t kind, const POINT& point);
    // An overlay goes at once from the screen and its object at the next idle time: it may be
    // the one whose button is being clicked.
    struct OverlayCloser {
        void operator()(LayeredWindow* overlay) const;
    };
    Math::Point ClientPoint(const POINT& point) const {
        return Math::Point(static_cast<float>(point.x), static_cast<float>(point.y));
    }

    bool inputEnabled_ = true;
    int32_t editMode_ = kHand;
    int32_t previousEditMode_ = kHand;
    POINT dragStart_{-1, -1};
    bool mouseSelecting_ = false;
    // The SelectText tool's selection started in a header or footer item.
    bool selectingHeaderText_ = false;
    POINT lastRightClick_{0, 0};
    POINT lastMousePoint_{-1, -1};
    Math::Point rightClickOffset_{0.0f, 0.0f};
    std::shared_ptr<PageView> rightClickPageView_;
    ContextMenuShower contextMenuShower_;
    std::vector<ContextMenu::Item> lastContextMenu_;
    uint64_t contextMenus_ = 0;
    ToolTip toolTip_;
    std::unique_ptr<ViewSelection> selection_;
    Pencil pencil_;
    ClippingMng clipping_;
    std::unique_ptr<Transformer> activeTransformer_;
    CCaret_View caret_;
    bool commentsHidden_ = false;
    uint32_t highlightColor_ = 0x00FFFFu;
    boost::signals2::scoped_connection rendererConnection_;
    TabOrderTool tabOrder_;
    int32_t layoutBeforeFlip_ = 1;
    std::shared_ptr<FlipperView> flipper_;
    std::unique_ptr<FullscreenNavigationDialog, OverlayCloser> fullscreenNavigator_;
    std::unique_ptr<LayeredWindow, OverlayCloser> fullscreenExitBar_;
    bool missingFontReported_ = false;
    // The page (from 1) the message bar tells cannot be fully read, and the pages (from 0)
    // told of so far, so that a page drawn again brings no second notice.
    int32_t unreadablePageReported_ = 0;
    std::set<int32_t> unreadablePagesTold_;
    int32_t lastCaretBlock_ = -1;
    Core::FontFamilyHandle lastCaretFont_;
    bool ctrlDown_ = false;
    bool altDown_ = false;
    bool shiftDown_ = false;
    // Painting: a whole paint was asked for, or only the caret's band changed.
    bool fullPaintPending_ = true;
    bool caretBandPending_ = false;
    RECT caretBand_{0, 0, 0, 0};
    uint64_t caretPaints_ = 0;
    uint64_t fullPaints_ = 0;
    uint64_t selectionClearings_ = 0;
    uint64_t refreshes_ = 0;

    bool annotationManagersActive_ = false;
    std::shared_ptr<MarkupDialogsStore> markupDialogs_;
    PDFDocument* document_ = nullptr;
    // The scroll bars as the layout set them.
    struct Bar {
        int32_t position = 0;
        int32_t range = 0;
        bool shown = true;
    };
    Bar horizontal_;
    Bar vertical_;
    std::shared_ptr<Liveness> liveness_;
    FailureReporter failureReporter_;
    bool failurePending_ = false;
    std::function<void()> paintHook_;
    uint64_t presentedFrames_ = 0;
    std::unique_ptr<RasterReference> rasterReference_;
};
