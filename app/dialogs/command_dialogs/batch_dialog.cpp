/*
 * Gathers source files in a list dialog, then converts them to PDF on a worker thread run by the
 * same object. Start copies the list and the check box into fields for the run; StartRun hands
 * over the event and the progress window and launches the thread. For each file the worker settles
 * an output path, copies the source into a temporary folder, converts it there and copies the
 * result out. What needs the user goes through replaceable question functions, which AskOnGui
 * posts to the GUI thread while the worker waits for an answer or a stop.
 */
#include "app/dialogs/command_dialogs/batch_dialog.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cwctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "app/commands/buttons/unborder_button.h"
#include "app/dialogs/command_dialogs/unset_questions.h"
#include "app/dialogs/message_box/message_box.h"
#include "app/dialogs/skin_dialog/report_control.h"
#include "app/dialogs/skin_dialog/wx_strings.h"
#include "app/dialogs/worker_progress/progress_dialog.h"
#include "app/document/model/document_helpers.h"
#include "common/files/file_helpers.h"
#include "common/filter_builder/filter_builder.h"
#include "common/localization/localization.h"
#include "common/logger/logger.h"
#include "common/sync/event.h"
#include "engine/base/runtime/file_helpers.h"
#include "engine/document/startup/pdf_core.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kProgramTitle[] = u"Vorla PDF";
constexpr uint32_t kFirstCaptionText = 6211;
constexpr uint32_t kSecondCaptionText = 6210;
constexpr uint32_t kAddFilesText = 6278;
constexpr uint32_t kAddFolderText = 6279;
constexpr uint32_t kGroupText = 60437;
constexpr uint32_t kSavePdfToText = 6215;
constexpr uint32_t kBrowseText = 211;
constexpr uint32_t kOpenAfterText = 6212;
constexpr uint32_t kStartText = 6208;
constexpr uint32_t kSizeColumnText = 15;
constexpr uint32_t kNoSupportedFiles = 1073;
constexpr uint32_t kChooseFolder = 1072;
constexpr uint32_t kAlreadyExists = 60439;
constexpr uint32_t kLocked = 5453;
constexpr uint32_t kConversionError = 6219;
constexpr uint32_t kCopyError = 6220;
// The band behind the add buttons.

std::u16string Text(uint32_t id) {
    return Localization::LoadText(id);
}

std::u16string LowerCase(std::u16string text) {
    // Units are lowered one at a time, so surrogate pairs are not mapped as whole characters. That
    // is enough for the plain ASCII extensions this is compared with.
    for (char16_t& unit : text)
        unit = static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit)));
    return text;
}

fs::path PathOf(const std::u16string& path) {
    return fs::path(path);
}

// The last path element, and that element up to its last dot.
std::u16string FileNameOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string BaseNameOf(const std::u16string& fileName) {
    // Only the last extension goes: "a.b.doc" becomes "a.b".
    const size_t dot = fileName.find_last_of(u'.');
    return dot == std::u16string::npos ? fileName : fileName.substr(0, dot);
}

// The part up to and including the last dot of the name (the whole name and a dot without
// one).
std::u16string UpToLastDot(const std::u16string& text) {
    const size_t slash = text.find_last_of(u'/');
    const size_t dot = text.find_last_of(u'.');
    // A dot before the last slash belongs to a folder name and must not be cut at: "/x.y/c" gives
    // "/x.y/c.", while "/x.y/c.doc" gives "/x.y/c." as well. The callers append "pdf" straight
    // after the dot.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash))
        return text + u".";
    return text.substr(0, dot + 1);
}

