#include "app/dialogs/command_dialogs/combine_files_dialog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <cwctype>
#include <system_error>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/unset_questions.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/progress_dialog/text_progress_ctrl.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/document/model/document_helpers.h"
#include "app/document/model/pdf_document.h"
#include "common/filter_builder/filter_builder.h"
#include "common/localization/localization.h"
#include "common/office/office_detection.h"
#include "common/sync/wait_result.h"
#include "common/system/system_helpers.h"
#include "engine/document/structure/file_info.h"
#include "engine/syntax/parser/save_context.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kProgramTitle[] = u"Vorla PDF";
constexpr uint32_t kCombineCommand = 2374;
constexpr uint32_t kChooseText = 1051;
constexpr uint32_t kArrangeText = 1052;
constexpr uint32_t kAddOpenedText = 1055;
constexpr uint32_t kCompleteText = 1058;
constexpr uint32_t kContinueText = 1061;
constexpr uint32_t kFailedText = 1062;
constexpr uint32_t kCouldNotAddText = 1063;
constexpr uint32_t kAttachmentsText = 1064;
constexpr uint32_t kNoSupportedFilesText = 1073;
constexpr uint32_t kAddFilesText = 6278;
constexpr uint32_t kAddFolderText = 6279;
constexpr uint32_t kLoadingText = 6282;
constexpr uint32_t kCombiningText = 6283;
constexpr uint32_t kStopText = 224;
constexpr uint32_t kCancelText = 301;
constexpr uint32_t kFileNameColumn = 14;
constexpr uint32_t kRangeColumn = 40;
constexpr uint32_t kSizeColumn = 15;
constexpr uint32_t kInvalidRangeText = 60418;

std::u16string Text(uint32_t id) {
    return Localization::LoadText(id);
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    Platform::Utf8::Encode(text, out);
    return out;
}

fs::path PathOf(const std::u16string& path) {
    return fs::path(Narrow(path));
}

std::u16string LowerExtension(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    const size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return {};
    std::u16string extension = path.substr(dot);
    for (char16_t& unit : extension)
        unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    return extension;
}

bool IsZad(const PDFDocument& document) {
    return document.zadDocument ||
           LowerExtension(Platform::Utf8::Decode(document.GetPathName().string())) == u".zad";
}

// A document loaded by the dialog's workers: its open password is asked on the GUI thread.
class ListedDocument final : public PDFDocument {
public:
    using OnGui = std::function<bool(const std::function<bool()>& ask)>;
    explicit ListedDocument(OnGui onGui) : onGui_(std::move(onGui)) {}
    bool RequestPassword() override {
        return onGui_([this] { return Authenticate(); });
    }

private:
    OnGui onGui_;
};

CombineFilesDialog::Questions RealQuestions() {
    CombineFilesDialog::Questions questions;
    questions.files = &ConvertDialog::AskFiles;
    questions.folder = [](wxWindow* owner) -> std::u16string {
        wxDirDialog dialog(owner, wxString(), wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return {};
        return Platform::Utf8::Decode(dialog.GetPath().utf8_string());
    };
    questions.message = [](const std::u16string& caption, const std::u16string& text,
                           const Message::ButtonList& buttons, int icon, wxWindow* owner) {
        return Message::Show(caption, text, buttons, icon, owner);
    };
    return questions;
}

// The answer of a question on the GUI thread to a waiting worker.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable answered;
    bool started = false;
    bool done = false;
    bool abandoned = false;
    int answer = 0;
};

}  // namespace

class CombineFilesDialog::Worker final : public Thread {
public:
    explicit Worker(std::function<void()> body) : body_(std::move(body)) {}
    ~Worker() override { Wait(); }

protected:
    uint32_t Run() override {
        body_();
        return 0;
    }

private:
    std::function<void()> body_;
};

