/*
 * Lets the user pair two documents with page ranges and settles which document objects and pages a
 * comparison will use. A single entry number runs over the open documents first and then the files
 * loaded here, and it is also the row in both combo boxes, so the lists and the boxes must grow
 * together. Picking, typing and browsing end in SelectEntry, which records the entry for the side
 * and resets its page range. The changing_ flag mutes the text handlers while the code itself
 * alters a control. OK turns the recorded entries and the page edits into a Selection, then asks
 * for owner passwords, and closes the dialog only if both steps succeed.
 */
#include "app/dialogs/compare/compare_documents_dialog.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cwctype>
#include <exception>

#include "app/dialogs/compare/tool_tip_combo.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/pdf_document.h"
#include "common/localization/localization.h"
#include "engine/base/runtime/file_helpers.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/syntax/parser/save_context.h"

namespace {

constexpr uint32_t kTitle = 5866;
constexpr uint32_t kFromOlder = 5867;
constexpr uint32_t kToNewer = 5870;
constexpr uint32_t kFirstPage = 5868;
constexpr uint32_t kLastPage = 5869;
constexpr uint32_t kBrowse = 211;
constexpr uint32_t kCancelText = 301;
// Nine digits give at most 999999999, which fits in an int32_t, so the cast in PageNumber can't
// overflow.
constexpr size_t kPageDigits = 9;

wxString Text(uint32_t id) {
    return ToWxString(Localization::LoadText(id));
}

// The edit's first nine characters as a number; empty or not a number is 0.
int32_t PageNumber(const wxTextCtrl& edit) {
    // The length is cut again here because the limit set on the edit holds for typing, not for
    // text set by code.
    const wxString text = edit.GetValue().Left(kPageDigits);
    long value = 0;
    // A result of 0 serves as "no page given": OnPageEdit raises it to 1 unless the edit is empty,
    // and ResolveSelection replaces it with the first or last page.
    if (text.empty() || !text.ToLong(&value) || value < 0)
        return 0;
    return static_cast<int32_t>(value);
}

// The result keeps its leading dot, so ".ZAD" becomes ".zad" and a path without an extension gives
// an empty string.
std::u16string LowerExtension(const std::filesystem::path& path) {
    std::u16string extension = path.extension().u16string();
    for (char16_t& c : extension)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return extension;
}

}  // namespace

