/*
 * Joins the product name and the decoded version into one UTF-16 text, shows it in the shared
 * message box and returns that box's answer unchanged.
 */
#include "app/dialogs/about_dialog.h"

#include "Common/strings/utf8.h"
#include "app/localization/localization.h"
#include "app/message_box/message_box.h"
#include "vorla_version.h"

int AboutDialog::ShowModal() {
    const std::u16string text =
        u"" VORLA_PRODUCT_NAME u"\nVersion " + Common::Utf8::Decode(VORLA_VERSION_STRING);
    return Message::Show(Localization::LoadTextCaption(2390), text, Message::kOk,
                         Message::kIconInformation, parent_);
}
