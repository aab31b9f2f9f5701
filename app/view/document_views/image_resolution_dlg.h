#pragma once

#include <cstdint>
#include <memory>

#include "app/dialogs/skin_dialog/skin_dialog.h"

class DocumentView;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
namespace Core {
class GraphicsObject;
class XObjectImage;
}  // namespace Core

// Lowers the resolution of the selected picture to one the user types: it shows the picture's
// resolution as placed on the page and takes a whole number from 1 to one below it, which the
// view then applies as one undoable change before the dialog ends with OK. A picture without a
// decoded raster has no resolution: the dialog then answers Cancel without showing itself.
class ImageResolutionDlg : public SkinDialog {
public:
    static constexpr int kTemplateId = 6100;
    static constexpr int kCurrentTextId = 6105;
    static constexpr int kLabelId = 6106;
    static constexpr int kSpinId = 6108;
    static constexpr int kEditId = 6109;
    static constexpr uint32_t kInvalid = 6110;

    ImageResolutionDlg(Core::GraphicsObject* image, DocumentView* view);

    int ShowModal() override;
    bool OnInitDialog() override;

    // The picture's resolution in dots per inch, the larger of its two rounded; 0 for none.
    int32_t GetCurrentResolution() const { return current_; }
    // The edit's whole text as a decimal number when it is one.
    static bool ParseResolution(const wxString& text, int32_t& value);

    wxTextCtrl* GetEdit() const { return edit_; }
    wxSpinButton* GetSpin() const { return spin_; }
    wxStaticText* GetCurrentText() const { return currentText_; }

private:
    void OnOk();
    void ShowCurrent();

    Core::GraphicsObject* image_;
    std::shared_ptr<Core::XObjectImage> xObject_;
    DocumentView* view_;
    wxStaticText* currentText_;  // Children: the window destroys them.
    wxStaticText* label_;
    wxTextCtrl* edit_;
    wxSpinButton* spin_;
    int32_t current_ = 0;
};
