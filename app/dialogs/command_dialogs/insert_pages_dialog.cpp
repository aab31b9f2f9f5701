/*
 * Builds the window for the insert command and turns its controls into a source document, a page
 * list and a target index. The constructor places the controls without text, and OnInitDialog
 * fills in defaults and labels. Changes of the source, of the page selection and to a numbered
 * page end in UpdateControls, which sets enabled states and texts again from the radio buttons and
 * source_. Insert runs Accept, which reads the controls through BuildPageList and ComputePosition,
 * and then PrepareSource; the dialog closes when all of these succeed. BuildPageList tells the
 * mode from which controls are enabled, so UpdateControls must have run after a change of source.
 */
#include "app/dialogs/command_dialogs/insert_pages_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <charconv>
#include <exception>

#include "app/dialogs/command_dialogs/convert_dialog.h"
#include "app/dialogs/command_dialogs/up_down_arrows.h"
#include "app/dialogs/edit_fields/page_range_edit.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/controller/document_permissions.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "app/document/permission_rules/permission_rules.h"
#include "common/localization/localization.h"
#include "common/pagerange/page_range_parser.h"
#include "engine/document/structure/file_info.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

// These are text ids for Localization, a number space apart from the control ids: 3816 is the
// label of the blank page button here and also the id of that button in the class.
constexpr uint32_t kInsertText = 2375;
constexpr uint32_t kSourceText = 5172;
constexpr uint32_t kBlankPageText = 3816;
constexpr uint32_t kFromFileText = 216;
constexpr uint32_t kChooseDocument = 212;
constexpr uint32_t kBrowseText = 211;
constexpr uint32_t kRangeText = 60435;
constexpr uint32_t kAllPagesText = 41;
constexpr uint32_t kPageRangeText = 40;
constexpr uint32_t kRangeHint = 60434;
constexpr uint32_t kPlaceAtText = 213;
constexpr uint32_t kLocationText = 214;
constexpr uint32_t kBeforeText = 210;
constexpr uint32_t kAfterText = 209;
constexpr uint32_t kCurrentPageText = 60431;
constexpr uint32_t kFirstPageText = 60432;
constexpr uint32_t kLastPageText = 60433;
constexpr uint32_t kPageText = 45;
constexpr uint32_t kCancelText = 301;
// Accept returns these two as its refusals and OnInsert loads the message text by the same number,
// so neither may be 0, which stands for success.
constexpr uint32_t kInvalidRange = 60418;
constexpr uint32_t kInvalidLocation = 4007;

// No member points to the controls with these ids; SetTexts reaches them through FindWindow.
constexpr int kSourceGroup = 3819;
constexpr int kRangeGroup = 3813;
constexpr int kHint = 3812;
constexpr int kPlaceGroup = 3814;
constexpr int kLocationLabel = 3815;
// An index into the placement list, not a control id; it holds as long as InitControls appends the
// "before" entry first.
constexpr int kBefore = 0;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

wxString WithColon(uint32_t id) {
    return Text(id) + ":";
}

// Folds A to Z alone and leaves other characters as they are, which is enough for the comparisons
// in UseFile. "SOURCE.PDF" gives ".pdf", "Logo.final.pdf" gives ".pdf", and a name without an
// extension gives an empty string.
std::u16string LowerExtension(const fs::path& path) {
    std::u16string extension = Platform::Utf8::Decode(path.extension().string());
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

}  // namespace

