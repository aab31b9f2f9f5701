#include "app/dialogs/command_dialogs/convert_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <system_error>

#include "app/dialogs/command_dialogs/convert_output_paths.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "common/office/office_detection.h"
#include "common/office/office_extensions.h"
#include "common/office/office_formats.h"
#include "common/pagerange/page_range_parser.h"
#include "common/strings/native_path.h"
#include "engine/document/startup/pdf_core.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kRangeHintText = 60434;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;
constexpr uint32_t kOutputGroupText = 60437;
constexpr uint32_t kSameFolderText = 60438;
constexpr uint32_t kSpecificFileText = 60444;
constexpr uint32_t kBrowseText = 211;
constexpr uint32_t kInvalidRangeText = 60418;
constexpr uint32_t kReplaceText = 60439;
constexpr uint32_t kFileInTheWayText = 622;
constexpr uint32_t kChooseFolderText = 1072;
constexpr uint32_t kWordTitle = 5450;
constexpr uint32_t kExcelTitle = 60445;
constexpr uint32_t kHtmlTitle = 9807;
constexpr uint32_t kSpecificPathText = 9803;
constexpr uint32_t kOpenWordText = 9504;
constexpr uint32_t kOpenExcelText = 10204;
constexpr uint32_t kOpenHtmlText = 9804;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

std::u16string DocumentPath(const PDFDocument* document) {
    return document == nullptr ? std::u16string()
                               : StringHelpers::FromNativePath(document->GetPathName());
}

std::u16string DocumentTitle(const PDFDocument* document) {
    return document == nullptr ? std::u16string() : document->GetTitle();
}

std::u16string DocumentsFolder() {
    try {
        return StringHelpers::FromNativePath(Core::PDFCore::GetDocumentsDirectory());
    } catch (const std::exception&) {
        return {};
    }
}

int32_t PageCount(const PDFDocument* document) {
    return document == nullptr ? 1 : document->GetPageCount();
}

bool Installed(int application) {
    return OfficeDetection::IsApplicationInstalledAnyVersion(application);
}

// "Description|*.a;*.b||" as the toolkit's wildcard.
wxString Wildcard(std::u16string filter) {
    while (!filter.empty() && filter.back() == u'|')
        filter.pop_back();
    return ToWxString(filter);
}

bool IsFile(const std::u16string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(StringHelpers::ToNativePath(path), error);
}

}  // namespace

ConvertOutputDialog::ConvertOutputDialog(PDFDocument* document, int templateId, uint32_t titleText,
                                         uint32_t specificText, uint32_t openText,
                                         std::u16string specific, int32_t currentPage,
                                         wxWindow* parent)
    : RangeDialogOwner(u"ConvertOutputDialog", PageCount(document), currentPage,
                       static_cast<uint32_t>(templateId), kRangeHintText, parent),
      document_(document),
      templateId_(templateId),
      titleText_(titleText),
      specific_(std::move(specific)),
      specificText_(specificText),
      openText_(openText) {
    SetId(templateId);
    // The template of 218 × 209 dialog units: the page panel on top, the output group below.
    auto* group =
        new wxStaticBox(this, templateId + kGroup, Text(kOutputGroupText),
                        Units(7, 101, 204, 77).GetPosition(), Units(7, 101, 204, 77).GetSize());
    group->Lower();
    const auto place = [this](wxWindow* window, int x, int y, int width, int height) {
        const wxRect rect = Units(x, y, width, height);
        window->SetSize(rect);
    };
    sameFolderButton_ = new wxRadioButton(this, templateId + kSameFolder, Text(kSameFolderText),
                                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    place(sameFolderButton_, 17, 113, 185, 10);
    specificButton_ = new wxRadioButton(this, templateId + kSpecific, Text(specificText_));
    place(specificButton_, 17, 128, templateId == 9800 ? 128 : 129, 10);
    browse_ = new wxButton(this, templateId + kBrowse, Text(kBrowseText));
    place(browse_, 153, 124, 50, 14);
    pathText_ = new wxStaticText(this, templateId + kPathShown, wxString(), wxDefaultPosition,
                                 wxDefaultSize, wxST_ELLIPSIZE_MIDDLE | wxST_NO_AUTORESIZE);
    place(pathText_, 26, 140, 176, 9);
    openBox_ = new wxCheckBox(this, templateId + kOpenAfter, Text(openText_));
    place(openBox_, 17, 159, 98, 10);
    AddButtons(Text(kOkText), Units(96, 186, 50, 14), Units(152, 186, 50, 14));
    SetClientSize(Units(0, 0, 218, 209).GetSize());
    for (const int id : {templateId + kSameFolder, templateId + kSpecific})
        Bind(
            wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnOutputChoice(id); }, id);
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

bool ConvertOutputDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(titleText_));
    const bool canOpen = CanOpen();
    openBox_->SetValue(canOpen);
    openBox_->Enable(canOpen);
    if (!specific_.empty()) {
        specificButton_->SetValue(true);
        ShowPath(specific_);
        browse_->Enable(true);
    } else {
        sameFolderButton_->SetValue(true);
        ShowPath(sameFolder_);
        browse_->Enable(false);
    }
    UpdateDialogFont();
    PlaceRangeDialog(this, 0, 0, true, -1);
    return true;
}

uint32_t ConvertOutputDialog::Accept() {
    return PageRangeParser::IsValid(ToParserList(GetPageList()), true) ? 0 : kInvalidRangeText;
}

void ConvertOutputDialog::ShowPath(const std::u16string& path) {
    pathText_->SetLabel(ToWxString(path));
    pathText_->SetToolTip(ToWxString(path));
}