BatchDialog::Questions RealQuestions() {
    BatchDialog::Questions questions;
    questions.yesNo = [](const std::u16string& text, wxWindow* owner) {
        return Message::Show(kProgramTitle, text,
                             Message::ButtonList().Add(Message::kYes).Add(Message::kNo),
                             Message::kIconWarning, owner);
    };
    questions.notice = [](const std::u16string& text, wxWindow* owner) {
        Message::Show(kProgramTitle, text, Message::kOk, Message::kIconWarning, owner);
    };
    questions.savePath = [](const std::u16string& proposed, wxWindow* owner) -> std::u16string {
        wxFileDialog dialog(owner, wxString(), wxString(), ToWxString(proposed),
                            "PDF Files (*.pdf)|*.pdf", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // Cancelling gives an empty path, which MakeOutputPath passes on as the sign to skip the
        // file.
        if (dialog.ShowModal() != wxID_OK)
            return {};
        fs::path chosen(dialog.GetPath().utf8_string());
        // The default extension of the dialog.
        if (chosen.extension().empty())
            chosen += ".pdf";
        return chosen.u16string();
    };
    questions.folder = [](const std::u16string& title, wxWindow* owner) -> std::u16string {
        wxDirDialog dialog(owner, ToWxString(title), wxString(),
                           wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return {};
        return fs::path(dialog.GetPath().utf8_string()).u16string();
    };
    questions.files = &ConvertDialog::AskFiles;
    return questions;
}

// A question the worker waits on: answered on the GUI thread, or given up at a stop.
struct PendingAnswer {
    // The worker and the posted call share one of these through a shared_ptr, so it lives until
    // the later of the two lets go. The mutex guards the flags and the answer; the answer is
    // written before done is set, both under the lock.
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool abandoned = false;
    int answer = 0;
    std::u16string text;
};

}  // namespace

BatchDialog::BatchDialog(wxWindow* parent)
    : ConvertDialog(kTemplateId, parent), questions_(RealQuestions()) {
    // Positions and sizes are given in dialog units and turned into pixels, so the layout follows
    // the dialog's font.
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
    const auto size = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
    group_ = new wxStaticBox(this, kOutputGroupId, wxString(), at(27, 241), size(259, 44));
    outputCaption_ = new wxStaticText(this, kOutputCaptionId, wxString(), at(33, 254), size(69, 8));
    mode_ = new wxChoice(this, kOutputModeId, at(99, 253), size(112, 13));
    browse_ = new wxButton(this, kBrowseId, wxString(), at(218, 252), size(60, 14));
    openAfterBox_ = new wxCheckBox(this, kOpenAfterId, wxString(), at(99, 270), size(132, 8));
    mode_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnOutputModeChange(); });
    browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); });
    // The target is filled in whether or not the conversion worked, so the result must be tested
    // before the path is used, as ConvertOne does.
    converter_ = [](const std::u16string& source, std::u16string& target) {
        fs::path made;
        const bool converted = DocumentHelpers::ConvertFileToPdf(PathOf(source), made);
        target = made.u16string();
        return converted;
    };
}

BatchDialog::~BatchDialog() {
    // The worker reads this object: it ends first.
    Wait();
}

bool BatchDialog::OnInitDialog() {
    // Shown again (a test shows it before running it): the controls keep what they hold.
    if (initialised_)
        return SkinDialog::OnInitDialog();
    if (!ConvertDialog::OnInitDialog())
        return false;
    // Set only after the base class has succeeded, so a failed first attempt is followed by a full
    // initialisation the next time.
    initialised_ = true;
    SetTitle(ToWxString(Text(kTemplateId)));
    firstCaption_->SetLabel(ToWxString(Text(kFirstCaptionText)));
    secondCaption_->SetLabel(ToWxString(Text(kSecondCaptionText)));
    addFiles_->SetLabel(ToWxString(Text(kAddFilesText)));
    addFolder_->SetLabel(ToWxString(Text(kAddFolderText)));
    list_->AppendTextColumn(ToWxString(Text(kSizeColumnText)), wxDATAVIEW_CELL_INERT, FromDIP(80),
                            wxALIGN_LEFT, 0);
    group_->SetLabel(ToWxString(Text(kGroupText)));
    outputCaption_->SetLabel(ToWxString(Text(kSavePdfToText)));
    mode_->Clear();
    // The order of these items is a contract: index 0 is ask, 1 is folder and 2 is same folder.
    // SetOutputMode and OnOutputModeChange translate by the same numbers and must change together
    // with it.
    for (const uint32_t item : {kAskMode, kFolderMode, kSameFolderMode})
        mode_->Append(ToWxString(Text(item)));
    // Selecting an item from code sends no choice event, so outputMode_ has to be set by hand on
    // the next line to agree with the box.
    mode_->SetSelection(2);
    outputMode_ = kSameFolderMode;
    openAfterBox_->SetLabel(ToWxString(Text(kOpenAfterText)));
    browse_->SetLabel(ToWxString(Text(kBrowseText)));
    start_->SetLabel(ToWxString(Text(kStartText)));
    UpdateDialogFont();
    UpdateControls();
    return true;
}

