#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <wx/window.h>

class wxTextCtrl;

#include "app/dialogs/edit_fields/rtf_tip_window.h"
#include "app/panes/tree_view/tree_font.h"
#include "app/panes/tree_view/tree_view_controller.h"

class TreeSurface;
namespace Graphics {
class CairoImage;
class CairoSurface;
}  // namespace Graphics

// The program's own tree control. It holds no data: structure, texts, pictures, fonts, colours
// and reactions come from its controller, which it reaches by weak reference for every call. It
// paints through the drawing layer into one back buffer per frame, scrolls with its own bars and
// shows a rich-text tip for a label cut off at the right. GUI thread only.
class TreeView : public wxWindow {
public:
    // Scroll-bar codes, as the bars and callers give them.
    enum ScrollCode {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kTop = 6,
        kBottom = 7,
        kEndScroll = 8
    };

    TreeView();
    TreeView(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);
    ~TreeView() override;

    // False when the window or its tip cannot be made.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // The first top-level item becomes the first row and the selection.
    void SetController(const std::shared_ptr<TreeViewController>& controller);
    std::shared_ptr<TreeViewController> GetController() const { return controller_.lock(); }
    // The model changed: the layout is made again before the next paint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;

    void SetFirstVisible(TreeNode node);
    TreeNode GetFirstVisible() const noexcept { return firstVisible_; }
    void SelectItem(TreeNode node);
    TreeNode GetSelectedItem() const noexcept { return selection_; }
    void EnsureVisible(TreeNode node);
    TreeHitInfo HitTest(const wxPoint& point);
    // Positive counts move the first row back, negative ones forward.
    void ScrollRows(int rows);
    // Applies a scroll-bar code to the bar; the change of position, old less new.
    int ApplyScrollCode(int orientation, int code, int trackPosition);
    int GetScrollPosition(int orientation) const;

    void UpdateFont();
    void SetFont(std::shared_ptr<TreeFont> font) { font_ = std::move(font); }
    using wxWindow::SetFont;
    std::shared_ptr<TreeFont> GetFont() const { return font_; }
    void ReloadImages();

    void SetBackColor(uint32_t argb) noexcept { backColor_ = argb; }
    uint32_t GetBackColor() const noexcept { return backColor_; }
    void ResetBackColor();
    void SetTextColor(uint32_t argb) noexcept { textColor_ = argb; }
    uint32_t GetTextColor() const noexcept { return textColor_; }
    void ResetTextColor();
    void SetSelectedBackColor(uint32_t argb) noexcept { selectedBackColor_ = argb; }
    uint32_t GetSelectedBackColor() const noexcept { return selectedBackColor_; }
    void ResetSelectedBackColor();
    void SetSelectedTextColor(uint32_t argb) noexcept { selectedTextColor_ = argb; }
    uint32_t GetSelectedTextColor() const noexcept { return selectedTextColor_; }
    void ResetSelectedTextColor();

    void SetIndent(int indent) noexcept { indent_ = indent; }
    int GetIndent() const noexcept { return indent_; }
    void ResetIndent();
    void SetItemHeight(int height) noexcept { itemHeight_ = MakeEven(height); }
    int GetItemHeight() const noexcept { return itemHeight_; }
    void ResetItemHeight();
    int GetTextOffset() const noexcept { return textOffset_; }
    int GetTextPadding() const noexcept { return textPadding_; }

    void SetDragMode(int mode) noexcept { dragMode_ = mode; }
    int GetDragMode() const noexcept { return dragMode_; }
    // In drag mode 2 a row's upper half drops before it and its lower half after it, never
    // inside: for flat lists, where a drop's mark and its move must agree.
    void SetReorderOnly(bool reorderOnly) noexcept { reorderOnly_ = reorderOnly; }
    bool IsReorderOnly() const noexcept { return reorderOnly_; }
    void SetMarkupLabels(bool markup) noexcept { markupLabels_ = markup; }
    void SetLabelEditEnabled(bool enabled) noexcept { labelEditEnabled_ = enabled; }
    void SetShowRootLines(bool show) noexcept { showRootLines_ = show; }
    void SetShowButtons(bool show) noexcept { showButtons_ = show; }
    void SetShowLines(bool show) noexcept { showLines_ = show; }
    void RequestLayout() noexcept { layoutDirty_ = true; }
    void RequestScrollSync() noexcept { scrollDirty_ = true; }

    // Opens the in-place editor over the node's label (the node becomes the selection).
    void EditLabel(TreeNode node);
    // Closes the editor; cancelling puts the old label back first, so nothing is renamed.
    void EndLabelEdit(bool cancel);
    // The editor while a label is edited, else null.
    wxTextCtrl* GetLabelEditor() const noexcept { return edit_; }
    bool IsDragging() const noexcept { return dragging_; }
    TreeNode GetDropAtTarget() const noexcept { return dropAtTarget_; }
    DropPosition GetDropPosition() const noexcept {
        return static_cast<DropPosition>(dropPosition_);
    }
    // Ends a drag without dropping, as the system's cancel-mode notice does.
    void CancelDrag();

    // One frame of the view onto the surface of its client's size, as a paint draws it.
    void DrawTo(Graphics::CairoSurface& screen);