void ConvertOutputDialog::OnOutputChoice(int id) {
    GetOkButton()->Enable(true);
    if (id == templateId_ + kSameFolder) {
        ShowPath(sameFolder_);
    } else {
        ShowPath(specific_);
        if (specific_.empty())
            GetOkButton()->Enable(false);
    }
    browse_->Enable(specificButton_->GetValue());
}

bool ConvertOutputDialog::AskReplace(const std::u16string& path, wxWindow* owner) {
    return Message::Show(Localization::LoadText(titleText_),
                         path + u" " + Localization::LoadText(kReplaceText),
                         Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                         Message::kIconQuestion, owner) == Message::kYes;
}

ConvertToOfficeDialog::ConvertToOfficeDialog(PDFDocument* document, int templateId,
                                             uint32_t titleText, uint32_t openText,
                                             std::u16string initialPath, int32_t currentPage,
                                             std::u16string extension,
                                             std::vector<std::u16string> accepted,
                                             std::u16string filter, wxWindow* parent)
    : ConvertOutputDialog(document, templateId, titleText, kSpecificFileText, openText, initialPath,
                          currentPage, parent),
      confirmed_(std::move(initialPath)),
      extension_(std::move(extension)),
      accepted_(std::move(accepted)),
      filter_(std::move(filter)) {
    sameFolder_ = ConvertOutputPaths::SameFolderFile(
        DocumentPath(document), DocumentsFolder(), DocumentTitle(document), extension_, accepted_);
}

void ConvertToOfficeDialog::OnBrowse() {
    wxFileDialog dialog(this, Text(titleText_), wxString(),
                        ToWxString(ConvertOutputPaths::ProposedName(DocumentTitle(document_))),
                        Wildcard(filter_), wxFD_SAVE);
    if (dialog.ShowModal() == wxID_OK) {
        specific_ =
            ConvertOutputPaths::ChosenFile(FromWxString(dialog.GetPath()), extension_, accepted_);
        ShowPath(specific_);
    }
    if (!specific_.empty())
        GetOkButton()->Enable(true);
}

void ConvertToOfficeDialog::OnOK() {
    if (const uint32_t refusal = Accept(); refusal != 0) {
        ShowRefusal(refusal);
        return;
    }
    open_ = GetOpenBox()->GetValue();
    output_ = GetSameFolderButton()->GetValue() ? sameFolder_ : specific_;
    if (IsFile(output_) && output_ != confirmed_) {
        confirmed_.clear();
        if (!AskReplace(output_, this))
            return;
    }
    EndModal(Message::kOk);
}

ConvertToWordDialog::ConvertToWordDialog(PDFDocument* document, std::u16string initialPath,
                                         int32_t currentPage, bool openAllowed, wxWindow* parent)
    : ConvertToOfficeDialog(
          document, kTemplateId, kWordTitle, kOpenWordText, std::move(initialPath), currentPage,
          OfficeFormats::GetDefaultWordExtension(), OfficeFormats::GetWordExtensions(),
          SystemHelpers::GetWordFileFilter(), parent),
      openAllowed_(openAllowed) {}

ConvertToExcelDialog::ConvertToExcelDialog(PDFDocument* document, std::u16string initialPath,
                                           int32_t currentPage, wxWindow* parent)
    : ConvertToOfficeDialog(
          document, kTemplateId, kExcelTitle, kOpenExcelText, std::move(initialPath), currentPage,
          OfficeFormats::GetDefaultExcelExtension(), OfficeFormats::GetExcelExtensions(),
          SystemHelpers::GetExcelFileFilter(), parent) {}

bool ConvertToExcelDialog::CanOpen() const {
    return Installed(OfficeDetection::Excel);
}

ConvertToHtmlDialog::ConvertToHtmlDialog(PDFDocument* document, std::u16string initialFolder,
                                         int32_t currentPage, wxWindow* parent)
    : ConvertOutputDialog(document, kTemplateId, kHtmlTitle, kSpecificPathText, kOpenHtmlText,
                          std::move(initialFolder), currentPage, parent) {
    sameFolder_ = ConvertOutputPaths::SameFolderSite(DocumentPath(document), DocumentsFolder(),
                                                     DocumentTitle(document));
}

std::u16string ConvertToHtmlDialog::BrowseForOutputFolder() {
    wxDirDialog dialog(this, Text(kChooseFolderText), wxString(), wxDD_NEW_DIR_BUTTON);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return ConvertOutputPaths::ChosenFolder(FromWxString(dialog.GetPath()),
                                            DocumentTitle(document_));
}

void ConvertToHtmlDialog::OnBrowse() {
    const std::u16string chosen = BrowseForOutputFolder();
    if (!chosen.empty()) {
        specific_ = chosen;
        ShowPath(specific_);
    }
    if (!specific_.empty())
        GetOkButton()->Enable(true);
}

void ConvertToHtmlDialog::OnOK() {
    if (const uint32_t refusal = Accept(); refusal != 0) {
        ShowRefusal(refusal);
        return;
    }
    open_ = GetOpenBox()->GetValue();
    output_ = GetSameFolderButton()->GetValue() ? sameFolder_ : specific_;
    std::error_code error;
    const fs::path folder = StringHelpers::ToNativePath(output_);
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        const int answer = Message::Show(Localization::LoadText(kHtmlTitle),
                                         Localization::LoadText(kFileInTheWayText),
                                         Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                                         Message::kIconQuestion, GetParent());
        if (answer != Message::kYes)
            return;
        const std::u16string other = BrowseForOutputFolder();
        if (other.empty())
            return;
        output_ = other;
    }
    EndModal(Message::kOk);
}