CombineFilesDialog::CombineFilesDialog(wxWindow* parent)
    : ConvertDialog(kTemplateId, parent), questions_(RealQuestions()) {
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    firstCaption_->SetSize(wxRect(at(6, 7), size(321, 8)));
    addFiles_->SetSize(wxRect(at(9, 24), size(94, 43)));
    addFolder_->SetSize(wxRect(at(103, 24), size(94, 43)));
    addOpened_ = MakeImageButton(this, kAddOpenedId, wxART_COPY, wxString());
    addOpened_->SetSize(wxRect(at(197, 24), size(118, 43)));
    secondCaption_->SetSize(wxRect(at(6, 74), size(321, 8)));
    moveUp_->SetSize(wxRect(at(6, 86), size(19, 18)));
    moveDown_->SetSize(wxRect(at(6, 106), size(19, 18)));
    remove_->SetSize(wxRect(at(6, 125), size(19, 18)));
    removeAll_->SetSize(wxRect(at(6, 144), size(19, 18)));
    list_->SetSize(wxRect(at(25, 86), size(302, 144)));
    attachments_ = new wxCheckBox(this, kAttachmentsId, wxString(), at(25, 237), size(302, 10));
    progress_ = new CTextProgressCtrl(this, kProgressId, at(25, 253), size(109, 14));
    progress_->Hide();
    start_->SetSize(wxRect(at(138, 253), size(60, 14)));
    stop_ = new wxButton(this, kStopId, wxString(), at(202, 253), size(60, 14));
    cancel_->SetSize(wxRect(at(266, 253), size(60, 14)));
    SetClientSize(size(334, 274));
    // Enter and Esc do not end the dialog; only Cancel and the close box do.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    addOpened_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddOpenedFiles(); });
    stop_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); });
    list_->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                [this](wxDataViewEvent&) { UpdateMoveButtons(); });
    list_->Bind(wxEVT_DATAVIEW_COLUMN_HEADER_CLICK, [this](wxDataViewEvent& event) {
        if (event.GetColumn() == 0)
            SortByName();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, [this](wxDataViewEvent& event) {
        const int row = list_->ItemToRow(event.GetItem());
        // Only the ranges of documents are edited.
        if (row < 0 || static_cast<size_t>(row) >= records_.size() ||
            records_[static_cast<size_t>(row)]->GetRange() == nullptr)
            event.Veto();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, [this](wxDataViewEvent& event) {
        const int row = list_->ItemToRow(event.GetItem());
        if (validating_ || event.GetColumn() != 1 || row < 0)
            return;
        const std::u16string text = FromWxString(list_->GetTextValue(row, 1));
        // The check's message is not shown inside the list's own edit handling.
        CallAfter([this, row, text] { ValidateRangeEdit(static_cast<size_t>(row), text); });
    });
    // Rows are reordered by dragging them inside the list.
    const wxDataFormat format("CombineDialog");
    list_->EnableDragSource(format);
    list_->EnableDropTarget(format);
    list_->Bind(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, [this, format](wxDataViewEvent& event) {
        const int row = list_->ItemToRow(event.GetItem());
        if (row < 0 || IsCombining()) {
            event.Veto();
            return;
        }
        auto* data = new wxCustomDataObject(format);
        data->SetData(sizeof row, &row);
        event.SetDataObject(data);
        event.SetDragFlags(wxDrag_DefaultMove);
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, [format](wxDataViewEvent& event) {
        if (event.GetDataFormat() != format)
            event.Veto();
    });
    list_->Bind(wxEVT_DATAVIEW_ITEM_DROP, [this](wxDataViewEvent& event) {
        int from = -1;
        if (event.GetDataSize() != sizeof from)
            return;
        std::memcpy(&from, event.GetDataBuffer(), sizeof from);
        int to = list_->ItemToRow(event.GetItem());
        if (to < 0)
            to = static_cast<int>(records_.size()) - 1;
        if (from >= 0)
            MoveRecord(static_cast<size_t>(from), static_cast<size_t>(to));
    });

    converter_ = [](const fs::path& source, const fs::path& target) {
        fs::path made;
        if (!DocumentHelpers::ConvertFileToPdf(source, made))
            return false;
        std::error_code error;
        fs::rename(made, target, error);
        if (error) {
            fs::copy_file(made, target, fs::copy_options::overwrite_existing, error);
            fs::remove(made);
        }
        return !error;
    };
}

CombineFilesDialog::~CombineFilesDialog() {
    *alive_ = false;
    abandoned_ = true;
    cancelEvent_.Set();
    stopEvent_.Set();
    {
        std::lock_guard lock(outputMutex_);
        if (saveContext_)
            saveContext_->Cancel();
        outputPath_.clear();
    }
    // The workers read this dialog: they end before it goes.
    loader_.reset();
    combiner_.reset();
    std::lock_guard lock(outputMutex_);
    saveContext_.reset();
}

void CombineFilesDialog::SetQuestions(Questions questions) {
    const Questions real = RealQuestions();
    questions_ = std::move(questions);
    FillUnsetQuestions(questions_, real, &Questions::files, &Questions::folder,
                       &Questions::message);
}

int CombineFilesDialog::ShowModal() {
    const int result = ConvertDialog::ShowModal();
    const std::u16string output = GetOutputPath();
    if (!output.empty() && openResult_)
        openResult_(PathOf(output));
    return result;
}

bool CombineFilesDialog::OnInitDialog() {
    if (initialised_)
        return SkinDialog::OnInitDialog();
    if (!ConvertDialog::OnInitDialog())
        return false;
    initialised_ = true;
    SetTitle(ToWxString(Localization::LoadTextCaption(kCombineCommand)));
    firstCaption_->SetLabel(ToWxString(Text(kChooseText)));
    addFiles_->SetLabel(ToWxString(Text(kAddFilesText)));
    addFolder_->SetLabel(ToWxString(Text(kAddFolderText)));
    addOpened_->SetLabel(ToWxString(Text(kAddOpenedText)));
    secondCaption_->SetLabel(ToWxString(Text(kArrangeText)));
    for (UnborderButton* button : {addFiles_, addFolder_, addOpened_})
        button->SetButtonStyle(UnborderButton::kStyleTwoRows | UnborderButton::kStyleShowFocus);

    // The list's three columns: the name with its icon, the range (edited) and the size.
    list_->ClearColumns();
    const int width = list_->GetClientSize().GetWidth();
    auto* name =
        new wxDataViewColumn(ToWxString(Text(kFileNameColumn)), new wxDataViewIconTextRenderer(), 0,
                             width * 90 / 140, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    list_->AppendColumn(name, "wxDataViewIconText");
    list_->AppendRangeColumn(ToWxString(Text(kRangeColumn)), width * 30 / 140);
    list_->AppendTextColumn(ToWxString(Text(kSizeColumn)), wxDATAVIEW_CELL_INERT, width * 20 / 140,
                            wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);

    attachments_->SetLabel(ToWxString(Text(kAttachmentsText)));
    attachments_->SetValue(false);
    progress_->SetRange(0, 100);
    start_->SetLabel(ToWxString(Localization::LoadTextCaption(kCombineCommand)));
    stop_->SetLabel(ToWxString(Text(kStopText)));
    cancel_->SetLabel(ToWxString(Text(kCancelText)));
    UpdateDialogFont();
    Redisplay();
    UpdateControls();
    return true;
}

bool CombineFilesDialog::IsSupportedFile(const std::u16string& path,
                                         const std::function<bool(int, int)>& installed) {
    const std::u16string extension = LowerExtension(path);
    static const std::u16string kAlways[] = {u".pdf", u".txt", u".jpg", u".jpeg",
                                             u".bmp", u".gif", u".png"};
    if (std::find(std::begin(kAlways), std::end(kAlways), extension) != std::end(kAlways))
        return true;
    struct Office {
        const char16_t* extension;
        int application;
        int firstGeneration;
    };
    static const Office kOffice[] = {
        {u".doc", OfficeDetection::Word, OfficeDetection::Office2003},
        {u".docx", OfficeDetection::Word, OfficeDetection::Office2007},
        {u".xls", OfficeDetection::Excel, OfficeDetection::Office2003},
        {u".xlsx", OfficeDetection::Excel, OfficeDetection::Office2007},
        {u".ppt", OfficeDetection::PowerPoint, OfficeDetection::Office2003},
        {u".pptx", OfficeDetection::PowerPoint, OfficeDetection::Office2007},
    };
    for (const Office& office : kOffice) {
        if (extension != office.extension)
            continue;
        for (int generation = office.firstGeneration; generation <= OfficeDetection::Office2010;
             ++generation)
            if (installed(office.application, generation))
                return true;
        return false;
    }
    return false;
}

bool CombineFilesDialog::IsSupportedFile(const std::u16string& path) {
    return IsSupportedFile(path, [](int application, int generation) {
        return OfficeDetection::IsApplicationInstalled(application, generation);
    });
}

std::u16string CombineFilesDialog::BuildFilter() {
    using Builder = Common::FilterBuilder;
    const Builder::FilterTable table = {
        {Builder::kAllSupported, Text(22)}, {Builder::kPdf, Text(17)},
        {Builder::kWord, Text(18)},         {Builder::kExcel, Text(19)},
        {Builder::kPowerPoint, Text(20)},   {Builder::kPng, Text(619)},
        {Builder::kJpeg, Text(617)},        {Builder::kGif, Text(618)},
        {Builder::kBitmap, Text(616)},      {Builder::kText, Text(21)}};
    return Builder::BuildFilterString(table, false);
}

void CombineFilesDialog::UpdateControls() {
    const bool busy = IsBusy();
    const size_t count = records_.size();
    bool anyOpen = false;
    if (openDocuments_)
        for (PDFDocument* document : openDocuments_())
            anyOpen = anyOpen || (document != nullptr && !IsZad(*document));
    addFiles_->Enable(!busy);
    addFolder_->Enable(!busy);
    addOpened_->Enable(!busy && anyOpen);
    moveUp_->Enable(!busy && count > 1);
    moveDown_->Enable(!busy && count > 1);
    remove_->Enable(!busy && count >= 1);
    removeAll_->Enable(!busy && count >= 1);
    attachments_->Enable(!busy && count >= 1);
    start_->Enable(!busy && count >= 1);
    stop_->Enable(busy);
    list_->Enable(!IsCombining());
    progress_->Show(busy);
    if (IsLoading()) {
        progress_->SetText(ToWxString(Text(kLoadingText)));
    } else if (IsCombining()) {
        progress_->SetText(ToWxString(Text(kCombiningText)));
    } else {
        progress_->SetText(wxString());
        progress_->SetPos(0);
    }
    Refresh();
    Update();
}

void CombineFilesDialog::UpdateMoveButtons() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty())
        return;
    const int row = selected.front();
    const int count = static_cast<int>(records_.size());
    if (row == 0) {
        moveUp_->Enable(false);
        if (count > 1)
            moveDown_->Enable(true);
    } else if (row + 1 == count && count > 1) {
        moveDown_->Enable(false);
        moveUp_->Enable(true);
    } else {
        moveUp_->Enable(true);
        moveDown_->Enable(true);
    }
}

void CombineFilesDialog::Redisplay() {
    // Before the dialog's first showing the list has no columns yet.
    if (list_->GetColumnCount() != 3)
        return;
    const std::vector<int> selected = GetSelectedRows();
    list_->DeleteAllItems();
    for (const std::unique_ptr<FileListRecord>& record : records_) {
        const FileListItemFileName& name = record->GetName();
        const wxBitmap icon = wxArtProvider::GetBitmap(wxString::FromUTF8(name.GetIconName()),
                                                       wxART_OTHER, wxSize(16, 16));
        wxIcon picture;
        if (icon.IsOk())
            picture.CopyFromBitmap(icon);
        wxVector<wxVariant> values;
        wxVariant cell;
        cell << wxDataViewIconText(ToWxString(name.GetValue()), picture);
        values.push_back(cell);
        values.push_back(wxVariant(ToWxString(record->GetRangeText())));
        values.push_back(wxVariant(ToWxString(record->GetSizeText())));
        list_->AppendItem(values);
    }
    SelectRows(selected);
}

void CombineFilesDialog::AppendRecord(std::unique_ptr<FileListRecord> record) {
    if (record == nullptr)
        return;
    records_.push_back(std::move(record));
    Redisplay();
}

std::unique_ptr<FileListRecord> CombineFilesDialog::MakePathRecord(const fs::path& path) {
    auto record = std::make_unique<PathRecord>(path);
    const std::u16string text = Platform::Utf8::Decode(path.string());
    record->SetName(std::make_unique<FileListItemFileName>(text));
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    record->SetSizeText(FileListRecord::FormatSize(error ? 0 : size));
    return record;
}

std::unique_ptr<FileListRecord> CombineFilesDialog::MakeOpenDocumentRecord(PDFDocument* document,
                                                                           bool nameFromTitle) {
    auto record = std::make_unique<OpenDocumentRecord>(document);
    FillDocumentRecord(*record, *document, nameFromTitle);
    return record;
}

std::unique_ptr<FileListRecord> CombineFilesDialog::MakeLoadedDocumentRecord(
    std::shared_ptr<PDFDocument> document) {
    PDFDocument& shown = *document;
    auto record = std::make_unique<LoadedDocumentRecord>(std::move(document));
    FillDocumentRecord(*record, shown, false);
    return record;
}

void CombineFilesDialog::FillDocumentRecord(FileListRecord& record, PDFDocument& document,
                                            bool nameFromTitle) {
    std::u16string name;
    if (nameFromTitle && !document.GetTitle().empty()) {
        // A document made from another file shows as the PDF it becomes.
        fs::path titled = PathOf(document.GetTitle());
        titled.replace_extension(".pdf");
        name = Platform::Utf8::Decode(titled.string());
    } else {
        name = Platform::Utf8::Decode(document.GetFilePath().string());
    }
    record.SetName(std::make_unique<FileListItemFileName>(name));
    record.SetRange(std::make_unique<FileListItemRange>(
        Core::DocumentCombiner::DefaultPageRange(document.GetPageCount()), this));
    std::error_code error;
    const uintmax_t size = fs::file_size(document.GetFilePath(), error);
    record.SetSizeText(FileListRecord::FormatSize(error ? 0 : size));
}

bool CombineFilesDialog::ValidateRangeEdit(size_t row, const std::u16string& text) {
    if (row >= records_.size())
        return false;
    FileListItemRange* range = records_[row]->GetRange();
    if (range == nullptr)
        return false;
    const bool kept =
        range->ValidateEdit(text, records_[row]->GetDocument(), [this](wxWindow* owner) {
            questions_.message(kProgramTitle, Text(kInvalidRangeText),
                               Message::ButtonList(Message::kOk), Message::kIconError, owner);
        });
    if (!kept && row < static_cast<size_t>(list_->GetItemCount())) {
        validating_ = true;
        list_->SetTextValue(ToWxString(range->GetValue()), static_cast<unsigned>(row), 1);
        validating_ = false;
    }
    return kept;
}

void CombineFilesDialog::OnAddFiles() {
    if (IsBusy())
        return;
    const wxString wildcard = ToWildcard(BuildFilter());
    std::vector<std::u16string> kept;
    for (const std::u16string& path : questions_.files(wildcard, GetParent()))
        if (IsSupportedFile(path))
            kept.push_back(path);
    if (!kept.empty())
        StartLoading(std::move(kept));
}

void CombineFilesDialog::OnAddFolder() {
    if (IsBusy())
        return;
    const std::u16string folder = questions_.folder(this);
    if (folder.empty())
        return;
    std::vector<std::u16string> files;
    CollectFiles(folder, files, [](const std::u16string& path) { return IsSupportedFile(path); });
    if (files.empty()) {
        questions_.message(kProgramTitle, Text(kNoSupportedFilesText),
                           Message::ButtonList(Message::kOk), Message::kIconInformation, this);
        return;
    }
    StartLoading(std::move(files));
}

void CombineFilesDialog::OnAddOpenedFiles() {
    if (IsBusy() || !openDocuments_)
        return;
    for (PDFDocument* document : openDocuments_()) {
        if (document == nullptr || IsZad(*document))
            continue;
        AppendRecord(MakeOpenDocumentRecord(document, document->GetPathName().empty()));
    }
    UpdateControls();
}

void CombineFilesDialog::MoveRecord(size_t from, size_t to) {
    if (from >= records_.size() || to >= records_.size() || from == to)
        return;
    std::unique_ptr<FileListRecord> moved = std::move(records_[from]);
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(from));
    records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    Redisplay();
    SelectRows({static_cast<int>(to)});
    UpdateMoveButtons();
}