    // The rich text of the tip for the node's label; empty when there is nothing to show.
    std::string BuildTipRtf(TreeNode node);
    RtfTipWindow& GetTip() noexcept { return *tip_; }
    // The label widths measured since the view was made (each label is measured once until its
    // text or font changes).
    uint64_t GetMeasureCount() const noexcept { return measureCount_; }

    // A value made even: below 2 it is 2, else its lowest bit is cleared.
    static int MakeEven(int value) noexcept { return value < 2 ? 2 : value & ~1; }
    // The system metrics at a resolution in pixels per inch (96-dpi values scaled).
    static int SmallCaptionAt(int dpi) noexcept { return dpi * 17 / 96; }
    static int TextOffsetAt(int dpi) noexcept { return dpi * 2 / 96; }
    static int DragThresholdAt(int dpi) noexcept { return dpi * 4 / 96; }
    // ARGB of a colour.
    static uint32_t ArgbOf(const wxColour& colour) noexcept;

protected:
    virtual void OnOK();
    virtual void OnCancel();

private:
    struct RowLayout {
        int x = 0;
        int imageWidth = 0;
        int textWidth = 0;
        int textHeight = 0;
    };
    struct MeasuredLabel {
        std::u16string text;
        std::shared_ptr<TreeFont> font;
        int width = 0;
        int height = 0;
    };
    struct Bar {
        bool shown = false;
        int maximum = 0;
        int page = 0;
        int position = 0;
    };

    void Init();
    void Repaint();
    RowLayout LayoutOf(TreeViewController& controller, TreeNode node);
    const MeasuredLabel& Measure(TreeViewController& controller, TreeNode node);
    int ContentWidth(TreeViewController& controller);
    void Layout(TreeViewController* controller);
    void SyncScroll(TreeViewController* controller);
    void PrepareGeometry(TreeViewController* controller);
    void SetBar(int orientation, Bar& bar, bool shown, int maximum, int page);
    int ClientWidth() const;
    int ClientHeight() const;
    void MoveFirstVisible(TreeViewController& controller, int rows);

    void PaintRows(TreeSurface& surface, TreeViewController* controller, int width, int height);
    void DrawRow(TreeSurface& surface, TreeViewController& controller, TreeNode node, int top,
                 int width, bool focused);
    void DrawItem(TreeSurface& surface, TreeViewController& controller, TreeNode node,
                  float originX, float originY, const RowLayout& layout, bool focus,
                  bool highlight);
    void DrawLabel(TreeSurface& surface, const std::u16string& text,
                   const std::shared_ptr<TreeFont>& font, uint32_t colour, float x, float y);
    void DrawMarkupLabel(TreeSurface& surface, const std::u16string& text,
                         const std::shared_ptr<TreeFont>& font, uint32_t colour, float x, float y);
    void DrawLinesAndBox(TreeSurface& surface, TreeViewController& controller, TreeNode node,
                         float columnX, float top);
    void DrawDottedLine(TreeSurface& surface, float x0, float y0, float x1, float y1);
    int HalfColumn() const noexcept;

    void ShowLabelTip(const wxPoint& point);
    void FitEditor();
    void CloseEditor();
    void StartDrag(const wxPoint& point);
    void DragFeedback(const wxPoint& point);
    void Drop();
    TreeNode DropMarkRow(TreeViewController& controller);
    void DrawDropMark(TreeSurface& surface, TreeViewController& controller, TreeNode node,
                      float originX, float originY, const RowLayout& layout);
    void OnCharHook(wxKeyEvent& event);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDoubleClick(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCommand(wxCommandEvent& event);

    std::weak_ptr<TreeViewController> controller_;
    uint32_t backColor_ = 0;
    uint32_t textColor_ = 0;
    uint32_t selectedTextColor_ = 0;
    uint32_t selectedBackColor_ = 0;
    int indent_ = 0;
    int itemHeight_ = 0;
    uint16_t textOffset_ = 0;
    uint16_t textPadding_ = 0;
    bool layoutDirty_ = false;
    bool scrollDirty_ = false;
    int contentWidth_ = 0;
    // The widest row painted (of a list longer than kMeasuredRows), or measured.
    int widestPainted_ = 0;
    static constexpr int kMeasuredRows = 2000;
    wxPoint buttonDownPoint_;
    bool buttonDown_ = false;
    std::shared_ptr<TreeFont> font_;
    bool showRootLines_ = true;
    bool showButtons_ = true;
    bool showLines_ = true;
    bool markupLabels_ = false;
    TreeNode firstVisible_ = nullptr;
    TreeNode selection_ = nullptr;
    TreeNode dropOnTarget_ = nullptr;
    TreeNode dropAtTarget_ = nullptr;
    int dropPosition_ = 0;
    int dragMode_ = 0;
    bool reorderOnly_ = false;
    bool dragging_ = false;
    wxPoint dragImagePos_;
    std::shared_ptr<Graphics::CairoImage> dragImage_;
    wxTextCtrl* edit_ = nullptr;
    int editLeft_ = 0;
    TreeNode markRow_ = nullptr;
    std::unique_ptr<RtfTipWindow> tip_;
    bool labelEditEnabled_ = true;

    Bar vertical_;
    Bar horizontal_;
    int dpi_ = 96;
    std::unique_ptr<TreeSurface> measuring_;
    std::unordered_map<TreeNode, MeasuredLabel> labels_;
    uint64_t measureCount_ = 0;
};
