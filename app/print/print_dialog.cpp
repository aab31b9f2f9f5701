#include "app/print/print_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <numeric>

#include "Common/pagerange/page_range_parser.h"
#include "app/document_controller/document_controller.h"
#include "app/localization/localization.h"
#include "app/message_box/message_box.h"
#include "app/skin_dialog/wx_strings.h"
#include "app/view/base_document_view.h"
#include "pdf_document/document.h"
#include "pdf_document/page.h"

namespace {

constexpr uint32_t kPrintText = 5162;
constexpr uint32_t kPrinterText = 5144;
constexpr uint32_t kNameText = 5165;
constexpr uint32_t kPaperText = 5171;
constexpr uint32_t kSizeText = 15;
constexpr uint32_t kPaperBySizeText = 5161;
constexpr uint32_t kOrientationText = 5173;
constexpr uint32_t kPortraitText = 5178;
constexpr uint32_t kLandscapeText = 5179;
constexpr uint32_t kOptionsText = 5145;
constexpr uint32_t kToFileText = 5146;
constexpr uint32_t kBlackText = 5147;
constexpr uint32_t kRangeText = 5148;
constexpr uint32_t kAllText = 5149;
constexpr uint32_t kCurrentPageText = 5164;
constexpr uint32_t kPagesText = 5163;
constexpr uint32_t kSubsetText = 5153;
constexpr uint32_t kAllInRangeText = 1345;
constexpr uint32_t kEvenText = 1346;
constexpr uint32_t kOddText = 1347;
constexpr uint32_t kReverseText = 5154;
constexpr uint32_t kHandlingText = 5156;
constexpr uint32_t kScalingText = 5159;
constexpr uint32_t kNoneText = 5134;
constexpr uint32_t kFitText = 5138;
constexpr uint32_t kAutoRotateText = 5160;
constexpr uint32_t kPreviewText = 5155;
constexpr uint32_t kCancelText = 301;
constexpr uint32_t kPageText = 45;
constexpr uint32_t kOfText = 42;
constexpr uint32_t kInvalidRangeText = 60418;

PrintDialog::Answerer& TheAnswerer() {
    static PrintDialog::Answerer answerer;
    return answerer;
}

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// A printer that names no papers (a raw queue) is offered the common ones.
std::vector<Platform::PrinterPaper> CommonPapers() {
    return {{"iso_a4_210x297mm", "A4", 2100, 2970},
            {"na_letter_8.5x11in", "US Letter", 2159, 2794},
            {"na_legal_8.5x14in", "US Legal", 2159, 3556},
            {"iso_a3_297x420mm", "A3", 2970, 4200},
            {"iso_a5_148x210mm", "A5", 1480, 2100}};
}

}  // namespace

void PrintDialog::SetAnswerer(Answerer answerer) {
    TheAnswerer() = std::move(answerer);
}