void CombineFilesDialog::SortByName() {
    if (IsBusy())
        return;
    const bool ascending = sortAscending_;
    std::stable_sort(records_.begin(), records_.end(),
                     [ascending](const std::unique_ptr<FileListRecord>& a,
                                 const std::unique_ptr<FileListRecord>& b) {
                         return ascending ? a->GetName().GetValue() < b->GetName().GetValue()
                                          : b->GetName().GetValue() < a->GetName().GetValue();
                     });
    sortAscending_ = !sortAscending_;
    list_->UnselectAll();
    Redisplay();
}

void CombineFilesDialog::OnMoveUp() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty() || IsBusy())
        return;
    std::vector<int> moved;
    for (const int row : selected) {
        if (row == 0)
            return;
        std::swap(records_[static_cast<size_t>(row)], records_[static_cast<size_t>(row - 1)]);
        moved.push_back(row - 1);
    }
    Redisplay();
    SelectRows(moved);
    UpdateMoveButtons();
}

void CombineFilesDialog::OnMoveDown() {
    const std::vector<int> selected = GetSelectedRows();
    if (selected.empty() || IsBusy())
        return;
    std::vector<int> moved;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        if (*it + 1 >= static_cast<int>(records_.size()))
            return;
        std::swap(records_[static_cast<size_t>(*it)], records_[static_cast<size_t>(*it + 1)]);
        moved.push_back(*it + 1);
    }
    Redisplay();
    SelectRows(moved);
    UpdateMoveButtons();
}

