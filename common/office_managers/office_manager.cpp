#include "common/office_managers/office_manager.h"

#include "common/office/office_detection.h"

namespace JobSpoolerLib {

namespace {

// The extension of the last path element from its last dot, lower-cased as ASCII; a name that
// is only an extension (".DOCX") has one too.
std::u16string LowerExtension(const std::u16string& path) {
    const std::size_t slash = path.find_last_of(u'/');
    const std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos)
        return {};
    std::u16string extension = name.substr(dot);
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

// The rule for the documents of one application: its 2007 or 2010 generation takes both
// formats; its 2003 generation takes the newer format only with the compatibility pack.
int ByApplication(int application, bool newerFormat, bool pack, int kind) {
    if (OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2007) ||
        OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2010))
        return kind;
    if (OfficeDetection::IsApplicationInstalled(application, OfficeDetection::Office2003))
        return newerFormat && !pack ? kShellPrinting : kind;
    return kShellPrinting;
}

}  // namespace

void OfficeManager::CloseAll() {
    for (const std::u16string& name : documents_)
        CloseDocument(name);
    documents_.clear();
}

int ChooseOfficeManager(const std::u16string& sourcePath) {
    const bool pack = OfficeDetection::IsCompatibilityPackInstalled();
    const std::u16string extension = LowerExtension(sourcePath);
    if (extension.empty())
        return kShellPrinting;
    if (extension == u".doc" || extension == u".docx" || extension == u".rtf")
        return ByApplication(OfficeDetection::Word, extension == u".docx", pack, kWordDocuments);
    if (extension == u".xls" || extension == u".xlsx")
        return ByApplication(OfficeDetection::Excel, extension == u".xlsx", pack, kExcelWorkbooks);
    if (extension == u".ppt" || extension == u".pptx")
        return ByApplication(OfficeDetection::PowerPoint, extension == u".pptx", pack,
                             kPowerPointPresentations);
    if (extension == u".html" || extension == u".htm")
        return OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Word)
                   ? kWordWebPages
                   : kShellPrinting;
    return kShellPrinting;
}

}  // namespace JobSpoolerLib