bool BatchDialog::IsSupportedFile(const std::u16string& path) {
    // The dot is looked for in the name alone, so a file "readme" in a folder "old.doc" is not
    // taken for a document.
    const std::u16string name = FileNameOf(path);
    const size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos)
        return false;
    static const std::u16string kSupported[] = {u".doc",  u".docx", u".xls", u".xlsx",
                                                u".ppt",  u".pptx", u".txt", u".jpg",
                                                u".jpeg", u".bmp",  u".gif", u".png"};
    // The cut keeps the dot, as the entries of the list do: "Report.DOCX" is compared as ".docx".
    const std::u16string extension = LowerCase(name.substr(dot));
    return std::find(std::begin(kSupported), std::end(kSupported), extension) !=
           std::end(kSupported);
}

std::u16string BatchDialog::BuildFilter() {
    using Builder = Common::FilterBuilder;
    const Builder::FilterTable table = {
        {Builder::kAllSupported, Text(22)}, {Builder::kWord, Text(18)},
        {Builder::kExcel, Text(19)},        {Builder::kPowerPoint, Text(20)},
        {Builder::kText, Text(21)},         {Builder::kBitmap, Text(616)},
        {Builder::kJpeg, Text(617)},        {Builder::kGif, Text(618)},
        {Builder::kPng, Text(619)}};
    return Builder::BuildFilterString(table, false);
}

void BatchDialog::OnAddFiles() {
    const wxString wildcard = ToWildcard(BuildFilter());
    // The wildcard does not bind what the question function returns, so each path is tested again
    // and an unsupported one is left out without a message.
    for (const std::u16string& path : questions_.files(wildcard, this))
        if (IsSupportedFile(path))
            AddFileRow(path);
    UpdateControls();
}

void BatchDialog::CollectFolderFiles(const std::u16string& folder,
                                     std::vector<std::u16string>& files) {
    CollectFiles(folder, files, [](const std::u16string& path) { return IsSupportedFile(path); });
}

void BatchDialog::OnAddFolder() {
    const std::u16string folder = questions_.folder(u"", this);
    // An empty folder means the browser was cancelled and passes silently; only a chosen folder
    // without a supported file brings up the message.
    if (!folder.empty()) {
        std::vector<std::u16string> files;
        CollectFolderFiles(folder, files);
        if (files.empty()) {
            Message::Show(kProgramTitle, Text(kNoSupportedFiles), Message::kOk,
                          Message::kIconInformation, this);
        } else {
            for (const std::u16string& file : files)
                AddFileRow(file);
        }
    }
    UpdateControls();
}

void BatchDialog::OnMoveUp() {
    ConvertDialog::OnMoveUp();
}

void BatchDialog::OnMoveDown() {
    ConvertDialog::OnMoveDown();
}

void BatchDialog::OnRemove() {
    ConvertDialog::OnRemove();
    // Removing can change the row count, on which the enabled state of the buttons depends. Moving
    // a row keeps the count, so OnMoveUp and OnMoveDown have no such call.
    UpdateControls();
}

void BatchDialog::OnRemoveAll() {
    ConvertDialog::OnRemoveAll();
    UpdateControls();
}

void BatchDialog::SetOutputMode(uint32_t mode) {
    outputMode_ = mode;
    // A mode other than ask or folder selects the third item. The box has no items until
    // OnInitDialog has filled it, hence the count test below; the field is set either way, so a
    // run can be set up without showing the dialog.
    const int index = mode == kAskMode ? 0 : mode == kFolderMode ? 1 : 2;
    if (mode_->GetCount() > static_cast<unsigned>(index))
        mode_->SetSelection(index);
}