InsertPagesDialog::InsertPagesDialog(int32_t pageCount, int32_t currentPage, wxWindow* parent)
    : SkinDialog(parent, wxID_ANY, wxString()),
      PageDialog(u"InsertPagesDialog", pageCount, currentPage) {
    // Template 3800 is laid out in dialog units of an 8-point font.
    wxFont font = GetFont();
    font.SetPointSize(8);
    // The font has to be in place before the first call of Units, because dialog units are
    // converted with the window's current font.
    SetFont(font);
    const auto place = [this](int x, int y, int width, int height) {
        return Units(x, y, width, height);
    };
    const auto box = [&](int id, int x, int y, int width, int height) {
        const wxRect r = place(x, y, width, height);
        // The parent window owns its children and deletes them, so the pointers made with new here
        // and below need no delete.
        new wxStaticBox(this, id, wxString(), r.GetPosition(), r.GetSize());
    };
    // wxRB_GROUP opens a group, and the radio buttons created after it without the flag join it.
    // Creation order therefore decides which choices exclude each other: blank page or file, all
    // pages or range, and the four places.
    const auto radio = [&](int id, int x, int y, int width, bool first) {
        const wxRect r = place(x, y - 1, width, 12);
        return new wxRadioButton(this, id, wxString(), r.GetPosition(), r.GetSize(),
                                 first ? wxRB_GROUP : 0);
    };
    const auto edit = [&](int id, int x, int y, int width, long style,
                          const wxValidator& validator = wxDefaultValidator) {
        const wxRect r = place(x, y, width, 13);
        return new wxTextCtrl(this, id, wxString(), r.GetPosition(), r.GetSize(), style, validator);
    };

    // What to insert.
    box(kSourceGroup, 7, 4, 236, 66);
    // The digit validators here and on the page number filter what is typed. An empty field or a 0
    // still gets past them, so BuildPageList and ComputePosition check the text again.
    blankPage_ = radio(kBlankPage, 14, 18, 72, true);
    blankCount_ = edit(kBlankCount, 90, 16, 30, 0, wxTextValidator(wxFILTER_DIGITS));
    const wxRect spin = place(120, 16, 10, 13);
    blankSpin_ = new UpDownArrows(this, kBlankSpin, spin.GetPosition(), spin.GetSize());
    fromFile_ = radio(kFromFile, 14, 35, 72, false);
    path_ = edit(kPath, 14, 50, 170, wxTE_READONLY);
    const wxRect browse = place(188, 49, 48, 14);
    browse_ = new wxButton(this, kBrowse, wxString(), browse.GetPosition(), browse.GetSize());

    // Which pages of the file.
    box(kRangeGroup, 7, 74, 236, 64);
    allPages_ = radio(kAllPages, 14, 87, 100, true);
    pageRange_ = radio(kPageRange, 14, 102, 72, false);
    const wxRect range = place(90, 100, 146, 13);
    range_ = new PageRangeEdit(this, kRangeEdit, wxString(), range.GetPosition(), range.GetSize());
    const wxRect hint = place(14, 117, 222, 18);
    new wxStaticText(this, kHint, wxString(), hint.GetPosition(), hint.GetSize());

    // Where they go.
    box(kPlaceGroup, 7, 142, 236, 66);
    const wxRect location = place(14, 157, 44, 10);
    new wxStaticText(this, kLocationLabel, wxString(), location.GetPosition(), location.GetSize());
    const wxRect list = place(60, 155, 70, 14);
    placement_ = new wxChoice(this, kPlacement, list.GetPosition(), list.GetSize());
    currentPage_ = radio(kCurrentPage, 14, 175, 72, true);
    firstPage_ = radio(kFirstPage, 90, 175, 72, false);
    lastPage_ = radio(kLastPage, 166, 175, 72, false);
    pageNumber_ = radio(kPageNumber, 14, 191, 44, false);
    number_ = edit(kNumberEdit, 60, 189, 40, 0, wxTextValidator(wxFILTER_DIGITS));

    const wxRect ok = place(141, 214, 48, 14);
    insert_ = new wxButton(this, wxID_OK, wxString(), ok.GetPosition(), ok.GetSize());
    const wxRect cancel = place(195, 214, 48, 14);
    cancel_ = new wxButton(this, wxID_CANCEL, wxString(), cancel.GetPosition(), cancel.GetSize());
    insert_->SetDefault();
    SetClientSize(place(0, 0, 250, 234).GetSize());

    // These two choices change blank_ as well as the controls, so they have handlers of their own;
    // the buttons in the loop below need just the refresh.
    blankPage_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnBlankPage(); });
    fromFile_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFromFile(); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    for (wxRadioButton* button : {allPages_, pageRange_, pageNumber_})
        button->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateControls(); });
    // The up-down control writes its position into the count, as a buddy does, and follows
    // what is typed there.
    blankSpin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
        // ChangeValue sends no text event, unlike SetValue, so this write does not come back
        // through the handler below.
        blankCount_->ChangeValue(wxString::Format("%d", event.GetPosition()));
    });
    // Text that is no number, such as an emptied field, leaves the arrows at their last position.
    blankCount_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (const std::optional<int32_t> count = ReadNumber(FromWxString(blankCount_->GetValue())))
            blankSpin_->SetValue(*count);
    });
    insert_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsert(); });
    // The modal result uses the numbers of Message, not the wx button ids, so the caller compares
    // with the same constants as for a message box.
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(Message::kCancel); });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(Message::kCancel); });
    // Escape acts as a press of the Cancel button and so ends with the same result.
    SetEscapeId(wxID_CANCEL);
}

InsertPagesDialog::~InsertPagesDialog() = default;

int InsertPagesDialog::ShowModal() {
    return AnswerOr([this] { return SkinDialog::ShowModal(); });
}