// Just the pointers of the open documents are kept, so those documents must outlive the dialog.
// The controls are created before the boxes are filled, because SelectEntry writes to the box and
// to both page edits.
CompareDocumentsDialog::CompareDocumentsDialog(std::vector<PDFDocument*> openDocuments,
                                               std::u16string authorName,
                                               std::u16string applicationName, wxWindow* parent)
    : SkinDialog(parent, kTemplateId, Text(kTitle)),
      openDocuments_(std::move(openDocuments)),
      authorName_(std::move(authorName)),
      applicationName_(std::move(applicationName)) {
    // The template in dialog units: 420 x 94, a group per side.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    const std::array<int, 2> groupIds{5860, 5861};
    const std::array<uint32_t, 2> groupTexts{kFromOlder, kToNewer};
    const std::array<int, 2> boxIds{kOlderBoxId, kNewerBoxId};
    const std::array<int, 2> browseIds{kOlderBrowseId, kNewerBrowseId};
    const std::array<int, 2> firstIds{kOlderFirstId, kNewerFirstId};
    const std::array<int, 2> lastIds{kOlderLastId, kNewerLastId};
    const std::array<int, 2> firstLabelIds{5862, 5863};
    const std::array<int, 2> lastLabelIds{5864, 5865};
    // The edits take clones of this validator, so a local is enough. It filters typed characters,
    // not text set by code, which is why PageNumber still copes with text that is no number.
    wxTextValidator digits(wxFILTER_DIGITS);
    for (int side = 0; side < 2; ++side) {
        // The second group is the first one moved right by 209 units: the frames span 7 to 207 and
        // 216 to 416 of the 420 units.
        const int left = side == kOlder ? 0 : 209;
        new wxStaticBox(this, groupIds[side], Text(groupTexts[side]), at(left + 7, 4),
                        size(200, 66));
        boxes_[side] = new ToolTipCombo(this, boxIds[side], at(left + 19, 17), size(138, 12));
        browse_[side] =
            new wxButton(this, browseIds[side], Text(kBrowse), at(left + 160, 16), size(42, 14));
        new wxStaticText(this, firstLabelIds[side], Text(kFirstPage), at(left + 19, 37),
                         size(60, 8));
        firstEdits_[side] = new wxTextCtrl(this, firstIds[side], wxEmptyString, at(left + 82, 35),
                                           size(40, 12), 0, digits);
        new wxStaticText(this, lastLabelIds[side], Text(kLastPage), at(left + 19, 53), size(60, 8));
        lastEdits_[side] = new wxTextCtrl(this, lastIds[side], wxEmptyString, at(left + 82, 51),
                                          size(40, 12), 0, digits);
        // The lambdas capture side and edit by value, since both loop variables are gone when the
        // events arrive.
        for (wxTextCtrl* edit : {firstEdits_[side], lastEdits_[side]}) {
            edit->SetMaxLength(kPageDigits);
            edit->Bind(wxEVT_TEXT, [this, side, edit](wxCommandEvent&) {
                OnPageEdit(static_cast<Side>(side), edit);
            });
        }
        boxes_[side]->Bind(wxEVT_COMBOBOX, [this, side](wxCommandEvent&) {
            OnBoxSelected(static_cast<Side>(side));
        });
        // This event also comes for text that the dialog sets itself, which OnBoxText tells apart
        // by changing_.
        boxes_[side]->Bind(wxEVT_TEXT,
                           [this, side](wxCommandEvent&) { OnBoxText(static_cast<Side>(side)); });
        browse_[side]->Bind(wxEVT_BUTTON,
                            [this, side](wxCommandEvent&) { OnBrowse(static_cast<Side>(side)); });
    }
    ok_ = new wxButton(this, wxID_OK, "OK", at(309, 75), size(50, 14));
    ok_->SetDefault();
    new wxButton(this, wxID_CANCEL, Text(kCancelText), at(363, 75), size(50, 14));
    // The handler doesn't skip the event, so the click isn't passed on to the dialog's standard OK
    // handling. The dialog stays open unless OnOk itself calls EndModal.
    ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
    SetClientSize(size(420, 94));

    // The entries, the same in both boxes: the open documents, then what the dialog opens.
    changing_ = true;
    // Both boxes get the same text at the same row, because SelectEntry uses the entry number
    // directly as the row to select.
    for (int i = 0; i < EntryCount(); ++i) {
        for (ToolTipCombo* box : boxes_)
            box->Append(ToWxString(EntryText(i)));
    }
    changing_ = false;
    // With no open document both sides stay at -1. With one, the newer side stays at -1 and OK
    // refuses until a second document is chosen.
    if (!openDocuments_.empty())
        SelectEntry(kOlder, 0);
    if (openDocuments_.size() > 1)
        SelectEntry(kNewer, 1);
    CentreOnParent();
}

CompareDocumentsDialog::~CompareDocumentsDialog() = default;

bool CompareDocumentsDialog::OnInitDialog() {
    if (!SkinDialog::OnInitDialog())
        return false;
    SetTitle(Text(kTitle));
    UpdateDialogFont();
    return true;
}

int CompareDocumentsDialog::EntryCount() const {
    return static_cast<int>(openDocuments_.size() + opened_.size());
}

// Entry numbers are checked here, so callers may pass the -1 of a side without a document and get
// null. With two open documents, entry 2 is opened_[0].
PDFDocument* CompareDocumentsDialog::EntryDocument(int entry) const {
    if (entry < 0 || entry >= EntryCount())
        return nullptr;
    const auto at = static_cast<size_t>(entry);
    return at < openDocuments_.size() ? openDocuments_[at]
                                      : opened_[at - openDocuments_.size()].get();
}

std::u16string CompareDocumentsDialog::EntryText(int entry) const {
    const PDFDocument* document = EntryDocument(entry);
    if (document == nullptr)
        return {};
    // An opened file by its path; an open document by its path, or its title when it has none.
    if (static_cast<size_t>(entry) >= openDocuments_.size())
        return openedPaths_[static_cast<size_t>(entry) - openDocuments_.size()].u16string();
    // A document that was never given a path would otherwise show as an empty row.
    if (document->GetPathName().empty())
        return document->GetTitle();
    return document->GetPathName().u16string();
}