void BatchDialog::OnOutputModeChange() {
    const uint32_t modes[] = {kAskMode, kFolderMode, kSameFolderMode};
    const int index = mode_->GetSelection();
    // Without a selection the index is -1, and the mode stays as it was.
    if (index >= 0 && index < 3)
        outputMode_ = modes[index];
    UpdateControls();
}

void BatchDialog::OnBrowseFolder() {
    const std::u16string folder = questions_.folder(Text(kChooseFolder), this);
    // Cancelling the browser keeps the folder picked earlier.
    if (!folder.empty())
        specificFolder_ = folder;
    UpdateControls();
}

void BatchDialog::UpdateControls() {
    const size_t rows = GetRowCount();
    const bool folderMode = outputMode_ == kFolderMode;
    // In folder mode rows alone are not enough: with three files and no folder chosen, Start stays
    // disabled, because MakeOutputPath would otherwise build its path from an empty folder. The
    // move buttons below need at least two rows.
    start_->Enable(rows > 0 && !(folderMode && specificFolder_.empty()));
    browse_->Enable(folderMode);
    moveUp_->Enable(rows > 1);
    moveDown_->Enable(rows > 1);
    remove_->Enable(rows > 0);
    removeAll_->Enable(rows > 0);
}

void BatchDialog::OnStart() {
    // The run works from these copies, taken on the GUI thread, so the worker need not read the
    // list or the check box. EndModal closes the dialog without destroying the object, which goes
    // on to serve as the worker.
    runFiles_ = GetRowPaths();
    openAfter_ = openAfterBox_->IsChecked();
    EndModal(Message::kOk);
}

void BatchDialog::OnCancelButton() {
    EndModal(Message::kCancel);
}

void BatchDialog::SetQuestions(Questions questions) {
    const Questions real = RealQuestions();
    questions_ = std::move(questions);
    FillUnsetQuestions(questions_, real, &Questions::yesNo, &Questions::notice,
                       &Questions::savePath, &Questions::folder, &Questions::files);
}

void BatchDialog::SetConverter(
    std::function<bool(const std::u16string& source, std::u16string& target)> converter) {
    converter_ = std::move(converter);
}

// The run.

bool BatchDialog::StartRun(Event* startEvent, ProgressDialog* progress) {
    // Both pointers must be stored before Start, since the new thread reads them in Run without a
    // lock. Either may be null.
    startEvent_ = startEvent;
    progress_ = progress;
    return Start();
}

uint32_t BatchDialog::Run() {
    // With an event the worker waits here without a time limit until it is set; without one it
    // begins at once.
    if (startEvent_ != nullptr)
        startEvent_->Wait(Event::kInfinite);
    if (progress_ != nullptr)
        progress_->SetCaption(Text(kTemplateId));
    RunBatch();
    return 0;
}

void BatchDialog::RunBatch() {
    const size_t count = runFiles_.size();
    float progress = 0.0f;
    for (const std::u16string& source : runFiles_) {
        // This loop looks for a stop between files. Within a file, the stop is noticed at the
        // questions.
        if (IsStopRequested())
            break;
        const std::u16string fileName = FileNameOf(source);
        if (progress_ != nullptr)
            progress_->SetProgressText(fileName + u" ");
        const std::u16string output = MakeOutputPath(source, fileName);
        // Only a finished file is recorded. One that was skipped or failed does not end the run,
        // and the next file is tried.
        if (!output.empty() && ConvertOne(source, output))
            created_.push_back(output);
        // Every file counts the same whatever became of it: four files advance the bar by 25 each.
        // An empty list never reaches this division.
        progress += 100.0f / static_cast<float>(count);
        if (progress_ != nullptr)
            progress_->PostProgress(progress);
    }
    // A stopped run leaves no temporary folder either.
    RemoveTempFolders();
    if (progress_ != nullptr && !IsStopRequested())
        progress_->PostClose();
}

wxWindow* BatchDialog::QuestionOwner() const {
    if (progress_ != nullptr)
        return progress_;
    return GetParent();
}