bool InsertPagesDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    // The defaults must be set before UpdateControls, which reads the radio buttons to decide what
    // is enabled.
    InitControls();
    SetTexts();
    UpdateControls();
    UpdateDialogFont();
    return true;
}

// Setting values from code raises no radio or text events here, so no handler runs. That is why
// the arrows are set to 1 apart from the count, and why OnInitDialog calls UpdateControls itself.
void InsertPagesDialog::InitControls() {
    placement_->Clear();
    placement_->Append(Text(kBeforeText));
    placement_->Append(Text(kAfterText));
    placement_->SetSelection(kBefore);
    // Three digits match the upper end of the arrows, 999. The seven digits of the page number
    // field stay within int32_t.
    blankCount_->SetMaxLength(3);
    blankCount_->ChangeValue("1");
    number_->SetMaxLength(7);
    blankPage_->SetValue(true);
    allPages_->SetValue(true);
    currentPage_->SetValue(true);
    blankSpin_->SetRange(1, 999);
    blankSpin_->SetValue(1);
}

void InsertPagesDialog::SetTexts() {
    const wxString insert = ToWxString(Localization::LoadTextCaption(kInsertText));
    SetTitle(insert);
    // FindWindow gives null for an unknown id. The groups and the label fetched this way without a
    // check are created in the constructor, so their ids must stay in step with it.
    FindWindow(kSourceGroup)->SetLabel(Text(kSourceText));
    blankPage_->SetLabel(Text(kBlankPageText));
    fromFile_->SetLabel(WithColon(kFromFileText));
    browse_->SetLabel(Text(kBrowseText));
    FindWindow(kRangeGroup)->SetLabel(Text(kRangeText));
    allPages_->SetLabel(Text(kAllPagesText));
    pageRange_->SetLabel(WithColon(kPageRangeText));
    if (auto* hint = dynamic_cast<wxStaticText*>(FindWindow(kHint))) {
        // The hint takes two lines of the field's width.
        const int width = hint->GetSize().GetWidth();
        // The width is read before this call because a static text resizes itself to a new label;
        // afterwards it would be the width of the unwrapped text.
        hint->SetLabel(Text(kRangeHint));
        hint->Wrap(width);
    }
    FindWindow(kPlaceGroup)->SetLabel(Text(kPlaceAtText));
    FindWindow(kLocationLabel)->SetLabel(WithColon(kLocationText));
    currentPage_->SetLabel(Text(kCurrentPageText));
    firstPage_->SetLabel(Text(kFirstPageText));
    lastPage_->SetLabel(Text(kLastPageText));
    pageNumber_->SetLabel(WithColon(kPageText));
    insert_->SetLabel(insert);
    cancel_->SetLabel(Text(kCancelText));
}

// Stores the same results that Accept and PrepareSource would leave, without checking them and
// without touching the controls.
void InsertPagesDialog::SetInsertion(std::shared_ptr<PDFDocument> source,
                                     std::vector<int32_t> pages, int32_t insertAfter, bool blank) {
    source_ = std::move(source);
    SetPageList(std::move(pages));
    insertAfter_ = insertAfter;
    blank_ = blank;
}

// Each run writes the dependent texts again, so a typed range or page number does not survive it:
// with a three-page source a typed "2" becomes "1-3". A typed blank count is kept while blank
// pages are chosen, and an empty one becomes "1".
void InsertPagesDialog::UpdateControls() {
    const bool blank = blankPage_->GetValue();
    blankCount_->Enable(blank);
    blankSpin_->Enable(blank);
    if (!blank)
        blankCount_->ChangeValue(wxString());
    else if (blankCount_->IsEmpty())
        blankCount_->ChangeValue("1");

    const bool fromFile = fromFile_->GetValue();
    path_->Enable(fromFile);
    browse_->Enable(fromFile);
    // The page choices depend on a loaded file and not just on the file button, since choosing
    // that button comes before browsing.
    const bool loaded = fromFile && source_ != nullptr;
    path_->ChangeValue(loaded ? ToWxString(Platform::Utf8::Decode(source_->GetFilePath().string()))
                              : Text(kChooseDocument));

    allPages_->Enable(loaded);
    pageRange_->Enable(loaded);
    const bool typed = loaded && pageRange_->GetValue();
    range_->Enable(typed);
    range_->ChangeValue(typed ? ToWxString(DefaultRangeText()) : wxString());

    const bool numbered = pageNumber_->GetValue();
    number_->Enable(numbered);
    number_->ChangeValue(numbered ? wxString("1") : wxString());

    // Blank pages need no source at this point, because PrepareSource loads the template when
    // Insert is pressed.
    insert_->Enable(blank || source_ != nullptr);
}