PrintDialog::PrintDialog(const std::shared_ptr<DocumentController>& controller,
                         BaseDocumentView* view, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, Text(kPrintText), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      controller_(controller),
      view_(view) {
    printers_ = Platform::ListPrinters();
    BuildControls();
    // The defaults of every opening.
    all_->SetValue(true);
    subsetChoice_->SetSelection(kAllPages);
    scalingChoice_->SetSelection(kFitToPrintableArea);
    autoRotateBox_->SetValue(true);
    portrait_->SetValue(true);
    if (preview_ != nullptr)
        preview_->OnInitDialog();
    OnPrinterChange();
    OnRangeChoice();
    UpdatePreviewMode();
    UpdatePreviewCaption(1);
}

PrintDialog::~PrintDialog() = default;

void PrintDialog::BuildControls() {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);

    auto* printerBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kPrinterText));
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(printerBox->GetStaticBox(), wxID_ANY, Text(kNameText)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    printer_ = new wxChoice(printerBox->GetStaticBox(), wxID_ANY);
    for (const Platform::PrinterInfo& printer : printers_)
        printer_->Append(wxString::FromUTF8(printer.name));
    if (!printers_.empty())
        printer_->SetSelection(0);
    nameRow->Add(printer_, 1);
    printerBox->Add(nameRow, 0, wxEXPAND | wxALL, 4);
    left->Add(printerBox, 0, wxEXPAND | wxALL, 4);

    auto* paperBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kPaperText));
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new wxStaticText(paperBox->GetStaticBox(), wxID_ANY, Text(kSizeText)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    paper_ = new wxChoice(paperBox->GetStaticBox(), wxID_ANY);
    sizeRow->Add(paper_, 1);
    paperBox->Add(sizeRow, 0, wxEXPAND | wxALL, 4);
    paperBySizeBox_ = new wxCheckBox(paperBox->GetStaticBox(), wxID_ANY, Text(kPaperBySizeText));
    paperBox->Add(paperBySizeBox_, 0, wxALL, 4);
    auto* orientationRow = new wxBoxSizer(wxHORIZONTAL);
    orientationRow->Add(
        new wxStaticText(paperBox->GetStaticBox(), wxID_ANY, Text(kOrientationText)), 0,
        wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    portrait_ = new wxRadioButton(paperBox->GetStaticBox(), wxID_ANY, Text(kPortraitText),
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    landscape_ = new wxRadioButton(paperBox->GetStaticBox(), wxID_ANY, Text(kLandscapeText));
    orientationRow->Add(portrait_, 0, wxRIGHT, 6);
    orientationRow->Add(landscape_);
    paperBox->Add(orientationRow, 0, wxALL, 4);
    left->Add(paperBox, 0, wxEXPAND | wxALL, 4);

    auto* optionsBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kOptionsText));
    toFileBox_ = new wxCheckBox(optionsBox->GetStaticBox(), wxID_ANY, Text(kToFileText));
    blackBox_ = new wxCheckBox(optionsBox->GetStaticBox(), wxID_ANY, Text(kBlackText));
    optionsBox->Add(toFileBox_, 0, wxALL, 4);
    optionsBox->Add(blackBox_, 0, wxALL, 4);
    left->Add(optionsBox, 0, wxEXPAND | wxALL, 4);

    auto* rangeBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kRangeText));
    wxWindow* rangeParent = rangeBox->GetStaticBox();
    all_ = new wxRadioButton(rangeParent, wxID_ANY, Text(kAllText), wxDefaultPosition,
                             wxDefaultSize, wxRB_GROUP);
    currentPage_ = new wxRadioButton(rangeParent, wxID_ANY, Text(kCurrentPageText));
    auto* pagesRow = new wxBoxSizer(wxHORIZONTAL);
    pages_ = new wxRadioButton(rangeParent, wxID_ANY, Text(kPagesText));
    range_ = new wxTextCtrl(rangeParent, wxID_ANY);
    pagesRow->Add(pages_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    pagesRow->Add(range_, 1);
    rangeBox->Add(all_, 0, wxALL, 4);
    rangeBox->Add(currentPage_, 0, wxALL, 4);
    rangeBox->Add(pagesRow, 0, wxEXPAND | wxALL, 4);
    auto* subsetRow = new wxBoxSizer(wxHORIZONTAL);
    subsetRow->Add(new wxStaticText(rangeParent, wxID_ANY, Text(kSubsetText)), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    subsetChoice_ = new wxChoice(rangeParent, wxID_ANY);
    // In the order of the subset's values.
    subsetChoice_->Append(Text(kAllInRangeText));
    subsetChoice_->Append(Text(kOddText));
    subsetChoice_->Append(Text(kEvenText));
    subsetRow->Add(subsetChoice_, 1);
    rangeBox->Add(subsetRow, 0, wxEXPAND | wxALL, 4);
    reverseBox_ = new wxCheckBox(rangeParent, wxID_ANY, Text(kReverseText));
    rangeBox->Add(reverseBox_, 0, wxALL, 4);
    left->Add(rangeBox, 0, wxEXPAND | wxALL, 4);

    auto* handlingBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kHandlingText));
    auto* scalingRow = new wxBoxSizer(wxHORIZONTAL);
    scalingRow->Add(new wxStaticText(handlingBox->GetStaticBox(), wxID_ANY, Text(kScalingText)), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    scalingChoice_ = new wxChoice(handlingBox->GetStaticBox(), wxID_ANY);
    scalingChoice_->Append(Text(kNoneText));
    scalingChoice_->Append(Text(kFitText));
    scalingRow->Add(scalingChoice_, 1);
    handlingBox->Add(scalingRow, 0, wxEXPAND | wxALL, 4);
    autoRotateBox_ = new wxCheckBox(handlingBox->GetStaticBox(), wxID_ANY, Text(kAutoRotateText));
    handlingBox->Add(autoRotateBox_, 0, wxALL, 4);
    left->Add(handlingBox, 0, wxEXPAND | wxALL, 4);
    top->Add(left, 0, wxEXPAND);

    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, this, Text(kPreviewText));
    caption_ =
        new wxStaticText(previewBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition,
                         wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    previewBox->Add(caption_, 0, wxEXPAND | wxALL, 4);
    if (const std::shared_ptr<DocumentController> controller = controller_.lock()) {
        preview_ = new PrintDialogView(controller, previewBox->GetStaticBox(), this);
        preview_->SetMinSize(FromDIP(wxSize(320, 420)));
        previewBox->Add(preview_, 1, wxEXPAND | wxALL, 4);
    }
    top->Add(previewBox, 1, wxEXPAND | wxALL, 4);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(top, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* print = new wxButton(this, wxID_OK, Text(kPrintText));
    auto* cancel = new wxButton(this, wxID_CANCEL, Text(kCancelText));
    print->SetDefault();
    buttons->Add(print, 0, wxRIGHT, 8);
    buttons->Add(cancel);
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(outer);

    printer_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnPrinterChange(); });
    paper_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdatePreviewPaper(); });
    portrait_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdatePreviewPaper(); });
    landscape_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdatePreviewPaper(); });
    paperBySizeBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        paperBySize_ = paperBySizeBox_->GetValue();
        paper_->Enable(!paperBySize_);
        UpdatePreviewPaper();
    });
    blackBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        black_ = blackBox_->GetValue();
        if (preview_ != nullptr)
            preview_->SetBlackAndWhite(black_);
    });
    for (wxRadioButton* choice : {all_, currentPage_, pages_})
        choice->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRangeChoice(); });
    range_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (pages_->GetValue() && BuildPageList() && preview_ != nullptr)
            preview_->SetPages(pageList_);
        UpdatePreviewPaper();
    });
    reverseBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        if (preview_ != nullptr)
            preview_->SetReversed(reverseBox_->GetValue());
        UpdatePreviewPaper();
    });
    scalingChoice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        scaling_ = scalingChoice_->GetSelection();
        UpdatePreviewMode();
    });
    autoRotateBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        autoRotate_ = autoRotateBox_->GetValue();
        UpdatePreviewMode();
    });
    Bind(wxEVT_BUTTON, &PrintDialog::OnPrint, this, wxID_OK);
}

