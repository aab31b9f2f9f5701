/*
 * Keeps the process's dialogs object behind a mutex, supplies a scripted answerer when none is
 * installed, and fits a chosen file name with an allowed extension. A converter fetches the object
 * with GetWorkerDialogs and puts its questions to it. ScriptedAnswerer replies from its answer
 * table and path queues under a mutex of its own, and records what was asked so that it can be
 * read back.
 */
#include "convert/worker_dialogs.h"

#include <algorithm>
#include <ostream>

#include "common/strings/native_path.h"
#include "common/strings/string_helpers.h"

namespace Converter {

namespace {

std::mutex installedMutex;

// Returns a reference to the shared pointer itself, so callers hold installedMutex for as long as
// they use it.
std::shared_ptr<WorkerDialogs>& Installed() {
    static std::shared_ptr<WorkerDialogs> dialogs;
    return dialogs;
}

std::string Utf8(const std::u16string& text) {
    const std::vector<uint8_t> bytes = StringHelpers::ToUtf8(text);
    return std::string(bytes.begin(), bytes.end());
}

// The extension of the path's last component, without its dot, in lower case.
std::u16string LowerExtension(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    const size_t name = slash == std::u16string::npos ? 0 : slash + 1;
    // A dot before the last component belongs to a folder: in "a.b/file" the dot is at 1 and the
    // name starts at 4, so there is no extension.
    const size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string::npos || dot < name)
        return {};
    std::u16string extension = path.substr(dot + 1);
    for (char16_t& c : extension) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return extension;
}

}  // namespace

// `extensions` must not be empty, and its entries must be in lower case, since only the path's
// extension is lowered before the comparison.
std::u16string ChooseFileOfType(WorkerDialogs& dialogs, const std::u16string& filter,
                                const std::vector<std::u16string>& extensions) {
    SaveFileRequest request;
    request.filter = filter;
    request.defaultExtension = extensions.front();
    const std::filesystem::path chosen = dialogs.ChooseSaveFile(request);
    if (chosen.empty())
        return {};
    const std::u16string path = StringHelpers::FromNativePath(chosen);
    if (std::find(extensions.begin(), extensions.end(), LowerExtension(path)) != extensions.end())
        return path;
    // Appended, not substituted: "report.txt" with default "docx" becomes "report.txt.docx".
    return path + u"." + request.defaultExtension;
}

void ScriptedAnswerer::SetAnswer(uint32_t textId, int32_t result) {
    std::lock_guard lock(mutex_);
    answers_[textId] = result;
}

void ScriptedAnswerer::AddSaveFile(std::filesystem::path path) {
    std::lock_guard lock(mutex_);
    saveFiles_.push_back(std::move(path));
}

void ScriptedAnswerer::AddFolder(std::filesystem::path path) {
    std::lock_guard lock(mutex_);
    folders_.push_back(std::move(path));
}

int32_t ScriptedAnswerer::ShowMessage(const WorkerMessage& message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
    // The fallback when the script has no answer; a message without buttons gives 0.
    int32_t result = message.buttons.empty() ? 0 : message.buttons.back().result;
    // Texts put together at run time all carry id 0, so an answer stored under 0 is not applied to
    // them.
    if (const auto answer = answers_.find(message.textId);
        answer != answers_.end() && message.textId != 0)
        result = answer->second;
    // Written with the mutex held, so messages from several threads do not mix within a line.
    if (log_ != nullptr) {
        *log_ << Utf8(message.caption) << ": " << Utf8(message.text);
        // Nobody is asked: a question is written with the answer it was given.
        if (message.buttons.size() > 1) {
            for (const MessageButton& button : message.buttons) {
                // A scripted result that matches no button is still returned, but the log then
                // shows no answer.
                if (button.result == result) {
                    std::u16string label = button.label;
                    std::erase(label, u'&');
                    *log_ << " [answered: " << Utf8(label) << "]";
                }
            }
        }
        *log_ << "\n";
    }
    return result;
}

std::filesystem::path ScriptedAnswerer::ChooseSaveFile(const SaveFileRequest&) {
    std::lock_guard lock(mutex_);
    // Counted before the queue is checked, so requests that get an empty path count as well.
    ++fileRequests_;
    if (saveFiles_.empty())
        return {};
    std::filesystem::path path = std::move(saveFiles_.front());
    saveFiles_.pop_front();
    return path;
}

std::filesystem::path ScriptedAnswerer::ChooseFolder(const FolderRequest&) {
    std::lock_guard lock(mutex_);
    ++folderRequests_;
    if (folders_.empty())
        return {};
    std::filesystem::path path = std::move(folders_.front());
    folders_.pop_front();
    return path;
}

std::vector<WorkerMessage> ScriptedAnswerer::GetMessages() const {
    std::lock_guard lock(mutex_);
    // A copy, which the caller can read without the lock while further messages arrive.
    return messages_;
}

size_t ScriptedAnswerer::CountFileRequests() const {
    std::lock_guard lock(mutex_);
    return fileRequests_;
}

size_t ScriptedAnswerer::CountFolderRequests() const {
    std::lock_guard lock(mutex_);
    return folderRequests_;
}

void SetWorkerDialogs(std::shared_ptr<WorkerDialogs> dialogs) {
    std::lock_guard lock(installedMutex);
    Installed() = std::move(dialogs);
}

std::shared_ptr<WorkerDialogs> GetWorkerDialogs() {
    std::lock_guard lock(installedMutex);
    // Each call without installed dialogs makes a fresh answerer, so answers set on one, or
    // messages it recorded, are not seen through the next.
    if (Installed() == nullptr)
        return std::make_shared<ScriptedAnswerer>();
    return Installed();
}

}  // namespace Converter