int BatchDialog::AskOnGui(const std::function<int()>& show, int onStop) {
    // On the GUI thread the question is shown directly. Waiting there for a posted call would
    // never end, because that same thread has to carry it out.
    if (wxIsMainThread())
        return show();
    // The state is shared because the worker may return at a stop while the posted call is still
    // queued; the call then finds abandoned set and shows nothing.
    auto pending = std::make_shared<PendingAnswer>();
    wxTheApp->CallAfter([pending, show, onStop, this] {
        {
            // The lock is released before the question is shown. A dialog can stay open for long,
            // and the worker needs the mutex each time it wakes to look for a stop.
            std::lock_guard lock(pending->mutex);
            if (pending->abandoned)
                return;
        }
        // The worker still waits, so the dialog is there; a stop asked meanwhile is answered
        // without a question.
        const int answer = IsStopRequested() ? onStop : show();
        std::lock_guard lock(pending->mutex);
        pending->answer = answer;
        pending->done = true;
        pending->answered.notify_all();
    });
    std::unique_lock lock(pending->mutex);
    // A stop does not signal this condition variable, so the wait ends at least about every 20 ms
    // to test for one. The mutex is free during the wait, which lets the GUI thread store its
    // answer. An answer already given wins over a stop, as done is tested first.
    while (!pending->done) {
        if (IsStopRequested()) {
            pending->abandoned = true;
            return onStop;
        }
        pending->answered.wait_for(lock, std::chrono::milliseconds(20));
    }
    return pending->answer;
}

std::u16string BatchDialog::AskTextOnGui(const std::function<std::u16string()>& show) {
    // AskOnGui carries only a number, so the text travels in this shared string and 1 says that it
    // was filled in. A cancelled dialog gives 1 with an empty text and a stop gives 0; the caller
    // sees an empty string both times.
    auto answer = std::make_shared<std::u16string>();
    const int given = AskOnGui(
        [&show, answer] {
            *answer = show();
            return 1;
        },
        0);
    return given == 1 ? *answer : std::u16string();
}

std::u16string BatchDialog::AskOutputPath(const std::u16string& proposed) {
    wxWindow* owner = GetParent();
    return AskTextOnGui([this, proposed, owner] { return questions_.savePath(proposed, owner); });
}

std::u16string BatchDialog::MakeOutputPath(const std::u16string& source,
                                           const std::u16string& fileName) {
    // For "/in/a.b.doc" the ask mode proposes "a.b.pdf", the folder mode with "/out" gives
    // "/out/a.b.pdf", and the same folder mode gives "/in/a.b.pdf".
    const std::u16string base = BaseNameOf(fileName);
    std::u16string output;
    if (outputMode_ == kAskMode) {
        output = AskOutputPath(base + u".pdf");
    } else {
        if (outputMode_ == kFolderMode)
            output = specificFolder_ + u"/" + UpToLastDot(fileName) + u"pdf";
        else
            output = UpToLastDot(source) + u"pdf";
        std::error_code error;
        // Only the two modes that build the path themselves ask about an existing file; in ask
        // mode the real save dialog has its own overwrite prompt. With the error code a failed
        // lookup does not throw and counts as no such file.
        if (fs::exists(PathOf(output), error)) {
            const std::u16string question = output + u" " + Text(kAlreadyExists);
            wxWindow* owner = QuestionOwner();
            const int answer =
                AskOnGui([this, question, owner] { return questions_.yesNo(question, owner); },
                         Message::kNo);
            // No does not skip the file but leads to the save dialog, where another name can be
            // chosen. A stop is also reported as No, so it has to be told apart before that dialog
            // is asked for.
            if (answer != Message::kYes) {
                if (IsStopRequested())
                    return {};
                output = AskOutputPath(base);
            }
        }
    }
    // Each newly chosen path is tested again, so the loop ends only with an unlocked path, a
    // cancelled save dialog or a stop. The notice's own answer is not used.
    while (!output.empty() && FileHelpers::IsFileLocked(output)) {
        if (IsStopRequested())
            return {};
        wxWindow* owner = QuestionOwner();
        const std::u16string text = Text(kLocked);
        AskOnGui(
            [this, text, owner] {
                questions_.notice(text, owner);
                return Message::kOk;
            },
            Message::kCancel);
        if (IsStopRequested())
            return {};
        output = AskOutputPath(outputMode_ == kAskMode ? base + u".pdf" : base);
    }
    return output;
}