int PrintDialog::ShowModal() {
    if (TheAnswerer()) {
        Show();
        const int answer = TheAnswerer()(*this);
        Hide();
        return answer;
    }
    // Return prints, as in the other print dialogs: the Print button has the focus at first.
    CallAfter([this] {
        if (wxWindow* print = FindWindow(wxID_OK))
            print->SetFocus();
    });
    return wxDialog::ShowModal();
}

void PrintDialog::OnPrinterChange() {
    FillPapers();
    UpdatePreviewPaper();
}

void PrintDialog::FillPapers() {
    const int chosen = printer_->GetSelection();
    papers_.clear();
    std::string fallback;
    if (chosen >= 0 && chosen < static_cast<int>(printers_.size())) {
        papers_ = printers_[static_cast<size_t>(chosen)].papers;
        fallback = printers_[static_cast<size_t>(chosen)].defaultMedia;
    }
    if (papers_.empty())
        papers_ = CommonPapers();
    paper_->Clear();
    int selection = 0;
    for (size_t i = 0; i < papers_.size(); ++i) {
        paper_->Append(wxString::FromUTF8(papers_[i].name));
        if (papers_[i].media == fallback)
            selection = static_cast<int>(i);
    }
    paper_->SetSelection(selection);
}

void PrintDialog::OnRangeChoice() {
    const std::shared_ptr<DocumentController> controller = controller_.lock();
    const int32_t count = preview_ != nullptr && preview_->GetEngineDocument() != nullptr
                              ? preview_->GetEngineDocument()->GetPageCount()
                              : 0;
    range_->Enable(pages_->GetValue());
    if (pages_->GetValue()) {
        const bool several = preview_ == nullptr || preview_->GetPageSubsetCount() != 1;
        reverseBox_->Enable(several);
        subsetChoice_->Enable(several);
        if (range_->GetValue().empty())
            range_->ChangeValue(wxString::Format(wxS("%d-%d"), 1, count));
    } else {
        const bool several = all_->GetValue() && count != 1;
        reverseBox_->Enable(several);
        subsetChoice_->Enable(several);
        range_->ChangeValue(wxEmptyString);
    }
    if (BuildPageList() && preview_ != nullptr)
        preview_->SetPages(pageList_);
    UpdatePreviewPaper();
}

