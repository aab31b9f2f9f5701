#include "app/dialogs/command_dialogs/custom_stamp_dialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <exception>
#include <mutex>
#include <system_error>

#include "app/dialogs/command_dialogs/convert_dialog.h"
#include "app/dialogs/command_dialogs/insert_pages_dialog.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/ribbon/bar/stamp_info.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/file_helpers.h"
#include "engine/document/model/insert_page_context.h"
#include "engine/document/model/page.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTitle = 5701;
constexpr uint32_t kStampFile = 5737;
constexpr uint32_t kPageToUse = 5738;
constexpr uint32_t kImportText = 5733;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;
constexpr uint32_t kLoadingError = 509;
constexpr char16_t kProgramTitle[] = u"Vorla PDF";

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

std::u16string Decoded(const fs::path& path) {
    return Platform::Utf8::Decode(path.string());
}

// The part of the file name after its last dot, lower-cased; empty without a dot.
std::u16string LowerExtension(const fs::path& path) {
    const std::u16string name = Decoded(path.filename());
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        return {};
    std::u16string extension = name.substr(dot + 1);
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

// The file name without its folder and its last extension.
std::u16string StampNameOf(const fs::path& path) {
    const std::u16string name = Decoded(path.filename());
    const size_t dot = name.rfind(u'.');
    return dot == std::u16string::npos ? name : name.substr(0, dot);
}

}  // namespace

CustomStampDialog::CustomStampDialog(std::shared_ptr<StampInfoCustom> entry, wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, wxS("Custom Stamp Dialog")), entry_(std::move(entry)) {
    // Template 5701, in dialog units of an 8-point font.
    wxFont font = GetFont();
    font.SetPointSize(8);
    SetFont(font);
    const auto label = [this](int id, const wxString& text, const wxRect& r) {
        return new wxStaticText(this, id, text, r.GetPosition(), r.GetSize());
    };
    label(kNameLabel, wxS("Stamp Name:"), Units(7, 14, 44, 8));
    const wxRect name = Units(71, 11, 109, 14);
    name_ = new wxTextCtrl(this, kName, wxString(), name.GetPosition(), name.GetSize());
    label(kFileLabel, wxS("Icon File:"), Units(7, 33, 61, 8));
    const wxRect path = Units(71, 31, 109, 14);
    path_ =
        new wxTextCtrl(this, kPath, wxString(), path.GetPosition(), path.GetSize(), wxTE_READONLY);
    const wxRect import = Units(186, 31, 48, 14);
    import_ = new wxButton(this, kImport, wxS("Import..."), import.GetPosition(), import.GetSize());
    pageLabel_ = label(kPageLabel, wxS("Page to Use:"), Units(7, 51, 61, 8));
    const wxRect page = Units(71, 50, 40, 14);
    page_ =
        new wxTextCtrl(this, kPage, wxString(), page.GetPosition(), page.GetSize(), wxTE_READONLY);
    const wxRect spin = Units(111, 50, 11, 14);
    spin_ = new UpDownArrows(this, kPageSpin, spin.GetPosition(), spin.GetSize());
    const wxRect ok = Units(133, 85, 48, 14);
    ok_ = new wxButton(this, wxID_OK, wxS("OK"), ok.GetPosition(), ok.GetSize());
    const wxRect cancel = Units(186, 85, 48, 14);
    cancel_ =
        new wxButton(this, wxID_CANCEL, wxS("Cancel"), cancel.GetPosition(), cancel.GetSize());
    ok_->SetDefault();
    SetClientSize(Units(0, 0, 241, 106).GetSize());

    // The up-down control is the only way to change the number: it writes its position into
    // the read-only field, as a buddy does.
    spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        page_->ChangeValue(wxString::Format("%d", event.GetPosition()));
    });
    import_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); });
    ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    SetEscapeId(wxID_CANCEL);
}

CustomStampDialog::~CustomStampDialog() {
    if (source_)
        source_->StopPageWorkers();
}

bool CustomStampDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTitle));
    FindWindow(kFileLabel)->SetLabel(Text(kStampFile));
    pageLabel_->SetLabel(Text(kPageToUse));
    import_->SetLabel(Text(kImportText));
    ok_->SetLabel(Text(kOkText));
    cancel_->SetLabel(Text(kCancelText));
    ok_->Enable(false);
    EnablePageChoice(false, 1);
    UpdateDialogFont();
    return true;
}

