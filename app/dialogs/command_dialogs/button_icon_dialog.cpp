/*
 * Lets the user choose a file whose page becomes a button's icon, and set the icon's layout and
 * scaling. The constructor builds the controls, then OnInitDialog fills them from value_ and fixes
 * the final size. A browsed file is converted to PDF if it isn't one and stays open in
 * iconDocument_; that pointer being set is what makes Accept read the page number. On OK, Accept
 * checks the page before it writes anything, then stores the new icon and the list choices in
 * value_. Without a loaded file the icon already in value_ is kept.
 */
#include "app/dialogs/command_dialogs/button_icon_dialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <exception>

#include "app/dialogs/command_dialogs/convert_dialog.h"
#include "app/dialogs/command_dialogs/custom_stamp_dialog.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kTitle = 6873;
constexpr uint32_t kOf = 42;
constexpr uint32_t kBrowseText = 211;
constexpr uint32_t kChooseDocument = 212;
constexpr uint32_t kOkText = 300;
constexpr uint32_t kCancelText = 301;
constexpr uint32_t kLoadingError = 509;
constexpr uint32_t kInvalidPageRange = 60418;
// Entry i of this table is the text for kLayouts[i], and the two tables below pair in the same way
// with kWhenToScaleCodes and kScaleCodes. Their order is the order in the list, so the ids are not
// sorted; a change to one table needs the same change in its partner.
constexpr uint32_t kLayoutTexts[] = {60425, 7720, 7721, 7722, 7723};
constexpr uint32_t kWhenToScaleTexts[] = {7713, 7712, 7714, 7715};
constexpr uint32_t kScaleTexts[] = {7716, 7717};
constexpr char16_t kProgramTitle[] = u"Vorla PDF";
// Between the page row and the buttons, and below the buttons, when the options are hidden.
constexpr int kGap = 9;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The array's length is deduced, so one function serves the lists of five, four and two texts. The
// list is emptied first and left without a selection, so callers select after filling.
template <size_t N>
void Fill(wxChoice* list, const uint32_t (&texts)[N]) {
    list->Clear();
    for (const uint32_t id : texts)
        list->Append(Text(id));
}

// Goes by the name only and lowers just A to Z, whatever the locale, so "Scan.PDF" counts as a
// PDF. A file that merely carries the extension skips conversion and is sorted out when it is
// loaded.
bool IsPdf(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return extension == ".pdf";
}

wxWindow* MainWindow() {
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

}  // namespace

// Maps a list position to the stored layout number; LayoutIndex is the way back. Layout 5 is shown
// at position 2, and kLayouts[2] gives 5 again. A number without a case of its own is shown at
// position 0, which stands for 6.
const int32_t ButtonIconDialog::kLayouts[5] = {6, 4, 5, 2, 3};
const char ButtonIconDialog::kWhenToScaleCodes[4] = {'A', 'N', 'B', 'S'};
const char ButtonIconDialog::kScaleCodes[2] = {'P', 'A'};

int ButtonIconDialog::LayoutIndex(int32_t layout) {
    switch (layout) {
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 1;
        case 5:
            return 2;
        default:
            // Caption only, icon only and caption over the icon all show as "Back".
            return 0;
    }
}

// An unknown code gives -1, which leaves the list with nothing selected; Accept then finds no
// valid position and keeps the stored code.
int ButtonIconDialog::WhenToScaleIndex(char code) {
    for (int i = 0; i < 4; ++i) {
        if (kWhenToScaleCodes[i] == code)
            return i;
    }
    return -1;
}

// Works like WhenToScaleIndex but on its own table: 'A' is position 1 here and position 0 there,
// so the codes of the two fields can't be exchanged.
int ButtonIconDialog::ScaleIndex(char code) {
    for (int i = 0; i < 2; ++i) {
        if (kScaleCodes[i] == code)
            return i;
    }
    return -1;
}

