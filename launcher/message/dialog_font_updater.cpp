#include "launcher/message/dialog_font_updater.h"

#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/window.h>

DialogFontUpdater::DialogFontUpdater() = default;
DialogFontUpdater::~DialogFontUpdater() = default;

void DialogFontUpdater::UpdateDialogFont(wxWindow* dialog) {
    if (dialog == nullptr) {
        return;
    }
    wxFont base = dialog->GetFont();
    if (!base.IsOk()) {
        base = *wxNORMAL_FONT;
    }
    // The face goes on the native description: the toolkit's face setter takes only installed
    // families, not aliases.
    wxNativeFontInfo info = *base.GetNativeFontInfo();
    info.SetFaceName("Tahoma");
    wxFont normal(info);
    if (!normal.IsOk()) {
        return;
    }
    normal_ = std::make_unique<wxFont>(normal);
    bold_ = std::make_unique<wxFont>(normal.Bold());
    dialog->SetFont(*normal_);
    for (wxWindow* child : dialog->GetChildren()) {
        child->SetFont(*normal_);
    }
    dialog->Refresh();
}