void CustomStampDialog::EnablePageChoice(bool enable, int32_t pageCount) {
    page_->Enable(enable);
    spin_->Enable(enable);
    pageLabel_->Enable(enable);
    spin_->SetRange(1, pageCount);
    spin_->SetValue(1);
    page_->ChangeValue("1");
}

Common::FilterBuilder::FilterTable CustomStampDialog::BuildFileFilter() {
    // The insert dialog's types and ZAD files.
    Common::FilterBuilder::FilterTable types = InsertPagesDialog::BuildFileFilter();
    types[Common::FilterBuilder::kZad] = Localization::LoadText(514);
    return types;
}

void CustomStampDialog::OnImport() {
    const fs::path chosen =
        ConvertDialog::AskFile(BuildFileFilter(), wxFileSelectorPromptStr, this);
    if (!chosen.empty() && Core::FileExists(chosen))
        Import(chosen);
}

bool CustomStampDialog::LoadSource(const fs::path& pdf, bool reportThrow) {
    if (source_)
        source_->StopPageWorkers();
    source_ = std::make_unique<PDFDocument>();
    bool threw = false;
    try {
        if (source_->Load(pdf, Core::FileInfoDefaults{}))
            return true;
    } catch (const std::exception&) {
        threw = true;
    }
    source_->StopPageWorkers();
    source_.reset();
    EnablePageChoice(false, 1);
    if (threw && reportThrow)
        Message::Show(kProgramTitle, Localization::LoadText(kLoadingError), Message::kOk, 0, this);
    return false;
}

void CustomStampDialog::Import(const fs::path& chosen) {
    const std::u16string extension = LowerExtension(chosen);
    bool loaded = true;
    if (extension == u"pdf" || extension == u"zad") {
        loaded = LoadSource(chosen, true);
        if (loaded) {
            name_->SetValue(ToWxString(StampNameOf(chosen)));
            EnablePageChoice(true, source_->GetPageCount());
        }
    } else {
        const fs::path target = MakeUniqueTempPath(u".pdf");
        fs::path made;
        if (!target.empty() && DocumentHelpers::ConvertFileToPdf(chosen, made)) {
            // The converter names its own file in the same folder: it takes the unique name.
            std::error_code error;
            fs::rename(made, target, error);
            loaded = LoadSource(error ? made : target, false);
            if (loaded)
                EnablePageChoice(true, source_->GetPageCount());
        }
        // A failed conversion keeps the source as it was.
    }
    if (loaded)
        path_->ChangeValue(ToWxString(Decoded(chosen)));
    ok_->Enable(source_ != nullptr);
}

fs::path CustomStampDialog::MakeUniqueTempPath(std::u16string_view extension) {
    fs::path folder;
    try {
        folder = Core::PDFCore::GetTempDirectory();
    } catch (const std::exception&) {
        return {};
    }
    fs::path path;
    do {
        std::u16string name = DocumentHelpers::NewGuidString();
        if (name.empty())
            name = u"TempFile";
        name += extension;
        path = folder / name;
    } while (Core::FileExists(path));
    return path;
}

void CustomStampDialog::OnOK() {
    if (FillEntry())
        EndModal(Message::kOk);
}

bool CustomStampDialog::FillEntry() {
    const std::u16string name = FromWxString(name_->GetValue());
    {
        std::lock_guard lock(entry_->lock);
        entry_->name = name;
    }
    if (name.empty() || !source_)
        return false;
    const fs::path templatePath = DocumentHelpers::GetEmptyTemplatePath();
    if (templatePath.empty())
        return false;
    auto made = std::make_shared<PDFDocument>();
    try {
        if (!made->Load(templatePath, Core::FileInfoDefaults{}) || made->GetPageCount() < 1)
            return false;
        // The chosen page goes after the template's empty page, which then leaves: the new
        // document holds that page alone, with everything it uses.
        const int32_t page = spin_->GetValue();
        Core::InsertPageContext progress(-1);
        if (page < 1 || page > source_->GetPageCount() ||
            !made->InsertPages(*source_, 0, {static_cast<uint32_t>(page - 1)}, progress))
            return false;
        made->DiscardRemovedPage(made->RemovePage(0));
    } catch (const std::exception&) {
        return false;
    }
    std::lock_guard lock(entry_->lock);
    entry_->document = made;
    return true;
}

void CustomStampDialog::OnCancel() {
    EndModal(Message::kCancel);
}

wxRect CustomStampDialog::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}
