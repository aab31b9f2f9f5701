#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "services/engine_server/server/output_file_dialog.h"

// The save dialog of the desktop toolkit, for job threads. The toolkit is single-threaded: a
// GUI thread of the server's own, started at the first question, owns it and shows each dialog
// for the job thread that waits on it. Without a display (none named, or one that does not
// answer) no question can be put.
class SaveDialog : public OutputFileDialog {
public:
    static constexpr char16_t kTitle[] = u"Set output file name for Vorla PDF";

    SaveDialog() = default;
    ~SaveDialog() override;
    SaveDialog(const SaveDialog&) = delete;
    SaveDialog& operator=(const SaveDialog&) = delete;

    std::optional<std::u16string> Ask(const std::u16string& folder,
                                      const std::u16string& name) override;
    bool CanAsk() override;

private:
    enum class State { NotStarted, Starting, Running, Failed, Stopped };

    // Starts the GUI thread when it does not run yet; true when it runs.
    bool EnsureRunning();
    void GuiThread();

    std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::NotStarted;
    std::thread gui_;
};
