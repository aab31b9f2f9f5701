#pragma once

#include <memory>

class wxFont;
class wxWindow;

// Owns the fonts of a dialog in the UI font of the current language: the dialog's font with its
// face replaced, and its bold form for headings.
class DialogFontUpdater {
public:
    DialogFontUpdater();
    virtual ~DialogFontUpdater();
    DialogFontUpdater(const DialogFontUpdater&) = delete;
    DialogFontUpdater& operator=(const DialogFontUpdater&) = delete;

    virtual void UpdateDialogFont() = 0;

    // Empty until the first update.
    const wxFont* GetNormalFont() const { return normal_.get(); }
    const wxFont* GetBoldFont() const { return bold_.get(); }

protected:
    // Makes both fonts from the window's font and gives the normal one to the window and to each
    // of its direct children.
    void UpdateFonts(wxWindow* window);

private:
    std::unique_ptr<wxFont> bold_;
    std::unique_ptr<wxFont> normal_;
};
