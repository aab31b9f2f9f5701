#pragma once

#include <string>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class CodeEdit;

// Asks for the script of a JavaScript action in a resizable dialog with a fixed-pitch editor.
// Any text is accepted, also an empty one.
class JavaScriptActionDialog : public SkinDialog {
public:
    static constexpr int kTemplate = 7300;
    static constexpr int kEdit = 7301;
    // The smallest frame, in pixels.
    static constexpr int kNarrowest = 219;
    static constexpr int kLowest = 107;

    JavaScriptActionDialog(std::u16string script, wxWindow* parent);

    bool OnInitDialog() override;
    // The edited script once OK ended the dialog; the given one before.
    const std::u16string& GetScript() const noexcept { return script_; }
    CodeEdit* GetEdit() const noexcept { return edit_; }

private:
    void OnOK();
    void Arrange();

    std::u16string script_;
    CodeEdit* edit_ = nullptr;
};
