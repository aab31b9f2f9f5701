/*
 * Answers Cancel for a dialog without opening a window; NotYet logs the name it gets, so the
 * request leaves a trace.
 */
#include "app/dialogs/pending_dialogs.h"

#include "Common/logger/logger.h"
#include "app/message_box/message_box.h"
#include "app/worker_progress/progress_dialog.h"

namespace {

int NotYet(const char16_t* dialog) {
    Logger::Instance().WriteLine(std::u16string(dialog) + u": this dialog is still to come");
    return Message::kCancel;
}

}  // namespace

int CalculationOrderDialog::ShowModal() {
    return NotYet(u"CalculationOrderDialog");
}
