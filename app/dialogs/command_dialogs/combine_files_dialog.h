#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/convert_dialog.h"
#include "app/dialogs/command_dialogs/file_list_record.h"
#include "app/dialogs/message_box/message_box.h"
#include "common/sync/event.h"
#include "engine/base/runtime/thread.h"
#include "engine/document/combine/document_combiner.h"

class CTextProgressCtrl;
class PDFDocument;
class SaveContext;
class wxCheckBox;

// "Combine": the user gathers PDF files, documents open in the program, pictures, text and
// Office files in a list, puts them in order, picks each document's pages and gets one new PDF,
// which opens as "Combine Result N" once the dialog has closed. Files are loaded for the list by
// a loading worker and combined by a combining worker, each on a thread of its own.
//
// The workers never touch a window: rows, progress, control updates, password prompts, the
// questions and the end messages go to the GUI thread, a worker waiting for an answer with a
// wait that Cancel or the dialog's end gives up. A worker is never detached: a new one starts
// only after the last one ended, and the dialog ends its worker before it goes.
class CombineFilesDialog : public ConvertDialog {
public:
    static constexpr int kTemplateId = 1020;
    static constexpr int kAddOpenedId = 1001;
    static constexpr int kAttachmentsId = 1033;
    static constexpr int kProgressId = 1009;
    static constexpr int kStopId = 1010;
    static constexpr int kCombineId = kStartId;

    // What the dialog asks of the user and of the program; tests put their own.
    struct Questions {
        // The open dialog with its wildcard; the chosen paths in order.
        std::function<std::vector<std::u16string>(const wxString& wildcard, wxWindow* owner)> files;
        // The folder browser; empty when cancelled.
        std::function<std::u16string(wxWindow* owner)> folder;
        // The program's message box: its answer.
        std::function<int(const std::u16string& caption, const std::u16string& text,
                          const Message::ButtonList& buttons, int icon, wxWindow* owner)>
            message;
    };

    explicit CombineFilesDialog(wxWindow* parent);
    ~CombineFilesDialog() override;

    // Runs the dialog; after it, opens the result when there is one. The dialog's result.
    int DoModal() { return ShowModal(); }
    int ShowModal() override;
    bool OnInitDialog() override;

    void OnAddFiles() override;
    void OnAddFolder() override;
    void OnAddOpenedFiles();
    void OnMoveUp() override;
    void OnMoveDown() override;
    void OnRemove() override;
    void OnRemoveAll() override;
    // Combine.
    void OnStart() override;
    void OnStop();
    void OnCancelButton() override;

    void UpdateControls();
    // Move Up and Move Down after a click in the list, by the first selected row.
    void UpdateMoveButtons();

    // Whether files of the path's extension can be combined: PDF, text and pictures always,
    // Office files when the application that opens them is installed.
    static bool IsSupportedFile(
        const std::u16string& path,
        const std::function<bool(int application, int generation)>& installed);
    static bool IsSupportedFile(const std::u16string& path);
    // The open dialog's filter of the kinds that can be combined.
    static std::u16string BuildFilter();

    // Starts the loading worker with the paths (when no worker runs).
    bool StartLoading(std::vector<std::u16string> paths);
    // The row of a path; on the loading worker's thread.
    std::unique_ptr<FileListRecord> MakeRecordForPath(const std::u16string& path);

    // The rows the add commands make.
    std::unique_ptr<FileListRecord> MakePathRecord(const std::filesystem::path& path);
    std::unique_ptr<FileListRecord> MakeOpenDocumentRecord(PDFDocument* document,
                                                           bool nameFromTitle);
    std::unique_ptr<FileListRecord> MakeLoadedDocumentRecord(std::shared_ptr<PDFDocument> document);
    void FillDocumentRecord(FileListRecord& record, PDFDocument& document, bool nameFromTitle);
    void AppendRecord(std::unique_ptr<FileListRecord> record);
    // Moves the row at `from` to stand at `to` (a drag inside the list).
    void MoveRecord(size_t from, size_t to);
    // Orders the rows by their file names (a click on that column's header), each click the
    // other way.
    void SortByName();
    // The end of an edit of a document row's range.
    bool ValidateRangeEdit(size_t row, const std::u16string& text);