bool PrintDialog::BuildPageList() {
    const Core::Document* document = preview_ != nullptr ? preview_->GetEngineDocument() : nullptr;
    if (document == nullptr)
        return false;
    pageList_.clear();
    currentPageChosen_ = currentPage_->GetValue();
    const int32_t count = document->GetPageCount();
    if (all_->GetValue()) {
        pageList_.resize(static_cast<size_t>(std::max(count, 0)));
        std::iota(pageList_.begin(), pageList_.end(), 0);
        return true;
    }
    if (!pages_->GetValue()) {
        const int32_t current = view_ != nullptr ? view_->GetCurrentPage() : 1;
        pageList_.push_back(std::clamp(current, 1, std::max(count, 1)) - 1);
        return true;
    }
    PageRangeParser parser;
    parser.Parse(FromWxString(range_->GetValue()), static_cast<uint32_t>(count) + 1);
    for (const uint32_t page : parser.GetPages())
        pageList_.push_back(static_cast<int32_t>(page) - 1);
    return parser.IsValid(true);
}

Math::Point PrintDialog::ComputePaperSize() {
    Core::Document* document = preview_ != nullptr ? preview_->GetEngineDocument() : nullptr;
    if (document == nullptr)
        return Math::Point(0.0f, 0.0f);
    const int32_t index = preview_->GetSubsetPage(std::max(preview_->GetCurrentPage(), 1));
    Core::Page* page = index >= 0 && index < document->GetPageCount() ? document->GetPage(index)
                                                                      : document->GetPage(0);
    if (page == nullptr)
        return Math::Point(0.0f, 0.0f);
    const bool landscape = landscape_->GetValue();
    if (paperBySizeBox_->GetValue()) {
        const Math::Size size = page->GetPixelSize(landscape);
        return Math::Point(size.width, size.height);
    }
    const Platform::DeviceMode mode = GetDeviceMode();
    float width = static_cast<float>(mode.paperWidth) * 0.1f;
    float height = static_cast<float>(mode.paperLength) * 0.1f;
    if (landscape)
        std::swap(width, height);
    const float perUnit = page->GetMillimetresPerUnit();
    const Math::Size pixels = page->GetPixelsPerUnit();
    if (perUnit <= 0.0f)
        return Math::Point(0.0f, 0.0f);
    return Math::Point(width / perUnit * pixels.width, height / perUnit * pixels.height);
}

void PrintDialog::UpdatePreviewPaper() {
    if (preview_ != nullptr)
        preview_->SetPaperSize(ComputePaperSize());
}

void PrintDialog::UpdatePreviewMode() {
    int32_t mode = scaling_ == kNoScaling ? 0x100 : scaling_ == kFitToPrintableArea ? 0x500 : 0;
    if (autoRotate_)
        mode |= 0x300;
    if (preview_ != nullptr)
        preview_->SetZoomModeFromFlags(mode, ComputePaperSize());
}

void PrintDialog::UpdatePreviewCaption(int32_t position) {
    if (caption_ == nullptr || preview_ == nullptr)
        return;
    const int32_t page = preview_->GetSubsetPage(position);
    if (page < 0) {
        caption_->SetLabel(wxEmptyString);
        return;
    }
    std::u16string label;
    preview_->GetPageLabel(label, page + 1);
    if (label.empty()) {
        const std::string number = std::to_string(page + 1);
        label = u"\"" + std::u16string(number.begin(), number.end()) + u"\"";
    }
    const std::string at = std::to_string(position);
    const std::string of = std::to_string(preview_->GetPageSubsetCount());
    caption_->SetLabel(ToWxString(
        label + u" (" + Localization::LoadText(kPageText) + std::u16string(at.begin(), at.end()) +
        Localization::LoadText(kOfText) + std::u16string(of.begin(), of.end()) + u")"));
}

