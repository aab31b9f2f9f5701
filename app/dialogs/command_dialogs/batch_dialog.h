#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/command_dialogs/convert_dialog.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/runtime/thread.h"

class Event;
class ProgressDialog;
class wxCheckBox;
class wxChoice;
class wxStaticBox;

// "Batch Convert to PDF": the user gathers Word, Excel, PowerPoint, text and picture files,
// puts them in order and chooses where their PDF files go; Start ends the dialog with OK.
// The dialog then serves as the run's data and worker: StartRun converts the files one by one
// on the dialog's thread behind the progress window, and OpenCreatedFiles opens what was made.
// The worker never touches a window: the progress window takes posted requests, and every
// question and save dialog is shown on the GUI thread while the worker waits; Stop answers a
// pending question No (a save dialog: cancelled).
class BatchDialog : public ConvertDialog, public Thread {
public:
    static constexpr int kTemplateId = 6200;
    static constexpr int kOutputGroupId = 6214;
    static constexpr int kOutputCaptionId = 6215;
    static constexpr int kOutputModeId = 6213;
    static constexpr int kOpenAfterId = 6212;
    static constexpr int kBrowseId = 6209;

    // The output modes: the texts of the combo box's items.
    static constexpr uint32_t kAskMode = 6217;
    static constexpr uint32_t kFolderMode = 6218;
    static constexpr uint32_t kSameFolderMode = 60438;

    // What the run asks of the user, on the GUI thread: tests put their own answers.
    struct Questions {
        // A Yes/No question (Message's answer codes) with its text, owned by the window.
        std::function<int(const std::u16string& text, wxWindow* owner)> yesNo;
        // The OK message with its text.
        std::function<void(const std::u16string& text, wxWindow* owner)> notice;
        // The save dialog proposing the name; empty when cancelled.
        std::function<std::u16string(const std::u16string& proposed, wxWindow* owner)> savePath;
        // The folder browser with its title; empty when cancelled.
        std::function<std::u16string(const std::u16string& title, wxWindow* owner)> folder;
        // The open dialog with its wildcard; the chosen paths.
        std::function<std::vector<std::u16string>(const wxString& wildcard, wxWindow* owner)> files;
    };

    explicit BatchDialog(wxWindow* parent);
    ~BatchDialog() override;

    bool OnInitDialog() override;

    void OnAddFiles() override;
    void OnAddFolder() override;
    void OnMoveUp() override;
    void OnMoveDown() override;
    void OnRemove() override;
    void OnRemoveAll() override;
    void OnStart() override;
    void OnCancelButton() override;

    // The twelve extensions of Word, Excel, PowerPoint, text and pictures, in any case.
    static bool IsSupportedFile(const std::u16string& path);
    // The open dialog's filter of the kinds the batch takes.
    static std::u16string BuildFilter();
    void OnOutputModeChange();
    void OnBrowseFolder();
    void UpdateControls();
    // The folder's supported files, depth first in the order the file system lists them.
    static void CollectFolderFiles(const std::u16string& folder,
                                   std::vector<std::u16string>& files);

    // The run (Part of the command after OK): stores the event and the window and starts the
    // thread; false when it did not start.
    bool StartRun(Event* startEvent, ProgressDialog* progress);
    // Opens the created files in order when "Open PDF files after creation" was ticked.
    void OpenCreatedFiles(const std::function<void(const std::u16string& path)>& open);

    // The output path of a source by the mode (empty to skip the file).
    std::u16string MakeOutputPath(const std::u16string& source, const std::u16string& fileName);
    std::u16string AskOutputPath(const std::u16string& proposed);
    bool ConvertOne(const std::u16string& source, const std::u16string& output);
    bool PrepareSource(const std::u16string& source, const std::u16string& output,
                       const std::u16string& extension, std::u16string& copy, std::u16string& pdf);
    void RemoveTempFolders();

    // The settings as the run reads them; set directly by tests of the run.
    void SetOutputMode(uint32_t mode);
    uint32_t GetOutputMode() const noexcept { return outputMode_; }
    void SetSpecificFolder(std::u16string folder) { specificFolder_ = std::move(folder); }
    const std::u16string& GetSpecificFolder() const noexcept { return specificFolder_; }
    void SetRunFiles(std::vector<std::u16string> files) { runFiles_ = std::move(files); }
    const std::vector<std::u16string>& GetRunFiles() const noexcept { return runFiles_; }
    bool GetOpenAfter() const noexcept { return openAfter_; }
    void SetOpenAfter(bool open) noexcept { openAfter_ = open; }
    const std::vector<std::u16string>& GetTempFolders() const noexcept { return tempFolders_; }
    void SetQuestions(Questions questions);
    // The converter of one file; the program's own unless a test puts another.
    void SetConverter(
        std::function<bool(const std::u16string& source, std::u16string& target)> converter);

    wxChoice* GetOutputChoice() const noexcept { return mode_; }
    wxButton* GetBrowseButton() const noexcept { return browse_; }
    wxCheckBox* GetOpenAfterBox() const noexcept { return openAfterBox_; }

protected:
    uint32_t Run() override;

private:
    void RunBatch();
    // Runs `show` on the GUI thread and waits for its answer; `onStop` when a stop came first
    // (the question is then not shown, or its answer not waited for).
    int AskOnGui(const std::function<int()>& show, int onStop);
    std::u16string AskTextOnGui(const std::function<std::u16string()>& show);
    wxWindow* QuestionOwner() const;

    wxStaticBox* group_;
    wxStaticText* outputCaption_;
    wxChoice* mode_;
    wxCheckBox* openAfterBox_;
    wxButton* browse_;
    Event* startEvent_ = nullptr;
    ProgressDialog* progress_ = nullptr;
    std::u16string specificFolder_;
    uint32_t outputMode_ = kSameFolderMode;
    std::vector<std::u16string> runFiles_;
    std::vector<std::u16string> tempFolders_;
    bool openAfter_ = false;
    bool initialised_ = false;
    Questions questions_;
    std::function<bool(const std::u16string&, std::u16string&)> converter_;
};
