/*
 * Passes AnswerOr a function that logs the dialog's name and returns Cancel.
 */
#include "app/dialogs/page_dialogs.h"

#include "Common/logger/logger.h"
#include "app/message_box/message_box.h"

int PendingPageDialog::ShowModal() {
    return AnswerOr([this] {
        Logger::Instance().WriteLine(GetName() + u": this dialog is still to come");
        return Message::kCancel;
    });
}
