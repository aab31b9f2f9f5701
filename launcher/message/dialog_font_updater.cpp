/*
 * Hands the dialog and both owning font pointers to UiFonts::ApplyFace.
 */
#include "launcher/message/dialog_font_updater.h"

#include <wx/font.h>

#include "app/dialogs/skin_dialog/ui_fonts.h"

DialogFontUpdater::DialogFontUpdater() = default;
// Defined here because unique_ptr needs the complete wxFont to delete it.
DialogFontUpdater::~DialogFontUpdater() = default;

void DialogFontUpdater::UpdateDialogFont(wxWindow* dialog) {
    UiFonts::ApplyFace(dialog, u"Tahoma", normal_, bold_);
}