// Giving up the source means that a return to the file choice starts with none loaded and Insert
// disabled, until a file is chosen again.
void InsertPagesDialog::OnBlankPage() {
    blank_ = true;
    source_.reset();
    UpdateControls();
}

void InsertPagesDialog::OnFromFile() {
    blank_ = false;
    UpdateControls();
}

Common::FilterBuilder::FilterTable InsertPagesDialog::BuildFileFilter() {
    using Common::FilterBuilder;
    // The table affects just what the open dialog offers; UseFile goes by the extension of
    // whatever path comes back.
    return {{FilterBuilder::kAllSupported, Localization::LoadText(22)},
            {FilterBuilder::kPdf, Localization::LoadText(17)},
            {FilterBuilder::kWord, Localization::LoadText(18)},
            {FilterBuilder::kExcel, Localization::LoadText(19)},
            {FilterBuilder::kPowerPoint, Localization::LoadText(20)},
            {FilterBuilder::kText, Localization::LoadText(21)},
            {FilterBuilder::kBitmap, Localization::LoadText(616)},
            {FilterBuilder::kJpeg, Localization::LoadText(617)},
            {FilterBuilder::kGif, Localization::LoadText(618)},
            {FilterBuilder::kPng, Localization::LoadText(619)}};
}

void InsertPagesDialog::OnBrowse() {
    const fs::path chosen = ConvertDialog::AskFile(BuildFileFilter(), Text(kChooseDocument), this);
    // An empty path means that nothing was chosen, and the source loaded before stays.
    if (!chosen.empty())
        UseFile(chosen);
}

void InsertPagesDialog::UseFile(const fs::path& chosen) {
    const std::u16string extension = LowerExtension(chosen);
    if (extension == u".zad")
        return;
    fs::path pdf = chosen;
    if (extension != u".pdf") {
        fs::path converted;
        // A failed conversion leaves the earlier source and the controls as they were, unlike a
        // failed opening below, which replaces the source with none.
        if (!DocumentHelpers::ConvertFileToPdf(chosen, converted))
            return;
        pdf = converted;
    }
    // A null result is stored too. UpdateControls then shows the prompt in place of the path and
    // disables Insert.
    source_ = OpenSource(pdf);
    UpdateControls();
}

// Static and free of dialog state, so the caller decides what a null result does to the current
// source.
std::shared_ptr<PDFDocument> InsertPagesDialog::OpenSource(const fs::path& path) {
    if (path.empty())
        return nullptr;
    auto document = std::make_shared<PDFDocument>();
    try {
        // Loading can fail in two ways, by returning false or by throwing, and both end in no
        // source.
        if (!document->Load(path, Core::FileInfoDefaults{}))
            return nullptr;
    } catch (const std::exception&) {
        // A file that is no readable PDF is no source; the dialog says nothing of it.
        return nullptr;
    }
    // Pages taken into another document are copied out of this one: that needs its copy
    // permission, or its owner.
    DocumentPermissions permissions;
    permissions.Attach(document->GetFile().GetCryptSystem());
    // The second operand runs just when the permission is refused, so a document that allows
    // copying brings up no password prompt.
    if (!permissions.IsAllowed(PermissionKind::ConvertToDoc, false) &&
        !document->AskOwnerPassword(u""))
        return nullptr;
    return document;
}

