/*
 * Shows a document in a preview window by letting a ViewerChannel run the main program there.
 * Initialize stores the path, SetWindow creates and starts the channel, and the channel calls back
 * LaunchViewer to start the program. SetRect and Unload act on that channel and do nothing without
 * one, so Initialize has to come before SetWindow.
 */
#include "integrations/file_manager/peek_handler/peek_handler.h"

#include <sstream>

#include "common/logger/logger.h"
#include "common/registry/registry.h"
#include "platform/display_windows/display_windows.h"
#include "platform/process/start_program.h"
#include "platform/utf8/utf8.h"

PeekHandler::PeekHandler(ProgramStarter starter) : starter_(std::move(starter)) {}

PeekHandler::~PeekHandler() = default;

int32_t PeekHandler::Initialize(const std::u16string& path) {
    documentPath_ = path;
    return kOk;
}

int32_t PeekHandler::InitializeWithStream(const std::u16string&) {
    return kNotImplemented;
}

int32_t PeekHandler::SetWindow(uint32_t parent, const Rect&) {
    // An existing channel marks the preview as started; only Unload clears it.
    if (channel_)
        return kOk;
    channel_ = std::make_unique<ViewerChannel>(
        documentPath_, parent, AttachMode::InPreviewHandler,
        [this](const std::u16string& tail) { return LaunchViewer(tail); });
    channel_->Start();
    return kOk;
}

int32_t PeekHandler::SetRect(const Rect& rectangle) {
    if (!channel_)
        return kOk;
    // Before the window thread knows the main window this moves nothing: the window thread
    // gives it the preview window's size when it puts it there.
    const uint32_t window = channel_->GetMainWindowHandle();
    if (window != 0) {
        // Only the size of the rectangle counts: 5, 5, 105, 55 gives a window of 100 by 50 at 0,
        // 0.
        const Platform::DisplayWindows display;
        display.MoveWindow(window, 0, 0, rectangle.right - rectangle.left,
                           rectangle.bottom - rectangle.top);
    }
    return kOk;
}

int32_t PeekHandler::DoPreview() {
    return kOk;
}

int32_t PeekHandler::Unload() {
    if (channel_) {
        channel_->Shutdown();
        channel_.reset();
    }
    return kOk;
}

bool PeekHandler::LaunchViewer(const std::u16string& tail) {
    std::u16string folder;
    if (!Registry::ReadString(HKEY_CURRENT_USER, kSettingsKey, u"", folder) || folder.empty()) {
        Logger::Instance().WriteLine(u"previewer: no installation folder is stored");
        return false;
    }
    std::string program;
    Platform::Utf8::Encode(folder, program);
    // "/opt/vorla/" and "/opt/vorla" thus give the same program path.
    while (program.size() > 1 && program.back() == '/')
        program.pop_back();
    program += '/';
    program += kProgramName;
    // The tail's words: the switches of a hosted run, then the pipe name (which has no blank).
    std::string words;
    Platform::Utf8::Encode(tail, words);
    std::vector<std::string> argv = {program};
    // Splitting at blanks is enough for the tail; the program path may hold blanks and is
    // therefore put in as a whole word beforehand.
    std::istringstream split(words);
    for (std::string word; split >> word;)
        argv.push_back(word);
    const bool started = starter_ ? starter_(argv) : Platform::StartProgram(argv);
    if (!started)
        Logger::Instance().WriteLine(
            Platform::Utf8::Decode("previewer: " + program + " could not be started"));
    return started;
}
