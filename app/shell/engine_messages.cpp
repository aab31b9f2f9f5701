/*
 * Loads the text of an engine code (5 gives id 0x10005) and shows it at once or, from another
 * thread, through a queued call holding its own copy.
 */
#include "app/shell/engine_messages.h"

#include <wx/app.h>
#include <wx/thread.h>

#include "app/localization/localization.h"
#include "app/message_box/message_box.h"

namespace JSApi {

void OnEngineMessage(int32_t code) {
    const std::u16string text = Localization::LoadText(static_cast<uint32_t>(code) | 0x10000u);
    if (text.empty())
        return;
    if (wxIsMainThread()) {
        Message::ShowError(text);
    } else if (wxTheApp != nullptr) {
        // Windows belong to the GUI thread.
        wxTheApp->CallAfter([text] { Message::ShowError(text); });
    }
}

}  // namespace JSApi
