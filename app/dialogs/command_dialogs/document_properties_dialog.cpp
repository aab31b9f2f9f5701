/*
 * Shows a document's properties on two tabs and writes back the four entries that can be edited.
 * The constructor fills both pages from the document and its FileInfo; where there is no FileInfo,
 * the values taken from it stay blank. On OK the description page compares its boxes with the
 * texts they started with and stores them if one differs, and the dialog then marks the document
 * as modified. The advanced page only displays. The dialog keeps a plain pointer to the document,
 * which must therefore outlive it.
 */
#include "app/dialogs/command_dialogs/document_properties_dialog.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <filesystem>

#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "engine/document/model/page.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace {

constexpr uint32_t kDocumentText = 2245;
constexpr uint32_t kPropertiesCommand = 2403;
constexpr uint32_t kDescriptionTab = 4858;
constexpr uint32_t kAdvancedTab = 4859;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;
constexpr size_t kEntryCharacters = 259;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

std::u16string FromBytes(const std::string& text) {
    return Platform::Utf8::Decode(text);
}

// Formats through a fixed buffer: snprintf cuts anything beyond 95 characters, so this suits short
// numeric texts only. The values pass through C varargs, so their types must match the format
// exactly, hence the callers' casts.
std::u16string Printed(const char* format, auto... values) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return FromBytes(buffer);
}

// A label and its value in a two-column grid.
wxWindow* AddRow(wxWindow* page, wxFlexGridSizer& grid, uint32_t label, wxWindow* value) {
    // The label's text number serves as its window id too.
    grid.Add(new wxStaticText(page, static_cast<int>(label), Text(label)), 0,
             wxALIGN_CENTER_VERTICAL);
    grid.Add(value, 1, wxEXPAND);
    return value;
}

// The file name at the top of both pages, read-only.
wxTextCtrl* FileNameBox(wxWindow* page, const PDFDocument& document) {
    return new wxTextCtrl(page, 4860, ToWxString(DocumentPropertiesDialog::ShownFileName(document)),
                          wxDefaultPosition, wxSize(-1, page->FromDIP(36)),
                          wxTE_MULTILINE | wxTE_READONLY | wxBORDER_NONE);
}

}  // namespace

CDescription_Page::CDescription_Page(wxWindow* parent, PDFDocument& document, bool editable)
    : wxPanel(parent, 4803), document_(document) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(FileNameBox(this, document), 0, wxEXPAND | wxALL, FromDIP(8));
    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    const std::shared_ptr<Core::FileInfo> info = document.GetFileInfo();
    // In the order of edits_, initial_ and the labels; Apply relies on the same order when it
    // stores them by index.
    const std::u16string values[4] = {info ? info->GetTitle() : u"", info ? info->GetAuthor() : u"",
                                      info ? info->GetSubject() : u"",
                                      info ? info->GetKeywords() : u""};
    const uint32_t labels[4] = {4851, 4852, 4853, 4854};
    for (int i = 0; i < 4; ++i) {
        const long style = i == 3 ? wxTE_MULTILINE : 0;
        edits_[i] = new wxTextCtrl(this, 4861 + i, ToWxString(values[i]), wxDefaultPosition,
                                   i == 3 ? wxSize(-1, FromDIP(48)) : wxDefaultSize, style);
        // The toolkit limits single-line edits only; Apply cuts every entry to the limit.
        if (i != 3)
            edits_[i]->SetMaxLength(kEntryCharacters);
        edits_[i]->Enable(editable);
        // Read back from the control, not taken from values, so that a change the control itself
        // makes to the text does not look like the user's.
        initial_[i] = FromWxString(edits_[i]->GetValue());
        AddRow(this, *grid, labels[i], edits_[i]);
    }
    AddRow(
        this, *grid, 4855,
        new wxStaticText(this, 4865, info ? ToWxString(FromBytes(info->GetCreationDate())) : ""));
    AddRow(this, *grid, 4856,
           new wxStaticText(this, 4866,
                            info ? ToWxString(FromBytes(info->GetModificationDate())) : ""));
    AddRow(this, *grid, 4857,
           new wxStaticText(this, 4867, info ? ToWxString(info->GetCreator()) : ""));
    column->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizer(column);
}

// Null when the page has no such control or it is not a static text; 4861, for example, is an edit
// box and gives null.
wxStaticText* CDescription_Page::GetValue(int id) const {
    return dynamic_cast<wxStaticText*>(FindWindow(id));
}

// Returns true only when something was stored, which is what OnOk uses to set the modified flag.
bool CDescription_Page::Apply() {
    std::u16string now[4];
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        // The loop does not stop at the first difference, because all four texts are needed below:
        // one changed entry stores the whole set.
        now[i] = FromWxString(edits_[i]->GetValue()).substr(0, kEntryCharacters);
        changed = changed || now[i] != initial_[i];
    }
    const std::shared_ptr<Core::FileInfo> info = document_.GetFileInfo();
    if (!changed || !info)
        return false;
    info->SetTitle(now[0]);
    info->SetAuthor(now[1]);
    info->SetSubject(now[2]);
    info->SetKeywords(now[3]);
    // Reached only after a change, so closing with OK on unchanged entries leaves the producer as
    // it was.
    info->SetProducer(u"Vorla PDF");
    return true;
}

