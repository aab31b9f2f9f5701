/*
 * Collects a stream of blocks in a URL cache file and, once it ends, hands the file to a viewer
 * channel. The calls go NewStream, Write as often as needed, DestroyStream; SetWindow belongs
 * before the last, because the channel is made with the window id known then. streamFile_ and
 * streamPath_ describe the running stream and are -1 and empty without one.
 */
#include "integrations/viewer_hosts/fox_view_plug/plugin_instance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/logger/logger.h"
#include "integrations/viewer_hosts/url_cache/url_cache.h"
#include "platform/display_windows/display_windows.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

namespace {

void Log(const std::string& line) {
    Logger::Instance().WriteLine(Platform::Utf8::Decode("viewer plug-in: " + line));
}

}  // namespace

PluginInstance::PluginInstance(ViewerChannel::Starter starter) : starter_(std::move(starter)) {}

PluginInstance::~PluginInstance() {
    Destroy();
    CloseStream();
}

// May be called again at no cost: PluginModule and the destructor both do so after an earlier
// Destroy.
void PluginInstance::Destroy() {
    if (!channel_)
        return;
    channel_->Shutdown();
    channel_.reset();
}

void PluginInstance::SetWindow(uint32_t window, int32_t x, int32_t y, int32_t width,
                               int32_t height) {
    window_ = window;
    // Until the channel knows a main window the handle is 0; then the id is kept but the rectangle
    // is not.
    const uint32_t main = channel_ ? channel_->GetMainWindowHandle() : 0;
    if (main != 0)
        Platform::DisplayWindows().MoveWindow(main, x, y, width, height);
}

void PluginInstance::CloseStream() {
    if (streamFile_ >= 0)
        ::close(streamFile_);
    streamFile_ = -1;
}

void PluginInstance::NewStream(const std::string& url) {
    CloseStream();
    // Emptied before anything can fail, so that DestroyStream finds no path after a failed start
    // and stops early.
    streamPath_.clear();
    const fs::path folder = UrlCache::Folder();
    if (folder.empty()) {
        Log("no cache folder for " + url);
        return;
    }
    const fs::path file = folder / UrlCache::EntryName(url, "pdf");
    // With O_NOFOLLOW a symbolic link in the entry's place makes the open fail instead of emptying
    // the link's target.
    streamFile_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (streamFile_ < 0) {
        Log("the cache file " + file.string() + " cannot be made: " + std::strerror(errno));
        return;
    }
    streamPath_ = file;
}

int32_t PluginInstance::Write(const void* block, int32_t length) {
    if (streamFile_ >= 0 && block != nullptr && length > 0) {
        const auto* bytes = static_cast<const char*>(block);
        size_t left = static_cast<size_t>(length);
        while (left > 0) {
            // A write may take less than asked: of 100 bytes it takes 60, then bytes moves on by
            // 60 and left is 40.
            const ssize_t written = ::write(streamFile_, bytes, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            bytes += written;
            left -= static_cast<size_t>(written);
        }
    }
    return length;
}

void PluginInstance::DestroyStream() {
    CloseStream();
    if (streamPath_.empty())
        return;
    const fs::path file = std::move(streamPath_);
    streamPath_.clear();
    // The entry's time is the end of its stream.
    ::utimensat(AT_FDCWD, file.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    if (!UrlCache::IsPdfDocument(file)) {
        Log(file.string() + " is not a PDF document: nothing is shown");
        std::error_code ec;
        fs::remove(file, ec);
        return;
    }
    // Unescaped may rename the file, so the path shown is the one it returns, not the one written.
    documentPath_ = Platform::Utf8::Decode(UrlCache::Unescaped(file).string());
    if (!channel_) {
        channel_ = std::make_unique<ViewerChannel>(documentPath_, window_, AttachMode::InProcess,
                                                   starter_);
        channel_->Start();
    }
}
