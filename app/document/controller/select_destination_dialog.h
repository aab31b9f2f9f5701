#pragma once

#include <memory>

#include <boost/signals2/connection.hpp>

class BaseDocumentView;
class wxDialog;
class wxWindow;

namespace Core {
class Document;
class PDFActionTree;
}  // namespace Core

// True while the user picks a go-to destination by clicking into a document view; the view
// takes its next click in the picking tool as the target only then.
class DestinationPickMode {
public:
    static bool IsSet() noexcept { return set_; }
    static void Set(bool set) noexcept { set_ = set; }

private:
    static inline bool set_ = false;
};

// The program's one destination picker: while the user clicks the target of a go-to action into
// a document view, it holds the action chain that receives the action, the view picking started
// in and the window hidden meanwhile, and shows a small floating window with a hint and Cancel.
// The view's click appends the action and ends the pick. GUI thread only.
class SelectDestinationDialog {
public:
    static constexpr int kTemplate = 5528;
    static constexpr int kHintId = 5575;

    static SelectDestinationDialog& Instance();

    // Takes the chain, the view and the window its caller hid (none: none), and shows the
    // floating window.
    void Start(std::shared_ptr<Core::PDFActionTree> actions, BaseDocumentView* view,
               wxWindow* owner);
    // Ends a pick: a hidden owner is shown again over a disabled main window and the view
    // leaves the picking tool; the floating window is hidden. The chain and view stay stored.
    void Finish();
    // Cancel: the pick ends without an action; the view leaves the picking tool.
    void OnCancel();
    // The title, hint and Cancel in the UI language.
    void ApplyTexts();

    bool IsBusy() const noexcept;
    bool IsCancelled() const noexcept { return cancelled_; }
    std::shared_ptr<Core::PDFActionTree> GetActionTree() const { return actions_; }
    BaseDocumentView* GetView() const noexcept { return view_; }
    // The document of the stored view while it is open; null otherwise.
    Core::Document* GetTargetDocument() const;
    // Made on first use, hidden between picks.
    wxDialog* GetWindow();

    // The modal dialog hidden and shown again without ending its modal loop.
    static void HideOwner(wxWindow& owner);
    static void ShowOwner(wxWindow& owner);

private:
    SelectDestinationDialog() = default;
    ~SelectDestinationDialog();

    std::shared_ptr<Core::PDFActionTree> actions_;
    bool cancelled_ = false;
    BaseDocumentView* view_ = nullptr;
    wxWindow* owner_ = nullptr;
    boost::signals2::scoped_connection languageChanged_;
    wxDialog* window_ = nullptr;
};
