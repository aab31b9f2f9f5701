#pragma once

#include <memory>

class wxFont;
class wxWindow;

// Owns a dialog's two fonts: its own font in the "Tahoma" face (an alias that the UI font file
// maps to an installed family), and the bold form of that.
class DialogFontUpdater {
public:
    DialogFontUpdater();
    virtual ~DialogFontUpdater();
    DialogFontUpdater(const DialogFontUpdater&) = delete;
    DialogFontUpdater& operator=(const DialogFontUpdater&) = delete;

    // Makes both fonts anew from the dialog's font and gives the normal one to the dialog and
    // to each of its children.
    virtual void UpdateDialogFont(wxWindow* dialog);

    // Null until the first update.
    const wxFont* GetNormalFont() const { return normal_.get(); }
    const wxFont* GetBoldFont() const { return bold_.get(); }

private:
    std::unique_ptr<wxFont> normal_;
    std::unique_ptr<wxFont> bold_;
};