void CombineFilesDialog::OnRemove() {
    if (IsBusy())
        return;
    const std::vector<int> selected = GetSelectedRows();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        records_.erase(records_.begin() + *it);
    list_->UnselectAll();
    Redisplay();
    UpdateControls();
}

void CombineFilesDialog::OnRemoveAll() {
    if (IsBusy())
        return;
    records_.clear();
    Redisplay();
    UpdateControls();
}

void CombineFilesDialog::OnStop() {
    stopEvent_.Set();
    std::lock_guard lock(outputMutex_);
    if (saveContext_)
        saveContext_->Cancel();
}

void CombineFilesDialog::OnCancelButton() {
    if (!IsBusy()) {
        if (IsModal())
            EndModal(0);
        else
            Hide();
        return;
    }
    abandoned_ = true;
    cancelEvent_.Set();
    stopEvent_.Set();
    std::lock_guard lock(outputMutex_);
    if (saveContext_)
        saveContext_->Cancel();
}

std::u16string CombineFilesDialog::GetOutputPath() const {
    std::lock_guard lock(outputMutex_);
    return outputPath_;
}

// The workers.

void CombineFilesDialog::Post(std::function<void()> work) {
    std::shared_ptr<bool> alive = alive_;
    wxTheApp->CallAfter([alive, work = std::move(work)] {
        if (*alive)
            work();
    });
}

