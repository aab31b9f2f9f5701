#include "common/office/office_extensions.h"

#include "common/office/office_detection.h"

namespace SystemHelpers {

namespace {

std::vector<std::u16string> Extensions(int application, const char16_t* current,
                                       const char16_t* older, const char16_t* fallback) {
    if (OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2007) ||
        OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2010))
        return {current, older};
    if (OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2003))
        return {older};
    return {fallback};
}

}  // namespace

std::vector<std::u16string> GetWordExtensions() {
    return Extensions(OfficeDetection::Word, u"docx", u"doc", u"docx");
}

std::vector<std::u16string> GetExcelExtensions() {
    return Extensions(OfficeDetection::Excel, u"xlsx", u"xls", u"xml");
}

}  // namespace SystemHelpers