// A number that names no entry leaves the side as it was. Otherwise the page range goes back to
// the whole document, so page numbers must be entered after the entry is selected, not before.
void CompareDocumentsDialog::SelectEntry(Side side, int entry) {
    PDFDocument* document = EntryDocument(entry);
    if (document == nullptr)
        return;
    selected_[side] = entry;
    changing_ = true;
    boxes_[side]->SetSelection(entry);
    firstEdits_[side]->ChangeValue("1");
    lastEdits_[side]->ChangeValue(wxString::Format("%d", document->GetPageCount()));
    // The flag is a plain bool, not a counter: this call clears it even if the caller had set it,
    // so callers that need it afterwards must set it again.
    changing_ = false;
}

// The page edits belong to one side, but OK is shared, so its state follows the side handled last.
// ResolveSelection therefore checks both sides itself.
void CompareDocumentsDialog::EnableSide(Side side, bool enable) {
    ok_->Enable(enable);
    firstEdits_[side]->Enable(enable);
    lastEdits_[side]->Enable(enable);
}

void CompareDocumentsDialog::OnBoxSelected(Side side) {
    const int entry = boxes_[side]->GetSelection();
    if (entry == wxNOT_FOUND)
        return;
    EnableSide(side, true);
    SelectEntry(side, entry);
}

// Runs on each change of the text, so a typed path is looked up after every character. Until the
// text names an entry or an existing file, the side has no document and its edits are disabled.
void CompareDocumentsDialog::OnBoxText(Side side) {
    // Selecting an entry changes the box's text. Without this check that change would come back
    // here and start the lookup again in the middle of SelectEntry.
    if (changing_)
        return;
    const std::u16string text = FromWxString(boxes_[side]->GetValue());
    // An open document's text, then a path the dialog opened, exactly as shown.
    for (int i = 0; i < EntryCount(); ++i) {
        // The listed entries are tried before the disk, so typing the path of a file that is
        // already listed selects it rather than loading it a second time.
        if (EntryText(i) == text) {
            SelectEntry(side, i);
            EnableSide(side, true);
            return;
        }
    }
    // The typed text names no entry: the side has no document until a file of that name loads.
    selected_[side] = -1;
    const std::filesystem::path path(text);
    if (!text.empty() && Core::FileExists(path)) {
        // A file that exists but doesn't load leaves the side at -1, and OK then answers with
        // kSelectTwo.
        OpenFile(side, path);
        EnableSide(side, true);
        return;
    }
    EnableSide(side, false);
}

// Both ways of failing, a false result and a standard exception, end as null, so callers test one
// thing. The half-loaded document is freed on the way out.
std::unique_ptr<PDFDocument> CompareDocumentsDialog::Load(const std::filesystem::path& path) const {
    auto document = std::make_unique<PDFDocument>();
    try {
        // An encrypted file asks for its open password as every load does.
        if (document->Load(path, Core::FileInfoDefaults{authorName_, applicationName_, u""}))
            return document;
    } catch (const std::exception&) {
        // A file that is no PDF fails its load.
    }
    return nullptr;
}

bool CompareDocumentsDialog::OpenFile(Side side, const std::filesystem::path& path) {
    // Loading comes before any change, so a failure leaves the lists, the boxes and the selection
    // untouched.
    std::unique_ptr<PDFDocument> document = Load(path);
    if (!document)
        return false;
    // The document and its path are added together, because EntryText finds the path by the
    // document's index.
    opened_.push_back(std::move(document));
    openedPaths_.push_back(path);
    changing_ = true;
    for (ToolTipCombo* box : boxes_)
        box->Append(ToWxString(path.u16string()));
    changing_ = false;
    // The new file is the last entry: with two open documents and a first opened file, the count
    // is 3 and entry 2 is selected.
    SelectEntry(side, EntryCount() - 1);
    return true;
}

