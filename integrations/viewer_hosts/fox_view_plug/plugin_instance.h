#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "integrations/viewer_hosts/channel/viewer_channel.h"

// One document shown from a stream: the stream is written into the URL cache, and when it ends
// the cache file is shown in the main program's window, which the channel puts into the plug-in
// window itself; the plug-in moves it from then on.
class PluginInstance {
public:
    static constexpr int32_t kWriteReady = 0x0FFFFFFF;

    // The starter is the channel's (tests start the main program themselves).
    explicit PluginInstance(ViewerChannel::Starter starter = {});
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // The instance goes: the channel is shut down and freed.
    void Destroy();
    // The plug-in window and where the document goes in it; moves the main window once known.
    void SetWindow(uint32_t window, int32_t x, int32_t y, int32_t width, int32_t height);
    // A stream of the address begins: its cache file, named after the address with the
    // extension "pdf", is made anew. Without one the stream's data are dropped.
    void NewStream(const std::string& url);
    int32_t WriteReady() const noexcept { return kWriteReady; }
    // Appends the block to the cache file; the whole block counts as taken.
    int32_t Write(const void* block, int32_t length);
    // The stream ended (also with an error): the cache file is finished and, when it holds a
    // PDF document, shown under its unescaped name. The first such document makes the channel.
    void DestroyStream();

    std::u16string GetDocumentPath() const { return documentPath_; }
    ViewerChannel* GetChannel() const noexcept { return channel_.get(); }
    uint32_t GetWindow() const noexcept { return window_; }

private:
    void CloseStream();

    std::unique_ptr<ViewerChannel> channel_;
    std::u16string documentPath_;
    uint32_t window_ = 0;
    int streamFile_ = -1;
    std::filesystem::path streamPath_;
    ViewerChannel::Starter starter_;
};