int CombineFilesDialog::AskOnGui(const std::function<int()>& ask, int onAbandon) {
    if (wxIsMainThread())
        return ask();
    auto pending = std::make_shared<PendingAnswer>();
    Post([pending, ask, onAbandon, this] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->abandoned)
                return;
            // From now on the worker waits for the answer: the question uses its objects.
            pending->started = true;
        }
        const int answer = abandoned_ ? onAbandon : ask();
        std::lock_guard lock(pending->mutex);
        pending->answer = answer;
        pending->done = true;
        pending->answered.notify_all();
    });
    std::unique_lock lock(pending->mutex);
    while (!pending->done) {
        if (abandoned_ && !pending->started) {
            pending->abandoned = true;
            return onAbandon;
        }
        pending->answered.wait_for(lock, std::chrono::milliseconds(20));
    }
    return pending->answer;
}

bool CombineFilesDialog::IsSignalled(Event& event) {
    return WaitResult(event.Wait(0)).IsSignalled();
}

void CombineFilesDialog::StartWorker(std::unique_ptr<Worker>& slot, std::function<void()> body) {
    // The object exists before the body's first step, so its first update sees the dialog busy.
    slot = std::make_unique<Worker>(std::move(body));
    slot->Start();
}

void CombineFilesDialog::EndWorker(std::unique_ptr<Worker>& slot) {
    slot.reset();
    UpdateControls();
}