ButtonIconDialog::ButtonIconDialog(IconDialog& value, wxWindow* parent)
    : SkinDialog(parent != nullptr ? parent : MainWindow(), wxID_ANY, wxString()), value_(value) {
    // Template 7700, in dialog units of an 8-point font.
    wxFont font = GetFont();
    // Dialog units are measured in the window's font, so the font has to be set before the first
    // call to Units; otherwise the controls would be placed by another scale.
    font.SetPointSize(8);
    SetFont(font);
    const auto label = [this](int id, const wxString& text, int y) {
        const wxRect r = Units(7, y, 61, 8);
        return new wxStaticText(this, id, text, r.GetPosition(), r.GetSize());
    };
    label(kFileLabel, wxS("Icon File:"), 9);
    label(kPageLabel, wxS("Page to Use:"), 27);
    label(kLayoutLabel, wxS("Layout:"), 46);
    label(kWhenToScaleLabel, wxS("When to Scale:"), 64);
    label(kScaleLabel, wxS("Scale:"), 81);
    const wxRect file = Units(72, 7, 107, 14);
    file_ =
        new wxTextCtrl(this, kFile, wxString(), file.GetPosition(), file.GetSize(), wxTE_READONLY);
    const wxRect browse = Units(183, 7, 51, 14);
    new wxButton(this, kBrowse, wxS("Browse"), browse.GetPosition(), browse.GetSize());
    const wxRect page = Units(72, 26, 40, 14);
    // The validator keeps other characters out while typing, but 0, an empty edit or a number
    // beyond the last page are still possible, which is why Accept checks the range.
    page_ = new wxTextCtrl(this, kPage, wxString(), page.GetPosition(), page.GetSize(), 0,
                           wxTextValidator(wxFILTER_DIGITS));
    const wxRect spin = Units(112, 26, 11, 14);
    spin_ = new UpDownArrows(this, kPageSpin, spin.GetPosition(), spin.GetSize());
    const wxRect count = Units(125, 28, 64, 8);
    pageCount_ =
        new wxStaticText(this, kPageCount, wxString(), count.GetPosition(), count.GetSize());
    pageCount_->Hide();
    const auto list = [this](int id, int y) {
        const wxRect r = Units(72, y, 162, 14);
        // At the template's height: the toolkit's natural one would overlap the next row.
        return new wxChoice(this, id, r.GetPosition(), r.GetSize());
    };
    layout_ = list(kLayout, 45);
    whenToScale_ = list(kWhenToScale, 62);
    scale_ = list(kScale, 79);
    const auto button = [this](int id, const wxString& text, int x) {
        const wxRect r = Units(x, 98, 51, 14);
        return new wxButton(this, id, text, r.GetPosition(), r.GetSize());
    };
    button(kClear, wxS("Clear"), 72)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); });
    wxButton* ok = button(wxID_OK, wxS("OK"), 128);
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    button(wxID_CANCEL, wxS("Cancel"), 183);
    SetEscapeId(wxID_CANCEL);
    SetClientSize(Units(0, 0, 241, 119).GetSize());

    FindWindow(kBrowse)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    // The arrows step from the number the edit holds and write theirs back, as an up-down
    // control does with its buddy.
    const auto fromEdit = [this](wxSpinEvent& event) {
        // An edit that holds no number leaves the arrows at their own value. Skip lets the event
        // go on to any further handling.
        long number = 0;
        if (page_->GetValue().ToLong(&number))
            spin_->SetValue(static_cast<int32_t>(number));
        event.Skip();
    };
    spin_->Bind(wxEVT_SPIN_UP, fromEdit);
    spin_->Bind(wxEVT_SPIN_DOWN, fromEdit);
    spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // ChangeValue sends no text event, unlike SetValue, so writing the number back sets off
        // nothing else.
        page_->ChangeValue(wxString::Format("%d", event.GetPosition()));
    });
}

ButtonIconDialog::~ButtonIconDialog() {
    ReleaseIconDocument();
}

