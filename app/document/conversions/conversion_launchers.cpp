#include "app/document/conversions/conversion_launchers.h"

#include <boost/signals2/connection.hpp>
#include <filesystem>
#include <string>

#include "app/dialogs/progress_dialog/progress_dialog.h"
#include "common/localization/localization.h"
#include "common/strings/native_path.h"
#include "convert/excel/excel_converter.h"
#include "convert/html/html_converter.h"
#include "convert/word/word_converter.h"
#include "platform/process/start_program.h"

namespace Converter {

namespace {

constexpr uint32_t kWordTitle = 5450;
constexpr uint32_t kHtmlTitle = 9807;
constexpr uint32_t kExcelTitle = 60445;

// Shows the dialog over the job until the job is done: the dialog starts it once it is up.
void RunBehindProgressDialog(BaseConverter& job, uint32_t title) {
    ObserverGUI::Controls::ProgressDialog dialog(&job, &job, nullptr);
    dialog.SetTitle(Localization::LoadTextDescription(title));
    boost::signals2::scoped_connection started = dialog.RunJob([&job] { job.Start(); });
    dialog.ShowModal();
    started.disconnect();
}

}  // namespace

void ConvertToWord(Core::Document* document, std::vector<int32_t>& pages,
                   const std::u16string& outputPath, bool openResult, bool wordInstalled) {
    WordConverter::Converter converter(document, pages, &outputPath, openResult, wordInstalled);
    RunBehindProgressDialog(converter, kWordTitle);
    converter.OpenResult();
}

void ConvertToHtml(Core::Document* document, std::vector<int32_t>& pages,
                   const std::u16string& outputFolder, bool openResult) {
    HtmlConverter::Converter converter(document, pages, StringHelpers::ToNativePath(outputFolder));
    RunBehindProgressDialog(converter, kHtmlTitle);
    // A site that was not begun, or that the user chose not to keep, has nothing to show: an
    // index file there may be half written or an earlier site's.
    if (openResult && converter.HasSite()) {
        const std::filesystem::path index = converter.GetOutputFolder() / "index.htm";
        Platform::StartProgram({"xdg-open", index.string()});
    }
}

void ConvertToExcel(Core::Document* document, std::vector<int32_t>& pages,
                    const std::u16string& outputPath, bool openResult,
                    const std::u16string& sourcePath, bool useExcel) {
    ExcelConverter::Converter converter(document, pages, outputPath, openResult, sourcePath,
                                        useExcel);
    RunBehindProgressDialog(converter, kExcelTitle);
    converter.OpenResult();
}

}  // namespace Converter
