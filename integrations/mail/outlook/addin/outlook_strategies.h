#pragma once

#include "integrations/mail/outlook/addin/mail_application.h"
#include "integrations/office/common/print_strategy.h"

namespace OutlookAddIn {

// Prints the message of the display that has the focus. A failure shows the mail program's
// error box with its text, logs it and answers false, so that the job is withdrawn.
class OutlookPrintStrategy : public OfficeCommon::PrintStrategy {
public:
    explicit OutlookPrintStrategy(MailApplication& application) : application_(application) {}
    bool Print() override;

private:
    MailApplication& application_;
};

// Names the PDF after the subject of the focused display's message, unchanged; the default
// name when there is none.
class OutlookFileNameStrategy : public OfficeCommon::FileNameStrategy {
public:
    explicit OutlookFileNameStrategy(MailApplication& application) : application_(application) {}
    std::u16string GetFileName() override;

private:
    MailApplication& application_;
};

}  // namespace OutlookAddIn