void CombineFilesDialog::SetProgressFromWorker(int position) {
    Post([this, position] {
        progress_->SetPos(position);
        progress_->Update();
    });
}

void CombineFilesDialog::CloseFromWorker(std::unique_ptr<Worker>& slot) {
    Post([this, &slot] {
        if (IsModal())
            EndModal(0);
        else
            Hide();
        EndWorker(slot);
    });
}

int CombineFilesDialog::ShowMessage(const std::u16string& caption, const std::u16string& text,
                                    const Message::ButtonList& buttons, int icon) {
    return AskOnGui([&] { return questions_.message(caption, text, buttons, icon, this); },
                    Message::kNo);
}

bool CombineFilesDialog::StartLoading(std::vector<std::u16string> paths) {
    if (IsBusy() || paths.empty())
        return false;
    abandoned_ = false;
    StartWorker(loader_, [this, paths = std::move(paths)] { LoadFilesWorker(paths); });
    return true;
}

void CombineFilesDialog::LoadFilesWorker(const std::vector<std::u16string>& paths) {
    Post([this] { UpdateControls(); });
    const size_t count = paths.size();
    for (size_t i = 0; i < count; ++i) {
        if (IsSignalled(stopEvent_))
            break;
        if (std::unique_ptr<FileListRecord> record = MakeRecordForPath(paths[i])) {
            // The rows reach the list in the order of the paths: posted work runs in order.
            auto held = std::make_shared<std::unique_ptr<FileListRecord>>(std::move(record));
            Post([this, held] { AppendRecord(std::move(*held)); });
        }
        SetProgressFromWorker(static_cast<int>((i + 1) * 100 / count));
    }
    if (IsSignalled(cancelEvent_)) {
        CloseFromWorker(loader_);
        return;
    }
    Post([this] { EndWorker(loader_); });
}