    size_t GetRecordCount() const noexcept { return records_.size(); }
    FileListRecord& GetRecord(size_t row) const { return *records_.at(row); }
    bool IsBusy() const noexcept { return loader_ != nullptr || combiner_ != nullptr; }
    bool IsLoading() const noexcept { return loader_ != nullptr; }
    bool IsCombining() const noexcept { return combiner_ != nullptr; }
    std::u16string GetOutputPath() const;

    UnborderButton* GetAddOpenedButton() const noexcept { return addOpened_; }
    wxCheckBox* GetAttachmentsBox() const noexcept { return attachments_; }
    CTextProgressCtrl* GetProgress() const noexcept { return progress_; }
    wxButton* GetStopButton() const noexcept { return stop_; }

    // The documents Add Opened Files offers, in the program's order; the opener of the result.
    void SetOpenDocuments(std::function<std::vector<PDFDocument*>()> documents) {
        openDocuments_ = std::move(documents);
    }
    void SetResultOpener(std::function<void(const std::filesystem::path& path)> opener) {
        openResult_ = std::move(opener);
    }
    void SetQuestions(Questions questions);
    // The converter of non-PDF files; the program's own unless a test puts another.
    void SetConverter(std::function<bool(const std::filesystem::path& source,
                                         const std::filesystem::path& target)>
                          converter) {
        converter_ = std::move(converter);
    }

private:
    class Worker;

    void Redisplay();
    void StartWorker(std::unique_ptr<Worker>& slot, std::function<void()> body);
    void LoadFilesWorker(const std::vector<std::u16string>& paths);
    void CombineWorker(std::vector<Core::DocumentCombiner::Source> sources, bool combineAttached);
    std::shared_ptr<PDFDocument> CreateResultDocument();
    bool ReportCouldNotAdd(const std::u16string& name, bool isLast);
    void OnCombineComplete();
    void OnCombineFailed();
    // The end of the worker, on the GUI thread: it is awaited and goes.
    void EndWorker(std::unique_ptr<Worker>& slot);
    // Runs the work on the GUI thread while this dialog lives.
    void Post(std::function<void()> work);
    // Runs `ask` on the GUI thread and waits for its answer; `onAbandon` when the dialog was
    // cancelled or is going before it answered.
    int AskOnGui(const std::function<int()>& ask, int onAbandon);
    // Tests the event without waiting (a signal is taken).
    static bool IsSignalled(Event& event);
    void SetProgressFromWorker(int position);
    // Ends the dialog with 0, as its close does, and the worker.
    void CloseFromWorker(std::unique_ptr<Worker>& slot);
    int ShowMessage(const std::u16string& caption, const std::u16string& text,
                    const Message::ButtonList& buttons, int icon);

    UnborderButton* addOpened_;
    wxCheckBox* attachments_;
    CTextProgressCtrl* progress_;
    wxButton* stop_;
    std::vector<std::unique_ptr<FileListRecord>> records_;
    std::unique_ptr<Worker> loader_;
    std::unique_ptr<Worker> combiner_;
    Event stopEvent_{false};
    Event cancelEvent_{false};
    // Cancel or the dialog's end: a worker's wait for the GUI gives up.
    std::atomic<bool> abandoned_{false};
    // Set on the GUI thread when the dialog goes; posted work checks it there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    mutable std::mutex outputMutex_;
    std::u16string outputPath_;
    std::shared_ptr<SaveContext> saveContext_;
    bool sortAscending_ = true;
    bool validating_ = false;
    bool initialised_ = false;
    Questions questions_;
    std::function<std::vector<PDFDocument*>()> openDocuments_;
    std::function<void(const std::filesystem::path&)> openResult_;
    std::function<bool(const std::filesystem::path&, const std::filesystem::path&)> converter_;
};