CAdvanced_Page::CAdvanced_Page(wxWindow* parent, PDFDocument& document) : wxPanel(parent, 4804) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(FileNameBox(this, document), 0, wxEXPAND | wxALL, FromDIP(8));
    auto* grid = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
    grid->AddGrowableCol(1);
    const std::shared_ptr<Core::FileInfo> info = document.GetFileInfo();
    const auto value = [this](int id, const std::u16string& text) {
        return new wxStaticText(this, id, ToWxString(text));
    };
    AddRow(this, *grid, 4900, value(4910, info ? info->GetProducer() : u""));
    AddRow(this, *grid, 4901,
           value(4911, info ? Printed("%d.%d", static_cast<int>(info->GetMajorVersion()),
                                      static_cast<int>(info->GetMinorVersion()))
                            : u""));
    AddRow(this, *grid, 4902,
           new wxTextCtrl(this, 4912, ToWxString(document.GetPathName().u16string()),
                          wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE));
    AddRow(this, *grid, 4903,
           value(4913, info ? DocumentPropertiesDialog::FileSizeText(info->GetFileSize()) : u""));
    // Both stay 0 for a document without pages, which then shows "0 x 0".
    int32_t height = 0;
    int32_t width = 0;
    // The first page's box in points, turned with the page.
    if (Core::Page* page = document.GetPageCount() > 0 ? document.GetPage(0) : nullptr) {
        const Math::Size size = page->GetCropBoxSize();
        // A quarter turn swaps the sides. A box 612 wide and 792 high shows as "792 x 612" upright
        // and "612 x 792" at 90 degrees, height first; fractions of a point are dropped.
        const bool quarter = page->GetRotate() % 180 != 0;
        height = static_cast<int32_t>(quarter ? size.width : size.height);
        width = static_cast<int32_t>(quarter ? size.height : size.width);
    }
    AddRow(this, *grid, 4904, value(4914, Printed("%d x %d", height, width)));
    AddRow(this, *grid, 4906, value(4916, Printed("%d", document.GetPageCount())));
    // Tagged PDF and Fast Web View are not shown.
    for (const int hidden : {4905, 4915, 4907, 4917}) {
        // Never added to the grid, so they take no room, yet GetValue still finds them by id.
        auto* control = new wxStaticText(this, hidden, "");
        control->Hide();
    }
    column->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizer(column);
}

wxStaticText* CAdvanced_Page::GetValue(int id) const {
    return dynamic_cast<wxStaticText*>(FindWindow(id));
}

std::u16string DocumentPropertiesDialog::FileSizeText(int64_t bytes) {
    constexpr int64_t kKilo = 1024;
    const auto lld = static_cast<long long>(bytes);
    if (bytes < kKilo)
        return Printed("%lld bytes", lld);
    if (bytes < kKilo * kKilo)
        return Printed("%.1f Kb (%lld bytes)",
                       static_cast<double>(static_cast<float>(bytes) / 1024.0f), lld);
    if (bytes < kKilo * kKilo * kKilo)
        return Printed("%.1f Mb (%lld bytes)",
                       static_cast<double>(static_cast<float>(bytes) / (1024.0f * 1024.0f)), lld);
    // A file of a gigabyte or more shows its size too, with the whole count.
    return Printed("%.1f Gb (%lld bytes)",
                   static_cast<double>(static_cast<float>(bytes) / (1024.0f * 1024.0f * 1024.0f)),
                   lld);
}

// The full path once the document has one. Otherwise a name is made from the title, whose own
// extension is replaced: both "Plan" and "Plan.doc" give "Plan.pdf".
std::u16string DocumentPropertiesDialog::ShownFileName(const PDFDocument& document) {
    if (!document.GetPathName().empty())
        return document.GetPathName().u16string();
    return std::filesystem::path(document.GetTitle()).replace_extension(".pdf").u16string();
}

DocumentPropertiesDialog::DocumentPropertiesDialog(bool changesAllowed, PDFDocument* document,
                                                   wxWindow* parent)
    : SkinDialog(parent, kTemplateId,
                 Text(kDocumentText) + " " +
                     ToWxString(Localization::LoadTextCaption(kPropertiesCommand))),
      changesAllowed_(changesAllowed),
      document_(document) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    tabs_ = new wxNotebook(this, 4802);
    // Without a document the notebook stays empty; OnOk checks both pointers for this case.
    if (document_ != nullptr) {
        description_ = new CDescription_Page(tabs_, *document_, changesAllowed_);
        advanced_ = new CAdvanced_Page(tabs_, *document_);
        tabs_->AddPage(description_, Text(kDescriptionTab), true);
        tabs_->AddPage(advanced_, Text(kAdvancedTab), false);
    }
    column->Add(tabs_, 1, wxEXPAND | wxALL, FromDIP(8));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kOkId, Text(kOkText));
    auto* cancel = new wxButton(this, kCancelId, Text(kCancelText));
    ok->SetDefault();
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, FromDIP(6));
    buttons->Add(cancel);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizerAndFit(column);
    // Widens the fitted window to at least 420 units and keeps its height. This has to follow
    // SetSizerAndFit, which would set the size anew.
    SetSize(wxSize(std::max(GetSize().GetWidth(), FromDIP(420)), GetSize().GetHeight()));
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    // Ends with 0 just as OnOk does, so the dialog's result does not tell the caller whether
    // anything was changed.
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(0); });
    SetAffirmativeId(kOkId);
    // The buttons have ids of their own, so the dialog must be told which one Escape stands for.
    SetEscapeId(kCancelId);
    CentreOnParent();
}

bool DocumentPropertiesDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    UpdateDialogFont();
    return true;
}

void DocumentPropertiesDialog::OnOk() {
    // Apply has to run before the flag is considered, as it both stores the entries and reports
    // whether there was a change.
    if (description_ != nullptr && description_->Apply() && document_ != nullptr)
        document_->SetModifiedFlag(true);
    EndModal(0);
}
