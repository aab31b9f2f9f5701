#pragma once

#include <memory>
#include <string>

#include "app/dialogs/skin_dialog/skin_control_dialog.h"

class ActionTreeController;
class DocumentView;
class TreeView;
class UnborderButton;
class wxListBox;
class wxStaticText;

namespace Core {
class PDFActionTree;
}  // namespace Core

// The editor of one list of PDF actions, the actions a link, form field event or bookmark runs in
// order: actions of four kinds are added at the end, reordered with the arrows or by dragging,
// deleted one by one or all at once, and a web link or script is edited by a double-click. Every
// change goes straight into the given action tree, which its caller shares with the object the
// actions belong to. A child panel of its host dialog.
class PDFActionControl : public SkinControlDialog {
public:
    static constexpr int kTemplate = 7250;
    static constexpr int kChooseLabel = 7251;
    static constexpr int kArrangeLabel = 7252;
    static constexpr int kAddAction = 7253;
    static constexpr int kMoveUp = 7254;
    static constexpr int kMoveDown = 7255;
    static constexpr int kDelete = 7256;
    static constexpr int kDeleteAll = 7257;
    static constexpr int kTree = 7258;
    static constexpr int kKinds = 7260;

    // The kinds of the list, by position.
    static constexpr int kWebPageKind = 0;
    static constexpr int kFileKind = 1;
    static constexpr int kGoToPageKind = 2;
    static constexpr int kJavaScriptKind = 3;

    // The light-blue of the panel behind the kinds and of the buttons' faces.
    static constexpr uint32_t kPanelColour = 0xFFDCEAFBu;
    // The highlighted action's text.
    static constexpr uint32_t kSelectedTextColour = 0xFF15428Bu;

    // Made hidden at the template's size in the parent's dialog units; OnInitDialog fills it.
    explicit PDFActionControl(wxWindow* parent);
    ~PDFActionControl() override;

    // Texts, the kind list, the tree view and the fonts; false when the tree view cannot be made.
    bool OnInitDialog();

    // Attaches the tree (another may be attached later): a new controller shows it, its first
    // action the top row and the selection.
    void SetActionTree(std::shared_ptr<Core::PDFActionTree> actions);
    const std::shared_ptr<Core::PDFActionTree>& GetActionTree() const noexcept { return actions_; }
    void UpdateButtons();

    void OnAddAction();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();
    void OnDeleteAll();
    void OnKindSelChange();

    // Where the tree view stands: right of the four small buttons, under the arrange label.
    wxRect GetTreeRect() const;
    // The rounded panel behind the kind list and Add Action.
    wxRect GetPanelRect() const;

    TreeView* GetTreeView() const noexcept { return tree_; }
    wxListBox* GetKindList() const noexcept { return kinds_; }
    UnborderButton* GetButton(int id) const;
    const std::shared_ptr<ActionTreeController>& GetController() const noexcept {
        return controller_;
    }

protected:
    void PaintContent(wxDC& dc) override;

private:
    UnborderButton* MakeButton(int id, uint32_t icon, uint32_t hot, const wxPoint& place,
                               const wxSize& size);
    // The document of the active view marked modified and the Save command refreshed.
    void MarkDocumentChanged();
    // "Go to a Page": the host hides and the active view takes the next click as the target.
    void StartPick();
    void AddOpenFile();
    DocumentView* TargetView() const;
    void Repaint();

    wxStaticText* chooseLabel_ = nullptr;
    wxStaticText* arrangeLabel_ = nullptr;
    UnborderButton* add_ = nullptr;
    UnborderButton* moveUp_ = nullptr;
    UnborderButton* moveDown_ = nullptr;
    UnborderButton* delete_ = nullptr;
    UnborderButton* deleteAll_ = nullptr;
    wxListBox* kinds_ = nullptr;
    TreeView* tree_ = nullptr;
    std::shared_ptr<Core::PDFActionTree> actions_;
    std::shared_ptr<ActionTreeController> controller_;
};
