// Save As: the types offered, the dispatch to plain, optimised and ZAD saving, to the
// converters and to page images.
#include <wx/app.h>
#include <wx/defs.h>

#include <system_error>

#include "app/dialogs/command_dialogs/save_as_dialog.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/document/controller/document_controller.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/pdf_document.h"
#include "app/view/document_views/base_document_view.h"
#include "common/localization/localization.h"
#include "engine/document/structure/optimize_settings.h"
#include "engine/security/encryption/zad_security.h"
#include "platform/utf8/utf8.h"

namespace {

namespace fs = std::filesystem;
using Common::FilterBuilder;

// Numbers of texts for LoadText. The permission kinds further down are a separate numbering that
// happens to share values: 17 is a text here and converting to Word there.
constexpr uint32_t kPdfFiles = 17;
constexpr uint32_t kOptimizedPdf = 51;
constexpr uint32_t kWordDocument = 18;
constexpr uint32_t kExcelWorkbook = 19;
constexpr uint32_t kJpegImage = 617;
constexpr uint32_t kGifImage = 618;
constexpr uint32_t kBitmapImage = 616;
constexpr uint32_t kZadFiles = 514;
constexpr uint32_t kTargetInTheWay = 513;
// Permission kinds: converting to Word, converting pages to images, converting to Excel;
// printing in high and in low quality.
constexpr uint32_t kWordKind = 17;
constexpr uint32_t kImagesKind = 19;
constexpr uint32_t kExcelKind = 20;
constexpr uint32_t kHighQualityPrintKind = 0;
constexpr uint32_t kPrintKind = 1;

// Only the part after the last dot goes: "report.final.pdf" gives "report.final Copy", and a title
// without a dot is kept whole.
std::u16string ProposedName(const std::u16string& title) {
    const size_t dot = title.rfind(u'.');
    return (dot == std::u16string::npos ? title : title.substr(0, dot)) + u" Copy";
}

// The three switches of optimised saving off again, as after an optimised save.
void SwitchOptimizationOff() {
    Core::OptimizeSettings::GetImageSettings().SetSectionEnabled(false);
    Core::OptimizeSettings::GetMetadataSettings().SetSectionEnabled(false);
    Core::OptimizeSettings::SetEnabled(false);
}

}  // namespace

// Three stages, each returning early: a ZAD document gets ZAD alone, a Save that fell back to Save
// As gets the two PDF types as well, and a full Save As adds what the permissions allow. The table
// is ordered by type code, not by insertion, so ZAD goes in first but is listed after the others.
FilterBuilder::FilterTable PDFDocument::SaveAsTypes(bool full, bool zad,
                                                    DocumentPermissions& permissions) {
    FilterBuilder::FilterTable types;
    types[FilterBuilder::kZad] = Localization::LoadText(kZadFiles);
    if (zad) {
        return types;
    }
    types[FilterBuilder::kPdf] = Localization::LoadText(kPdfFiles);
    types[FilterBuilder::kPdfSecond] = Localization::LoadText(kOptimizedPdf);
    if (!full) {
        return types;
    }
    if (permissions.IsAllowed(kWordKind, false)) {
        types[FilterBuilder::kWord] = Localization::LoadText(kWordDocument);
    }
    if (permissions.IsAllowed(kExcelKind, false)) {
        types[FilterBuilder::kExcel] = Localization::LoadText(kExcelWorkbook);
    }
    // Pages as images are the conversion of kind 19, which the export command asks for too.
    if (permissions.IsAllowed(kImagesKind, false)) {
        types[FilterBuilder::kJpeg] = Localization::LoadText(kJpegImage);
        types[FilterBuilder::kGif] = Localization::LoadText(kGifImage);
        types[FilterBuilder::kBitmap] = Localization::LoadText(kBitmapImage);
    }
    return types;
}