bool ButtonIconDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTitle));
    // The label's control id is also the id of its text, here and for the other labels, so
    // renumbering a control would change the words it shows.
    FindWindow(kFileLabel)->SetLabel(Text(kFileLabel));
    // Only the icon itself is stored, not the file it came from, so dots show that one is set.
    if (value_.icon)
        file_->ChangeValue(wxS("..."));
    FindWindow(kPageLabel)->SetLabel(Text(kPageLabel));
    FindWindow(kLayoutLabel)->SetLabel(Text(kLayoutLabel));
    Fill(layout_, kLayoutTexts);
    layout_->SetSelection(LayoutIndex(value_.layout));
    FindWindow(kWhenToScaleLabel)->SetLabel(Text(kWhenToScaleLabel));
    Fill(whenToScale_, kWhenToScaleTexts);
    whenToScale_->SetSelection(WhenToScaleIndex(value_.whenToScale));
    FindWindow(kScaleLabel)->SetLabel(Text(kScaleLabel));
    Fill(scale_, kScaleTexts);
    scale_->SetSelection(ScaleIndex(value_.scaleKind));
    FindWindow(kBrowse)->SetLabel(Text(kBrowseText));
    FindWindow(wxID_OK)->SetLabel(Text(kOkText));
    FindWindow(wxID_CANCEL)->SetLabel(Text(kCancelText));
    // Even when an icon is set there is no open document to take a page from, so the page controls
    // stay off until a file is loaded.
    EnablePageChoice(false, 1);
    UpdateDialogFont();
    // Comes last because it places the buttons by the position of the page row and then fixes the
    // dialog's size.
    ShowOptions();
    return true;
}

// Each call puts the page back to 1, so a number chosen in an earlier document can't carry over to
// a shorter one. Switching off hides the count and leaves a range of one page.
void ButtonIconDialog::EnablePageChoice(bool enable, int32_t pageCount) {
    page_->Enable(enable);
    spin_->Enable(enable);
    FindWindow(kPageLabel)->Enable(enable);
    if (enable) {
        pageCount_->SetLabel(wxString::Format(" %s %d", Text(kOf), static_cast<int>(pageCount)));
        pageCount_->Show();
    } else {
        pageCount_->Hide();
    }
    spin_->SetRange(1, pageCount);
    spin_->SetValue(1);
    page_->ChangeValue("1");
}

void ButtonIconDialog::ShowOptions() {
    const bool show = value_.showOptions;
    for (const int id :
         {kLayoutLabel, kWhenToScaleLabel, kScaleLabel, kLayout, kWhenToScale, kScale})
        FindWindow(id)->Show(show);
    const int buttons[] = {kClear, wxID_OK, wxID_CANCEL};
    if (show) {
        // Only the height is set; each button keeps its place from left to right.
        for (const int id : buttons)
            FindWindow(id)->Move(FindWindow(id)->GetPosition().x, Units(0, 98, 0, 0).GetY());
        SetClientSize(Units(0, 0, 241, 119).GetSize());
        return;
    }
    // GetBottom is the last row of pixels inside the edit, hence the + 1: an edit at 40 with
    // height 20 ends at 59, so the buttons start at 59 + 1 + 9 = 69.
    const int top = page_->GetRect().GetBottom() + 1 + kGap;
    int bottom = top;
    for (const int id : buttons) {
        wxWindow* button = FindWindow(id);
        button->Move(button->GetPosition().x, top);
        // Keeps the lowest edge of the three, so the dialog still fits if one button is taller
        // than the others.
        bottom = std::max(bottom, button->GetRect().GetBottom() + 1);
    }
    SetClientSize(GetClientSize().GetWidth(), bottom + kGap);
}

Common::FilterBuilder::FilterTable ButtonIconDialog::BuildFilter() {
    // The same eleven kinds as a custom stamp's source.
    return CustomStampDialog::BuildFileFilter();
}

void ButtonIconDialog::OnBrowse() {
    // An empty path means that no file was chosen, and the dialog stays as it was.
    const fs::path chosen = ConvertDialog::AskFile(BuildFilter(), Text(kChooseDocument), this);
    if (!chosen.empty())
        UseFile(chosen);
}