// Leading zeros are accepted and 0 is a valid result, so the callers have to check the range
// themselves.
std::optional<int32_t> InsertPagesDialog::ReadNumber(const std::u16string& text) {
    if (text.empty())
        return std::nullopt;
    int64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Testing after each digit keeps the 64-bit value far from overflow however long the text
        // is. "2147483647" is accepted, and "2147483648" is refused at its last digit.
        if (value > INT32_MAX)
            return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::u16string InsertPagesDialog::DefaultRangeText() const {
    const int32_t count = source_ != nullptr ? source_->GetPageCount() : 0;
    const std::string number = std::to_string(count);
    // Decimal digits are ASCII, so each char can be widened to char16_t without decoding. Without
    // a source the text is "1-0".
    return u"1-" + std::u16string(number.begin(), number.end());
}

bool InsertPagesDialog::BuildPageList() {
    std::vector<int32_t> pages;
    bool readable = true;
    // The mode is taken from the enabled states that UpdateControls left, not from blank_.
    if (blankCount_->IsEnabled()) {
        // Each zero is the index of the template's page, so a count of "3" gives {0, 0, 0}. A
        // count of "0" is readable but gives an empty list, which the check at the end refuses.
        if (const std::optional<int32_t> count = ReadNumber(FromWxString(blankCount_->GetValue())))
            pages.assign(static_cast<size_t>(*count), 0);
        else
            readable = false;
    } else if (allPages_->IsEnabled() && allPages_->GetValue() && source_ != nullptr) {
        for (int32_t page = 0; page < source_->GetPageCount(); ++page)
            pages.push_back(page);
    } else if (range_->IsEnabled() && source_ != nullptr) {
        // The parser counts from 0 to its limit; the user counts pages from 1.
        PageRangeParser parser;
        // The limit itself is excluded, hence the added 1: for three pages it is 4, so "1-3"
        // passes and "2-4" does not. The order and repeats of the text are kept, and "3,1,3"
        // becomes {2, 0, 2}.
        parser.Parse(FromWxString(range_->GetValue()),
                     static_cast<uint32_t>(source_->GetPageCount()) + 1);
        for (const uint32_t page : parser.GetPages()) {
            // Page 0 lies within the parser's range but is no page to the user. Clearing the list
            // refuses the whole text instead of inserting the rest of it.
            if (page == 0) {
                pages.clear();
                break;
            }
            pages.push_back(static_cast<int32_t>(page) - 1);
        }
    }
    // The check works on a copy, so the list can still be moved afterwards. It accepts repeated
    // pages, which several blank pages need, and refuses an empty list.
    const bool valid = readable && PageRangeParser::IsValid(
                                       PageRangeParser::PageList(pages.begin(), pages.end()), true);
    // The list is stored even when it is not valid, so a caller must look at the returned flag
    // before using it.
    SetPageList(std::move(pages));
    return valid;
}

// Finds the index of the reference page first and then shifts it for "before", as the result means
// "after this index". With current index 2, "after" gives 2 and "before" gives 1; before the first
// page it is -1.
std::optional<int32_t> InsertPagesDialog::ComputePosition() const {
    int32_t position = 0;
    if (currentPage_->GetValue()) {
        position = GetCurrentPage();
    } else if (firstPage_->GetValue()) {
        position = 0;
    } else if (lastPage_->GetValue()) {
        position = GetPageCount() - 1;
    } else {
        const std::optional<int32_t> number = ReadNumber(FromWxString(number_->GetValue()));
        // The user counts from 1, so in a document of five pages "0" and "6" are both refused, as
        // is an empty field.
        if (!number || *number < 1 || *number > GetPageCount())
            return std::nullopt;
        position = *number - 1;
    }
    // A selection other than index 0 counts as "after".
    if (placement_->GetSelection() == kBefore)
        --position;
    return position;
}

// For blank pages the template is loaded anew on each call, and a failure leaves source_ null. For
// a file, the document that UseFile opened is the answer.
bool InsertPagesDialog::PrepareSource() {
    if (blankPage_->GetValue())
        source_ = OpenSource(DocumentHelpers::GetEmptyTemplatePath());
    return source_ != nullptr;
}

// The page list is checked first, so input that is wrong in both ways reports the range. A refused
// position leaves insertAfter_ unchanged, although the page list has been replaced by then.
uint32_t InsertPagesDialog::Accept() {
    if (!BuildPageList())
        return kInvalidRange;
    const std::optional<int32_t> position = ComputePosition();
    if (!position)
        return kInvalidLocation;
    insertAfter_ = *position;
    return 0;
}

void InsertPagesDialog::OnInsert() {
    if (const uint32_t refusal = Accept(); refusal != 0) {
        // With this dialog as its parent the message appears over it, and the return below leaves
        // the input in place for correction.
        Message::Show(Localization::LoadTextCaption(kInsertText), Localization::LoadText(refusal),
                      Message::kOk, Message::kIconWarning, this);
        return;
    }
    // The source comes last, so that refused input does not load the template.
    if (PrepareSource())
        EndModal(Message::kOk);
}

// The cast gives null when the id belongs to another kind of control or to none.
wxRadioButton* InsertPagesDialog::GetChoice(int id) const {
    return dynamic_cast<wxRadioButton*>(FindWindow(id));
}

// Horizontal units are quarters of the average character width and vertical ones eighths of its
// height. With characters 8 by 16 pixels, a 48 by 14 button becomes 96 by 28 pixels.
wxRect InsertPagesDialog::Units(int x, int y, int width, int height) {
    return wxRect(ConvertDialogToPixels(wxPoint(x, y)),
                  ConvertDialogToPixels(wxSize(width, height)));
}
