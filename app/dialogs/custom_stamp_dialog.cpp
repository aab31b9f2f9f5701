/*
 * Returns at once; the record and parent are left untouched.
 */
#include "app/dialogs/custom_stamp_dialog.h"

#include "Common/logger/logger.h"

int CustomStampDialog::ShowModal() {
    Logger::Instance().WriteLine(u"CustomStampDialog: this dialog is still to come");
    return 2;
}
