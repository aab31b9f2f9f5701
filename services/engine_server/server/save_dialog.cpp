#include "services/engine_server/server/save_dialog.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdlib>
#include <future>
#include <memory>

#include "platform/utf8/utf8.h"

namespace {

wxString ToWx(const std::u16string& text) {
    std::string bytes;
    Platform::Utf8::Encode(text, bytes);
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

std::u16string FromWx(const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    return Platform::Utf8::Decode(std::string_view(bytes.data(), bytes.length()));
}

// The toolkit's application object of the GUI thread: no windows of its own, and the loop
// runs until it is told to end, whatever dialogs come and go.
class DialogApp : public wxApp {
public:
    bool OnInit() override {
        SetExitOnFrameDelete(false);
        return true;
    }
};

// The toolkit starts without a display too, and then ends the process at the first window.
bool HasDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

}  // namespace

SaveDialog::~SaveDialog() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return state_ != State::Starting; });
    if (state_ == State::Running) {
        state_ = State::Stopped;
        wxTheApp->CallAfter([] { wxTheApp->ExitMainLoop(); });
    }
    lock.unlock();
    if (gui_.joinable())
        gui_.join();
}

bool SaveDialog::EnsureRunning() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (state_ == State::NotStarted && !HasDisplay()) {
        state_ = State::Failed;
    } else if (state_ == State::NotStarted) {
        state_ = State::Starting;
        try {
            gui_ = std::thread(&SaveDialog::GuiThread, this);
        } catch (const std::system_error&) {
            state_ = State::Failed;
        }
    }
    changed_.wait(lock, [this] { return state_ != State::Starting; });
    return state_ == State::Running;
}

bool SaveDialog::CanAsk() {
    return EnsureRunning();
}

void SaveDialog::GuiThread() {
    // The toolkit reports a display it cannot open in a message box of its own, which it then
    // cannot show and ends the process for: its reports go to the standard error instead. The
    // toolkit deletes the log target as it cleans up.
    delete wxLog::SetActiveTarget(std::make_unique<wxLogStderr>().release());
    // The toolkit takes ownership of its application object.
    wxApp::SetInstance(std::make_unique<DialogApp>().release());
    int argc = 1;
    char name[] = "printforge";
    char* argv[] = {name, nullptr};
    const bool started = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = started ? State::Running : State::Failed;
    }
    changed_.notify_all();
    if (started) {
        wxTheApp->OnRun();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
}

std::optional<std::u16string> SaveDialog::Ask(const std::u16string& folder,
                                              const std::u16string& name) {
    if (!EnsureRunning())
        return std::nullopt;
    auto answer = std::make_shared<std::promise<std::optional<std::u16string>>>();
    std::future<std::optional<std::u16string>> result = answer->get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != State::Running)
            return std::nullopt;
        wxTheApp->CallAfter([answer, folder, name] {
            wxFileDialog dialog(nullptr, ToWx(kTitle), ToWx(folder), ToWx(name),
                                wxS("Portable Document Format (*.pdf)|*.pdf"),
                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
            dialog.SetFilterIndex(0);
            // The dialog has no owner window: it comes to the front of the others itself.
            dialog.CallAfter([&dialog] { dialog.Raise(); });
            if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) {
                answer->set_value(std::nullopt);
                return;
            }
            answer->set_value(FromWx(dialog.GetPath()));
        });
    }
    return result.get();
}