void CompareDocumentsDialog::OnBrowse(Side side) {
    wxFileDialog dialog(this, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                        "Portable Document Format|*.pdf;",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const std::filesystem::path path(FromWxString(dialog.GetPath()));
    // The extension is compared in lower case, so ".ZAD" is turned away too. Returning here leaves
    // the side as it was.
    if (!Core::FileExists(path) || LowerExtension(path) == u".zad")
        return;
    EnableSide(side, true);
    for (int i = 0; i < EntryCount(); ++i) {
        if (EntryText(i) == path.u16string()) {
            SelectEntry(side, i);
            return;
        }
    }
    // Unlike in OnBoxText, the old selection isn't cleared first, so a file that fails to load
    // leaves the side with the document it had.
    OpenFile(side, path);
}

// Corrects the number while it is typed. In a document of ten pages "99" becomes "10" and "0"
// becomes "1", but an empty edit is left alone so that the user can clear it and type anew.
void CompareDocumentsDialog::OnPageEdit(Side side, wxTextCtrl* edit) {
    if (changing_ || boxes_[side]->GetSelection() == wxNOT_FOUND)
        return;
    const PDFDocument* document = EntryDocument(selected_[side]);
    if (document == nullptr)
        return;
    const int32_t value = PageNumber(*edit);
    changing_ = true;
    if (value < 1 && !edit->GetValue().empty())
        edit->ChangeValue("1");
    else if (value > document->GetPageCount())
        edit->ChangeValue(wxString::Format("%d", document->GetPageCount()));
    changing_ = false;
}

// Null, files opened by the dialog and unmodified documents are returned directly. Each call for a
// modified document writes and loads a new copy, and earlier copies stay in copies_ until the
// dialog is destroyed.
PDFDocument* CompareDocumentsDialog::UsableDocument(int entry) {
    PDFDocument* document = EntryDocument(entry);
    if (document == nullptr || static_cast<size_t>(entry) >= openDocuments_.size() ||
        !document->IsModified())
        return document;
    // The current, unsaved state through a copy; when that fails, the document itself.
    const std::filesystem::path copy = Core::PDFCore::MakeTempFilePath(u"pdf");
    SaveContext context;
    const Core::FileInfoDefaults info{authorName_, applicationName_, u""};
    try {
        if (document->SaveCopy(copy, false, false, context, info) != Core::kSaved)
            return document;
    } catch (const std::exception&) {
        return document;
    }
    std::unique_ptr<PDFDocument> opened = Load(copy);
    if (!opened)
        return document;
    // The copy lies under a temporary name, so it takes over the title of the document it stands
    // for.
    opened->SetTitle(document->GetTitle());
    copies_.push_back(std::move(opened));
    // The vector holds owning pointers, so an address handed out for the older side stays valid
    // when the copy for the newer side is added.
    return copies_.back().get();
}

uint32_t CompareDocumentsDialog::ResolveSelection() {
    if (selected_[kOlder] < 0 || selected_[kNewer] < 0)
        return kSelectTwo;
    // Filled locally and stored in selection_ at the very end, so a refusal leaves the previous
    // selection unchanged.
    Selection chosen;
    chosen.older = UsableDocument(selected_[kOlder]);
    // The same entry on both sides is one document, also when it is compared through a copy.
    chosen.newer =
        selected_[kNewer] == selected_[kOlder] ? chosen.older : UsableDocument(selected_[kNewer]);
    if (chosen.older == nullptr || chosen.newer == nullptr)
        return kSelectTwo;
    // An empty or zero first page means page 1 and an empty or zero last page means the page
    // count: in ten pages "6" and "0" give 6 to 10. The ends aren't put in order, so "5" and "3"
    // stay 5 to 3.
    const auto pages = [](PDFDocument* document, const wxTextCtrl& first, const wxTextCtrl& last,
                          int32_t& from, int32_t& to) {
        from = PageNumber(first);
        to = PageNumber(last);
        if (from == 0)
            from = 1;
        if (to == 0)
            to = document->GetPageCount();
    };
    // Since a range may run backwards, the check below takes its smaller end as the beginning: 5
    // to 3 and 3 to 9 both begin at 3 and are refused, while 1 to 5 and 6 to 10 pass.
    pages(chosen.older, *firstEdits_[kOlder], *lastEdits_[kOlder], chosen.olderFirst,
          chosen.olderLast);
    pages(chosen.newer, *firstEdits_[kNewer], *lastEdits_[kNewer], chosen.newerFirst,
          chosen.newerLast);
    // One document against itself only over ranges that begin apart.
    if (chosen.older == chosen.newer && std::min(chosen.olderFirst, chosen.olderLast) ==
                                            std::min(chosen.newerFirst, chosen.newerLast))
        return kSelectDifferent;
    selection_ = chosen;
    return 0;
}

void CompareDocumentsDialog::OnOk() {
    const uint32_t refusal = ResolveSelection();
    if (refusal != 0) {
        Message::Show(u"Vorla PDF", Localization::LoadText(refusal), Message::kOk,
                      Message::kIconWarning, this);
        return;
    }
    // The newer document isn't asked about when the older one's prompt fails. Returning keeps the
    // dialog open for another try, with selection_ already filled, so callers should read it only
    // after OK.
    if (!selection_.older->AskOwnerPassword(u"") || !selection_.newer->AskOwnerPassword(u""))
        return;
    EndModal(Message::kOk);
}
