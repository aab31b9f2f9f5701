#include "app/skin_dialog/dialog_font_updater.h"

#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/window.h>

#include "app/localization/localization.h"
#include "app/skin_dialog/wx_strings.h"

DialogFontUpdater::DialogFontUpdater() = default;

DialogFontUpdater::~DialogFontUpdater() {
    normal_.reset();
    bold_.reset();
}

void DialogFontUpdater::UpdateFonts(wxWindow* window) {
    if (window == nullptr) {
        return;
    }
    wxFont base = window->GetFont();
    if (!base.IsOk()) {
        base = *wxNORMAL_FONT;
    }
    // The face is set on the native description: the toolkit's own face setter accepts only
    // installed families, not the aliases that map the UI faces to them.
    wxNativeFontInfo info = *base.GetNativeFontInfo();
    if (!info.SetFaceName(ToWxString(Localization::GetUIFontName()))) {
        // A face that cannot be had leaves the fonts as they are.
        return;
    }
    wxFont normal(info);
    if (!normal.IsOk()) {
        return;
    }
    wxFont bold = normal.Bold();
    normal_ = std::make_unique<wxFont>(normal);
    bold_ = std::make_unique<wxFont>(bold);
    window->SetFont(*normal_);
    for (wxWindow* child : window->GetChildren()) {
        child->SetFont(*normal_);
    }
    window->Refresh();
}
