#include "app/dialogs/skin_dialog/dialog_font_updater.h"

#include <wx/font.h>

#include "app/dialogs/skin_dialog/ui_fonts.h"
#include "common/localization/localization.h"

DialogFontUpdater::DialogFontUpdater() = default;

DialogFontUpdater::~DialogFontUpdater() {
    normal_.reset();
    bold_.reset();
}

void DialogFontUpdater::UpdateFonts(wxWindow* window) {
    // A face that cannot be had leaves the fonts as they are.
    UiFonts::ApplyFace(window, Localization::GetUIFontName(), normal_, bold_);
}