// Shows the dialog until a choice is carried through or given up. False comes from a dialog left
// without OK or a ZAD save that failed. chosen is both input and output: it keeps the last path
// picked and sets the starting folder of the next round.
bool PDFDocument::SaveAsWithDialog(bool full, DocumentController& controller,
                                   const fs::path& folder, fs::path& chosen) {
    wxWindow* main = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    for (;;) {
        // Built anew in each round, because a conversion given up turns full on and so can
        // lengthen the list.
        const FilterBuilder::FilterTable types =
            SaveAsTypes(full, zadDocument, controller.GetPermissions());
        int32_t preselected = 1;
        int32_t position = 1;
        // The dialog counts its types from 1. With PDF and optimised PDF at the head of the table
        // this gives 2; a ZAD document has no optimised entry and stays at 1.
        for (const auto& entry : types) {
            if (entry.first == FilterBuilder::kPdfSecond) {
                preselected = position;
            }
            ++position;
        }
        SaveAsDialog dialog(preselected, ProposedName(GetTitle()), types);
        // Every type keeps its place in the list, a missing office program's too: the
        // position chosen is the type's.
        dialog.SetFilter(FilterBuilder::BuildFilterString(types, true));
        dialog.SetFilterIndex(preselected);
        dialog.SetInitialFolder(chosen.empty() ? folder : chosen.parent_path());
        if (dialog.DoModal() != wxID_OK) {
            return false;
        }
        const fs::path path = dialog.GetPath();
        const uint32_t code = dialog.GetFileType();
        chosen = path;
        // back() on an empty vector is undefined, and a document may be saved without a view.
        if (!views_.empty()) {
            views_.back()->ClearSelection();
        }
        const bool images = code == FilterBuilder::kPng || code == FilterBuilder::kJpeg ||
                            code == FilterBuilder::kGif || code == FilterBuilder::kBitmap;
        std::error_code error;
        // A folder of the name cannot become the file; the page images' own folder rules
        // look after theirs.
        if (!images && fs::is_directory(path, error)) {
            std::u16string text = Localization::LoadText(kTargetInTheWay);
            // The placeholder is three characters long and gives way to the path; a translation
            // without it is shown as it stands.
            if (const size_t at = text.find(u"%1%"); at != std::u16string::npos) {
                text.replace(at, 3, Platform::Utf8::Decode(path.string()));
            }
            if (Message::Show(u"Vorla PDF", text,
                              Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                              Message::kIconQuestion, main) == Message::kYes) {
                // Yes brings the dialog back, starting in the parent folder of the path just
                // refused.
                continue;
            }
            return true;
        }
        // The view counts pages from 1 and the converters are given a number from 0. Without a
        // view the first page is taken.
        const int32_t currentPage =
            controller.GetView() != nullptr ? controller.GetView()->GetCurrentPage() - 1 : 0;
        switch (code) {
            case FilterBuilder::kPdf:
                SaveToPath(path);
                break;
            // The braces end the scope object's life before the next case label, which C++
            // requires of an initialised variable. It needs a name: a temporary would be gone
            // before SaveToPath runs.
            case FilterBuilder::kPdfSecond: {
                const Core::OptimizedSaveScope optimized;
                SaveToPath(path);
                break;
            }
            case FilterBuilder::kWord:
                if (!ConvertToWord(path, currentPage)) {
                    // The continue belongs to the for loop, not to the switch: a conversion that
                    // was cancelled shows the dialog again, now with the full list.
                    full = true;
                    continue;
                }
                break;
            case FilterBuilder::kExcel:
                if (!ConvertToExcel(path, currentPage)) {
                    full = true;
                    continue;
                }
                break;
            case FilterBuilder::kPng:
            case FilterBuilder::kJpeg:
            case FilterBuilder::kGif:
            case FilterBuilder::kBitmap:
                SaveAsImages(path, code);
                break;
            case FilterBuilder::kZad:
                if (!SaveAsZad(path, controller)) {
                    return false;
                }
                break;
            default:
                break;
        }
        return true;
    }
}

// Three ways to save. Without a crypt system, or when the document is ZAD already, it is an
// ordinary save and the document follows the new path. Otherwise a copy is written under ZAD
// security and opened by itself, while this document keeps its path and its own security.
bool PDFDocument::SaveAsZad(const fs::path& path, DocumentController& controller) {
    const std::shared_ptr<Core::CryptSystem> crypt = GetFile().GetCryptSystem();
    if (crypt == nullptr) {
        SaveToPath(path);
        return true;
    }
    if (zadDocument) {
        SaveToPath(path);
        SwitchOptimizationOff();
        return true;
    }
    DocumentPermissions& permissions = controller.GetPermissions();
    // Read before the scope below changes the security. Either kind of printing is enough.
    const bool printable = permissions.IsAllowed(kPrintKind, false) ||
                           permissions.IsAllowed(kHighQualityPrintKind, false);
    bool saved = false;
    {
        // The scope must cover the whole save and end before Attach() below. The true asks for a
        // copy, which is why the document does not move to the new path.
        const Core::ZadSecurityScope zad(*crypt, printable);
        saved = SaveDocument(path, true);
    }
    // The save read the permissions while the copy's security waited: the document's own
    // come back with it.
    permissions.Attach(crypt);
    if (saved) {
        // The service is optional, and calling an empty std::function would throw.
        if (const Services& services = GetServices(); services.openFile) {
            services.openFile(path);
        }
    }
    return saved;
}
