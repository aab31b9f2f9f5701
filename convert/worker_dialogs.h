#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Converter {

// A button of a message: the result it gives and its label.
struct MessageButton {
    int32_t result = 0;
    std::u16string label;
};

// A message or question a converter asks on its worker thread.
struct WorkerMessage {
    std::u16string caption;
    std::u16string text;
    // As the application's message box: 1 error, 2 warning, 3 information, 4 question, any
    // other value no icon.
    int32_t icon = 0;
    std::vector<MessageButton> buttons;
    // The UI text shown, 0 for a text put together; scripted answers are keyed by it.
    uint32_t textId = 0;
};

// The system's dialog for a new file name.
struct SaveFileRequest {
    std::u16string title;
    // "Description|*.a;*.b||": the pairs of the file types offered.
    std::u16string filter;
    // Without its dot; added to a name typed without an extension.
    std::u16string defaultExtension;
};

// The dialog for a new file of one of `extensions` (without their dots, the first the default):
// the chosen path, kept when it ends in one of them in any case and given the default otherwise;
// empty when the dialog was cancelled.
class WorkerDialogs;
std::u16string ChooseFileOfType(WorkerDialogs& dialogs, const std::u16string& filter,
                                const std::vector<std::u16string>& extensions);

// The system's folder browser.
struct FolderRequest {
    std::u16string title;
};

// Every dialog a converter raises while it runs: it is asked on the worker thread, and the
// application shows it on its GUI thread (which sits in the job's progress dialog meanwhile)
// and hands the answer back. Without the application (pdfcore, tests) a scripted answerer
// replies.
class WorkerDialogs {
public:
    virtual ~WorkerDialogs() = default;

    // The result of the button chosen; 0 when nobody could answer.
    virtual int32_t ShowMessage(const WorkerMessage& message) = 0;
    // The chosen path; empty when the dialog was cancelled.
    virtual std::filesystem::path ChooseSaveFile(const SaveFileRequest& request) = 0;
    virtual std::filesystem::path ChooseFolder(const FolderRequest& request) = 0;
    // Whether a person answers: a waiting loop that asks again and again only asks a person.
    virtual bool IsInteractive() const { return false; }
};

// Answers from a script instead of a person: a question by its UI text, anything else with its
// last button (the one that stops or declines); file and folder choices from their queues,
// empty once a queue runs dry. Every message can be written to a stream as "Vorla PDF: text".
class ScriptedAnswerer final : public WorkerDialogs {
public:
    ScriptedAnswerer() = default;
    // `log` is not owned and outlives the answerer.
    explicit ScriptedAnswerer(std::ostream* log) : log_(log) {}

    void SetAnswer(uint32_t textId, int32_t result);
    void AddSaveFile(std::filesystem::path path);
    void AddFolder(std::filesystem::path path);

    int32_t ShowMessage(const WorkerMessage& message) override;
    std::filesystem::path ChooseSaveFile(const SaveFileRequest& request) override;
    std::filesystem::path ChooseFolder(const FolderRequest& request) override;

    // What was asked, in order.
    std::vector<WorkerMessage> GetMessages() const;
    size_t CountFileRequests() const;
    size_t CountFolderRequests() const;

private:
    mutable std::mutex mutex_;
    std::ostream* log_ = nullptr;
    std::map<uint32_t, int32_t> answers_;
    std::deque<std::filesystem::path> saveFiles_;
    std::deque<std::filesystem::path> folders_;
    std::vector<WorkerMessage> messages_;
    size_t fileRequests_ = 0;
    size_t folderRequests_ = 0;
};

// The process's dialogs: the application installs its own at start and removes them at exit
// (an empty pointer); without them a scripted answerer without script replies. A converter
// takes them once and keeps them, so a dialog under way outlives a later change.
void SetWorkerDialogs(std::shared_ptr<WorkerDialogs> dialogs);
std::shared_ptr<WorkerDialogs> GetWorkerDialogs();

}  // namespace Converter
