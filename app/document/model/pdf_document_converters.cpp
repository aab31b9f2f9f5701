// The document's converters, as the commands and Save As start them.
#include <wx/app.h>

#include <string>
#include <system_error>
#include <vector>

#include "app/dialogs/command_dialogs/convert_dialogs.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/conversions/conversion_launchers.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "common/office/office_detection.h"
#include "common/strings/native_path.h"

namespace {

constexpr uint32_t kHtmlTitle = 9807;
constexpr uint32_t kReplaceText = 60439;

}  // namespace

// The path given only feeds the dialog; the output goes where the dialog says afterwards. False
// means the dialog was left without OK, and SaveAsWithDialog then offers its types again. True
// means that the launcher was called, whatever comes of the conversion. SaveAsWithDialog counts
// activePage from zero: a view on page 3 passes 2.
bool PDFDocument::ConvertToWord(const std::filesystem::path& path, int32_t activePage) {
    const bool installed = OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Word);
    ConvertToWordDialog dialog(this, StringHelpers::FromNativePath(path), activePage, installed,
                               wxTheApp->GetTopWindow());
    if (dialog.ShowModal() != Message::kOk)
        return false;
    std::vector<int32_t> pages = dialog.GetPageList();
    Converter::ConvertToWord(this, pages, dialog.GetOutputPath(), dialog.GetOpenAfterConversion(),
                             installed);
    return true;
}

bool PDFDocument::ConvertToExcel(const std::filesystem::path& path, int32_t activePage) {
    // The answer goes to the launcher alone here, while ConvertToWord tells its dialog as well. A
    // missing Excel does not stop the command at this point.
    const bool installed =
        OfficeDetection::IsApplicationInstalledAnyVersion(OfficeDetection::Excel);
    ConvertToExcelDialog dialog(this, StringHelpers::FromNativePath(path), activePage,
                                wxTheApp->GetTopWindow());
    if (dialog.ShowModal() != Message::kOk)
        return false;
    std::vector<int32_t> pages = dialog.GetPageList();
    Converter::ConvertToExcel(this, pages, dialog.GetOutputPath(), dialog.GetOpenAfterConversion(),
                              GetTitle(), installed);
    return true;
}

bool PDFDocument::ConvertToHtml(const std::filesystem::path& path, int32_t activePage) {
    ConvertToHtmlDialog dialog(this, StringHelpers::FromNativePath(path), activePage,
                               wxTheApp->GetTopWindow());
    if (dialog.ShowModal() != Message::kOk)
        return false;
    // Held in one variable so that the folder asked about below is the one the converter gets.
    const std::u16string folder = dialog.GetOutputFolder();
    std::error_code error;
    // With an error code exists() returns false instead of throwing, so a folder that cannot be
    // examined raises no question. For a folder that is there, an answer other than Yes ends the
    // command before the converter starts.
    if (std::filesystem::exists(StringHelpers::ToNativePath(folder), error) &&
        Message::Show(Localization::LoadText(kHtmlTitle),
                      folder + u" " + Localization::LoadText(kReplaceText),
                      Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                      Message::kIconQuestion, wxTheApp->GetTopWindow()) != Message::kYes)
        return false;
    std::vector<int32_t> pages = dialog.GetPageList();
    Converter::ConvertToHtml(this, pages, folder, dialog.GetOpenAfterConversion());
    return true;
}
