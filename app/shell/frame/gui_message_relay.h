#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "convert/worker_dialogs.h"

// Hands the dialogs that worker threads (the converters) must show to the GUI thread, and
// waits there for the user's answer. Only the GUI thread touches windows.
class GuiMessageRelay final : public Converter::WorkerDialogs {
public:
    // Queues a task to run on the GUI thread.
    using Post = std::function<void(std::function<void()>)>;

    // What shows each dialog modally on the GUI thread.
    struct Windows {
        std::function<int32_t(const Converter::WorkerMessage&)> message;
        std::function<std::filesystem::path(const Converter::SaveFileRequest&)> saveFile;
        std::function<std::filesystem::path(const Converter::FolderRequest&)> folder;
    };

    GuiMessageRelay(std::thread::id guiThread, Post post, Windows windows);
    ~GuiMessageRelay() override;
    GuiMessageRelay(const GuiMessageRelay&) = delete;
    GuiMessageRelay& operator=(const GuiMessageRelay&) = delete;

    // The user's answers; on the GUI thread itself the dialog is shown at once. 0 or an empty
    // path when the relay was closed before the dialog was answered.
    int32_t ShowMessage(const Converter::WorkerMessage& message) override;
    std::filesystem::path ChooseSaveFile(const Converter::SaveFileRequest& request) override;
    std::filesystem::path ChooseFolder(const Converter::FolderRequest& request) override;
    bool IsInteractive() const override { return true; }

    // No dialog is shown any more: the ones still waiting are answered as closed and return.
    // Called on the GUI thread at exit.
    void Close();

private:
    // Shared with the queued tasks, which can run after the relay is gone (the toolkit's queue
    // outlives it at exit).
    struct State;

    // Runs the work on the GUI thread and waits for it; false when the relay was closed first.
    bool RunOnGuiThread(std::function<void()> work);

    const std::thread::id guiThread_;
    const Post post_;
    const std::shared_ptr<State> state_;
};
