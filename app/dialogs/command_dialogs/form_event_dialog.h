#pragma once

#include <memory>
#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class PDFActionControl;
class wxButton;

namespace Core {
class Document;
class PDFActionTree;
}  // namespace Core

// The actions of one event, link or bookmark under a title the caller chooses: the action list
// editor sized to fit, and Close. Every change is made in the action tree at once, so the dialog
// ends only through Close, Escape or the close box and its result means nothing.
class FormEventDialog : public SkinDialog {
public:
    static constexpr int kTemplate = 6868;
    static constexpr uint32_t kCloseText = 246;
    static constexpr uint32_t kActionTitle = 6871;
    // The caption and borders of a dialog frame at 96 dots per inch.
    static constexpr int kFrameHeight = 30;

    FormEventDialog(std::shared_ptr<Core::PDFActionTree> actions, std::u16string title,
                    wxWindow* parent);
    // For a caller holding the tree by reference (it must outlive the dialog): titled "Action".
    FormEventDialog(Core::PDFActionTree& actions, Core::Document& document, wxWindow* parent);

    bool OnInitDialog() override;

    PDFActionControl* GetEditor() const noexcept { return editor_; }
    wxButton* GetCloseButton() const noexcept { return close_; }

private:
    void CreateEditor();
    void PlaceCloseButton();

    wxButton* close_ = nullptr;
    std::shared_ptr<Core::PDFActionTree> actions_;
    PDFActionControl* editor_ = nullptr;
    std::u16string title_;
};
