#include "common/office/office_extensions.h"

#include "common/office/office_detection.h"

namespace SystemHelpers {

namespace {

enum class Generation { Current, Older, None };

// Which formats the installed application writes: both with 2007 or 2010, the older one with
// 2003 alone.
Generation InstalledGeneration(int application) {
    if (OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2007) ||
        OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2010))
        return Generation::Current;
    if (OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2003))
        return Generation::Older;
    return Generation::None;
}

std::vector<std::u16string> Extensions(int application, const char16_t* current,
                                       const char16_t* older, const char16_t* fallback) {
    switch (InstalledGeneration(application)) {
        case Generation::Current:
            return {current, older};
        case Generation::Older:
            return {older};
        case Generation::None:
            break;
    }
    return {fallback};
}

std::u16string FilterFor(int application, const char16_t* both, const char16_t* older,
                         const char16_t* fallback) {
    switch (InstalledGeneration(application)) {
        case Generation::Current:
            return both;
        case Generation::Older:
            return older;
        case Generation::None:
            break;
    }
    return fallback;
}

}  // namespace

std::vector<std::u16string> GetWordExtensions() {
    return Extensions(OfficeDetection::Word, u"docx", u"doc", u"docx");
}

std::vector<std::u16string> GetExcelExtensions() {
    return Extensions(OfficeDetection::Excel, u"xlsx", u"xls", u"xml");
}

std::u16string GetWordFileFilter() {
    return FilterFor(OfficeDetection::Word, u"MS Word Files (*.docx, *.doc)|*.docx;*.doc||",
                     u"MS Word Files (*.doc)|*.doc||", u"MS Word Files (*.docx)|*.docx||");
}

std::u16string GetExcelFileFilter() {
    return FilterFor(OfficeDetection::Excel, u"MS Excel Files (*.xlsx, *.xls)|*.xlsx;*.xls||",
                     u"MS Excel Files (*.xls)|*.xls||", u"MS Excel Files (*.xml)|*.xml||");
}

}  // namespace SystemHelpers
