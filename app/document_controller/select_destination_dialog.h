#pragma once

#include <memory>

class BaseDocumentView;
class wxDialog;
class wxWindow;

namespace Core {
class PDFActionTree;
}

// The program's one destination picker: while the user clicks the target of a go-to action into
// a document view, it holds the action chain that receives the action and the view picking
// started in, and shows a small floating window with a hint and Cancel. The view's click
// appends the action and ends the pick. GUI thread only.
class SelectDestinationDialog {
public:
    static constexpr int kHintId = 5575;

    static SelectDestinationDialog& Instance();

    // Takes the chain, the view and the window to hide meanwhile (none: none), and shows the
    // floating window.
    void Start(std::shared_ptr<Core::PDFActionTree> actions, BaseDocumentView* view,
               wxWindow* owner);
    // Ends a pick: the owner shown again, the floating window closed, the chain and view
    // forgotten.
    void Finish();
    // Cancel: the pick ends without an action; the view leaves the picking tool.
    void OnCancel();

    bool IsBusy() const noexcept { return view_ != nullptr; }
    bool IsCancelled() const noexcept { return cancelled_; }
    std::shared_ptr<Core::PDFActionTree> GetActionTree() const { return actions_; }
    BaseDocumentView* GetView() const noexcept { return view_; }
    wxDialog* GetWindow() const noexcept { return window_; }

private:
    SelectDestinationDialog() = default;

    std::shared_ptr<Core::PDFActionTree> actions_;
    BaseDocumentView* view_ = nullptr;
    wxWindow* owner_ = nullptr;
    wxDialog* window_ = nullptr;
    bool cancelled_ = false;
};