Platform::DeviceMode PrintDialog::GetDeviceMode() const {
    Platform::DeviceMode mode;
    const int chosen = printer_->GetSelection();
    if (chosen >= 0 && chosen < static_cast<int>(printers_.size()))
        mode.printer = printers_[static_cast<size_t>(chosen)].name;
    const int paper = paper_->GetSelection();
    if (paper >= 0 && paper < static_cast<int>(papers_.size())) {
        const Platform::PrinterPaper& chosenPaper = papers_[static_cast<size_t>(paper)];
        mode.formName = chosenPaper.media;
        mode.formNameSet = true;
        mode.paperWidth = chosenPaper.width;
        mode.paperLength = chosenPaper.length;
    }
    mode.orientation =
        landscape_->GetValue() ? Platform::DeviceMode::kLandscape : Platform::DeviceMode::kPortrait;
    return mode;
}

void PrintDialog::StoreOptions() {
    toFile_ = toFileBox_->GetValue();
    black_ = blackBox_->GetValue();
    subset_ = std::max(subsetChoice_->GetSelection(), 0);
    reverse_ = reverseBox_->GetValue();
    scaling_ = std::max(scalingChoice_->GetSelection(), 0);
    autoRotate_ = autoRotateBox_->GetValue();
    paperBySize_ = paperBySizeBox_->GetValue();
}

bool PrintDialog::PressPrint() {
    if (pages_->GetValue() && pageList_.empty()) {
        Message::Show(u"Vorla PDF", Localization::LoadText(kInvalidRangeText), Message::kOk,
                      Message::kIconWarning, GetParent());
        return false;
    }
    StoreOptions();
    return true;
}

void PrintDialog::OnPrint(wxCommandEvent&) {
    if (PressPrint())
        EndModal(wxID_OK);
}

void PrintDialog::ChoosePrinter(int index) {
    printer_->SetSelection(index);
    OnPrinterChange();
}

void PrintDialog::ChoosePaper(int index) {
    paper_->SetSelection(index);
    UpdatePreviewPaper();
}

void PrintDialog::ChooseLandscape(bool landscape) {
    (landscape ? landscape_ : portrait_)->SetValue(true);
    UpdatePreviewPaper();
}

void PrintDialog::ChooseAll() {
    all_->SetValue(true);
    OnRangeChoice();
}

void PrintDialog::ChooseCurrentPage() {
    currentPage_->SetValue(true);
    OnRangeChoice();
}

void PrintDialog::ChoosePages(const std::u16string& range) {
    pages_->SetValue(true);
    range_->ChangeValue(ToWxString(range));
    OnRangeChoice();
}

void PrintDialog::ChooseSubset(int32_t subset) {
    subsetChoice_->SetSelection(subset);
}

void PrintDialog::ChooseReverse(bool reverse) {
    reverseBox_->SetValue(reverse);
    if (preview_ != nullptr)
        preview_->SetReversed(reverse);
    UpdatePreviewPaper();
}

void PrintDialog::ChooseScaling(int32_t scaling) {
    scalingChoice_->SetSelection(scaling);
    scaling_ = scaling;
    UpdatePreviewMode();
}

void PrintDialog::ChooseAutoRotate(bool on) {
    autoRotateBox_->SetValue(on);
    autoRotate_ = on;
    UpdatePreviewMode();
}

void PrintDialog::ChoosePaperByPageSize(bool on) {
    paperBySizeBox_->SetValue(on);
    paperBySize_ = on;
    paper_->Enable(!on);
    UpdatePreviewPaper();
}

void PrintDialog::ChoosePrintColorAsBlack(bool on) {
    blackBox_->SetValue(on);
    black_ = on;
    if (preview_ != nullptr)
        preview_->SetBlackAndWhite(on);
}

void PrintDialog::ChoosePrintToFile(bool on) {
    toFileBox_->SetValue(on);
}