bool BatchDialog::PrepareSource(const std::u16string& source, const std::u16string& output,
                                const std::u16string& extension, std::u16string& copy,
                                std::u16string& pdf) {
    fs::path folder;
    try {
        // Each source gets its own folder with a fresh name, so two sources with the same file
        // name do not overwrite each other.
        folder = Core::PDFCore::GetTempDirectory() / Core::PDFCore::NewGuidName();
    } catch (const std::exception&) {
        return false;
    }
    std::error_code error;
    // create_directories returns false without an error when the folder is already there, so a
    // folder that was not newly made counts as a failure too.
    if (!fs::create_directories(folder, error) || error)
        return false;
    const fs::path outputName = PathOf(FileNameOf(output));
    pdf = (folder / outputName).u16string();
    // The copy takes the output's name with the source's extension: "/in/a.doc" going to
    // "/out/b.pdf" is copied as "b.doc", and the result is kept as "b.pdf" beside it.
    fs::path copied = folder / outputName;
    copied.replace_extension(PathOf(extension));
    copy = copied.u16string();
    // Noted as soon as the folder exists and before the steps that can still fail, so that
    // RemoveTempFolders clears it after a failed copy as well.
    tempFolders_.push_back(folder.u16string());
    if (!Core::FileExists(PathOf(source)))
        return false;
    fs::copy_file(PathOf(source), copied, fs::copy_options::overwrite_existing, error);
    return !error;
}

bool BatchDialog::ConvertOne(const std::u16string& source, const std::u16string& output) {
    const std::u16string name = FileNameOf(source);
    const size_t dot = name.find_last_of(u'.');
    if (dot == std::u16string::npos)
        return false;
    const std::u16string extension = LowerCase(name.substr(dot));
    std::u16string copy;
    std::u16string pdf;
    if (!PrepareSource(source, output, extension, copy, pdf))
        return false;
    wxWindow* owner = QuestionOwner();
    // Returns true only for Yes. A stop counts as No, so both retry loops below end when the run
    // is stopped.
    const auto askAgain = [this, owner](uint32_t textId) {
        const std::u16string text = Text(textId);
        return AskOnGui([this, text, owner] { return questions_.yesNo(text, owner); },
                        Message::kNo) == Message::kYes;
    };
    while (true) {
        std::u16string converted;
        // A retry converts the same temporary copy again; the source is not read a second time.
        // Nothing limits the number of tries but the user's answer.
        if (!converter_(copy, converted)) {
            if (askAgain(kConversionError))
                continue;
            return false;
        }
        std::error_code error;
        // The converter's own file lies in the program's temporary folder: it goes into the
        // run's folder, from where it is copied to its place.
        fs::rename(PathOf(converted), PathOf(pdf), error);
        // A rename cannot cross file systems, so the file is copied instead and the converter's
        // own file removed. The removal has a separate error code because failing to delete that
        // file does not matter to the result.
        if (error) {
            fs::copy_file(PathOf(converted), PathOf(pdf), fs::copy_options::overwrite_existing,
                          error);
            std::error_code ignored;
            fs::remove(PathOf(converted), ignored);
        }
        // By now the PDF is in the run's folder, so a failed copy to the output path repeats only
        // the copying and not the conversion. The existing file is replaced, as the path was
        // settled beforehand in MakeOutputPath.
        while (true) {
            error.clear();
            fs::copy_file(PathOf(pdf), PathOf(output), fs::copy_options::overwrite_existing, error);
            if (!error)
                return true;
            if (!askAgain(kCopyError))
                return false;
        }
    }
}

void BatchDialog::RemoveTempFolders() {
    for (const std::u16string& folder : tempFolders_) {
        std::error_code error;
        // The error is ignored so that one folder that cannot be deleted does not keep the others
        // from being removed.
        fs::remove_all(PathOf(folder), error);
    }
    tempFolders_.clear();
}

void BatchDialog::OpenCreatedFiles(const std::function<void(const std::u16string& path)>& open) {
    // The flag is the state of the check box when Start was pressed, unless SetOpenAfter changed
    // it. An empty function is accepted and opens nothing.
    if (!openAfter_ || !open)
        return;
    for (const std::u16string& path : created_)
        open(path);
}