std::unique_ptr<FileListRecord> CombineFilesDialog::MakeRecordForPath(const std::u16string& path) {
    const std::u16string extension = LowerExtension(path);
    if (extension == u".zad")
        return nullptr;
    if (extension != u".pdf")
        return MakePathRecord(PathOf(path));
    auto document = std::make_shared<ListedDocument>([this](const std::function<bool()>& ask) {
        return AskOnGui([&ask] { return ask() ? 1 : 0; }, 0) == 1;
    });
    try {
        if (!document->Load(PathOf(path), Core::FileInfoDefaults{}))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    const bool owner =
        AskOnGui([&document, &path] { return document->AskOwnerPassword(path) ? 1 : 0; }, 0) == 1;
    if (!owner)
        return nullptr;
    return MakeLoadedDocumentRecord(std::move(document));
}

void CombineFilesDialog::OnStart() {
    if (IsBusy() || records_.empty())
        return;
    // Signals that no test took belong to an earlier run.
    stopEvent_.Reset();
    cancelEvent_.Reset();
    abandoned_ = false;
    std::vector<Core::DocumentCombiner::Source> sources;
    for (const std::unique_ptr<FileListRecord>& record : records_) {
        Core::DocumentCombiner::Source source;
        source.document = record->GetDocument();
        if (source.document != nullptr)
            source.range = record->GetRangeText();
        else
            source.path = PathOf(record->GetFilePath());
        sources.push_back(std::move(source));
    }
    const bool combineAttached = attachments_->IsChecked();
    StartWorker(combiner_, [this, sources = std::move(sources), combineAttached] {
        CombineWorker(sources, combineAttached);
    });
}

std::shared_ptr<PDFDocument> CombineFilesDialog::CreateResultDocument() {
    const fs::path templatePath = DocumentHelpers::GetEmptyTemplatePath();
    if (templatePath.empty())
        return nullptr;
    auto result = std::make_shared<ListedDocument>([this](const std::function<bool()>& ask) {
        return AskOnGui([&ask] { return ask() ? 1 : 0; }, 0) == 1;
    });
    try {
        // The user is the author, the program the creator and producer.
        const Core::FileInfoDefaults defaults{SystemHelpers::GetCurrentUserName(), kProgramTitle,
                                              u""};
        if (!result->Load(templatePath, defaults) || result->GetPageCount() <= 0)
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return result;
}

void CombineFilesDialog::CombineWorker(std::vector<Core::DocumentCombiner::Source> sources,
                                       bool combineAttached) {
    Post([this] { UpdateControls(); });
    bool combined = false;
    bool cancelled = false;
    if (std::shared_ptr<PDFDocument> result = CreateResultDocument()) {
        Core::DocumentCombiner::Host host;
        const auto onGui = [this](const std::function<bool()>& ask) {
            return AskOnGui([&ask] { return ask() ? 1 : 0; }, 0) == 1;
        };
        host.newDocument = [onGui] { return std::make_shared<ListedDocument>(onGui); };
        host.convert = converter_;
        host.checkOwner = [onGui](Core::Document& document) {
            auto* shown = dynamic_cast<PDFDocument*>(&document);
            return shown == nullptr || onGui([shown] { return shown->AskOwnerPassword(u""); });
        };
        host.isModified = [](const Core::Document& document) {
            const auto* shown = dynamic_cast<const PDFDocument*>(&document);
            return shown != nullptr && shown->IsModified();
        };
        host.isSupported = [](const fs::path& path) {
            return IsSupportedFile(Platform::Utf8::Decode(path.string()));
        };
        host.couldNotAdd = [this](const std::u16string& name, bool last) {
            return ReportCouldNotAdd(name, last);
        };
        host.stopRequested = [this] { return IsSignalled(stopEvent_); };
        host.progress = [this](int percent) { SetProgressFromWorker(percent); };
        host.combineAttachments = [combineAttached] { return combineAttached; };
        Core::DocumentCombiner combiner(host);
        if (combiner.CombineSources(*result, sources)) {
            if (IsSignalled(cancelEvent_)) {
                cancelled = true;
            } else {
                auto context = std::make_shared<SaveContext>();
                {
                    std::lock_guard lock(outputMutex_);
                    saveContext_ = context;
                }
                const fs::path saved = Core::DocumentCombiner::SaveResult(*result, *context);
                if (!saved.empty()) {
                    std::lock_guard lock(outputMutex_);
                    outputPath_ = Platform::Utf8::Decode(saved.string());
                    combined = true;
                }
            }
        }
    }
    if (cancelled || IsSignalled(cancelEvent_)) {
        {
            std::lock_guard lock(outputMutex_);
            outputPath_.clear();
        }
        CloseFromWorker(combiner_);
        return;
    }
    if (combined)
        OnCombineComplete();
    else
        OnCombineFailed();
}

bool CombineFilesDialog::ReportCouldNotAdd(const std::u16string& name, bool isLast) {
    std::u16string text = Text(kCouldNotAddText) + u" \"" + name + u"\".";
    if (isLast) {
        ShowMessage(kProgramTitle, text, Message::ButtonList(Message::kOk), Message::kIconWarning);
        return true;
    }
    text += u" " + Text(kContinueText);
    return ShowMessage(kProgramTitle, text,
                       Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                       Message::kIconWarning) == Message::kYes;
}

void CombineFilesDialog::OnCombineComplete() {
    Post([this] {
        progress_->SetPos(100);
        progress_->Update();
        questions_.message(kProgramTitle, Text(kCompleteText), Message::ButtonList(Message::kOk),
                           Message::kIconInformation, this);
        if (IsModal())
            EndModal(0);
        else
            Hide();
        EndWorker(combiner_);
    });
}

void CombineFilesDialog::OnCombineFailed() {
    Post([this] {
        questions_.message(kProgramTitle, Text(kFailedText), Message::ButtonList(Message::kOk),
                           Message::kIconError, this);
        EndWorker(combiner_);
    });
}