// Conversion comes before loading, so when it fails the document picked earlier is still open and
// its page still counts. The page controls and the file name change only after a successful load.
void ButtonIconDialog::UseFile(const fs::path& chosen) {
    fs::path pdf = chosen;
    if (!IsPdf(chosen)) {
        fs::path converted;
        if (!DocumentHelpers::ConvertFileToPdf(chosen, converted))
            return;
        pdf = converted;
    }
    if (!LoadIconDocument(pdf))
        return;
    EnablePageChoice(true, iconDocument_->GetPageCount());
    // Shows the name of the file the user picked, not that of the PDF made from it.
    file_->ChangeValue(ToWxString(Platform::Utf8::Decode(chosen.filename().string())));
}

// An exception and a plain false are treated alike: the half-loaded document is released and one
// message is shown. After a failure iconDocument_ is empty, so Accept does not touch the icon.
bool ButtonIconDialog::LoadIconDocument(const fs::path& pdf) {
    ReleaseIconDocument();
    iconDocument_ = std::make_unique<PDFDocument>();
    bool loaded = false;
    try {
        loaded = iconDocument_->Load(pdf, Core::FileInfoDefaults{});
    } catch (const std::exception&) {
        loaded = false;
    }
    if (loaded)
        return true;
    ReleaseIconDocument();
    Message::Show(kProgramTitle, Localization::LoadText(kLoadingError), Message::kOk, 0,
                  MainWindow());
    return false;
}

// The page workers are stopped before the document is destroyed, so none is left working on it.
// With no document it does nothing, so it can be called at any point and more than once.
void ButtonIconDialog::ReleaseIconDocument() {
    if (iconDocument_)
        iconDocument_->StopPageWorkers();
    iconDocument_.reset();
}

void ButtonIconDialog::OnClear() {
    // Takes effect on value_ right away and not only on OK; the layout and scaling choices are
    // left alone.
    value_.icon.reset();
    ReleaseIconDocument();
    EnablePageChoice(false, 1);
    file_->ChangeValue(wxString());
}

void ButtonIconDialog::OnOK() {
    if (Accept())
        EndModal(wxID_OK);
}

// Returns false with value_ unchanged when the page number is not valid, and the dialog stays
// open. The check stands before every write for that reason.
bool ButtonIconDialog::Accept() {
    if (iconDocument_) {
        // The number the edit holds, as the up-down control reads its buddy.
        long page = 0;
        // An empty edit or one without a number counts as page 0 and fails the range check below.
        if (!page_->GetValue().ToLong(&page))
            page = 0;
        if (page < 1 || page > iconDocument_->GetPageCount()) {
            Message::Show(kProgramTitle, Localization::LoadText(kInvalidPageRange), Message::kOk,
                          Message::kIconWarning, this);
            // The focus and the full selection let the user type the right number straight over
            // the wrong one.
            page_->SetFocus();
            page_->SelectAll();
            page_->ShowPosition(0);
            return false;
        }
        if (value_.document != nullptr) {
            // Users count pages from 1 and the call counts from 0, so page 3 is passed as 2. If no
            // form object comes back the earlier icon stays, and the list choices below are still
            // stored.
            std::shared_ptr<Core::XObjectForm> icon = value_.document->CreateFormXObjectFromPage(
                *iconDocument_, static_cast<int32_t>(page - 1));
            if (icon)
                value_.icon = std::move(icon);
        }
    }
    // A list with nothing selected reports -1. The bounds test then keeps the stored code, so a
    // value the dialog doesn't know survives OK. It also keeps the index inside the table.
    if (const int i = whenToScale_->GetSelection(); i >= 0 && i < 4)
        value_.whenToScale = kWhenToScaleCodes[i];
    if (const int i = scale_->GetSelection(); i >= 0 && i < 2)
        value_.scaleKind = kScaleCodes[i];
    if (const int i = layout_->GetSelection(); i >= 0 && i < 5)
        value_.layout = kLayouts[i];
    return true;
}

// Position and size are converted separately, because horizontal units follow the font's character
// width and vertical ones its height.
wxRect ButtonIconDialog::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}
