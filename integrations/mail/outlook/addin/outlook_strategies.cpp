#include "integrations/mail/outlook/addin/outlook_strategies.h"

#include "common/logger/logger.h"
#include "integrations/mail/outlook/addin/com_error.h"
#include "integrations/mail/outlook/addin/outlook_identity.h"

namespace OutlookAddIn {

bool OutlookPrintStrategy::Print() {
    try {
        const std::optional<Inspector> inspector = application_.ActiveInspector();
        if (!inspector)
            throw ComError(ComError::kPointer);
        application_.PrintOut(*inspector);
        return true;
    } catch (const ComError& error) {
        const std::u16string text = error.Text();
        application_.ShowErrorBox(text, kErrorCaption);
        Logger::Instance().WriteLine(text);
        return false;
    }
}

std::u16string OutlookFileNameStrategy::GetFileName() {
    std::u16string result;
    try {
        const std::optional<Inspector> inspector = application_.ActiveInspector();
        if (!inspector)
            throw ComError(ComError::kPointer);
        // A display without a mail item leaves no mail interface to read the subject from.
        const std::optional<std::u16string> subject = application_.MailSubject(*inspector);
        if (!subject)
            throw ComError(ComError::kPointer);
        result = *subject;
    } catch (const ComError& error) {
        Logger::Instance().WriteLine(error.Text());
    }
    return result.empty() ? std::u16string(kDefaultFileName) : result;
}

}  // namespace OutlookAddIn
