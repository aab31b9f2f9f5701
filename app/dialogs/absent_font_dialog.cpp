/*
 * Shows a localized warning with a single OK button through the shared message box and returns its
 * answer. The parent is settled at the time of showing, not at construction.
 */
#include "app/dialogs/absent_font_dialog.h"

#include <wx/app.h>

#include "app/localization/localization.h"
#include "app/message_box/message_box.h"

namespace {

constexpr uint32_t kAbsentFontCaption = 6500;
constexpr uint32_t kAbsentFontText = 6510;

}  // namespace

int AbsentProperSysFontDlg::ShowModal() {
    wxWindow* parent = parent_;
    // Without an application object the parent stays null.
    if (parent == nullptr && wxTheApp != nullptr)
        parent = wxTheApp->GetTopWindow();
    return Message::Show(Localization::LoadText(kAbsentFontCaption),
                         Localization::LoadText(kAbsentFontText), Message::kOk,
                         Message::kIconWarning, parent);
}
