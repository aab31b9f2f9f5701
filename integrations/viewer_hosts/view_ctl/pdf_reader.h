#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "integrations/viewer_hosts/channel/viewer_channel.h"

// The viewer that fetches its document by address: the document goes through the URL cache
// into the engine's temporary folder, and the main program's window, which the channel has put
// into the viewer's window by request, shows it there.
class PDFReader {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFail = static_cast<int32_t>(0x80004005);

    // The starter is the channel's (tests start the main program themselves).
    explicit PDFReader(ViewerChannel::Starter starter = {});
    ~PDFReader();
    PDFReader(const PDFReader&) = delete;
    PDFReader& operator=(const PDFReader&) = delete;

    // The document's address ("SRC"). Empty: nothing changes. Otherwise it is fetched into the
    // cache, renamed to its unescaped name and copied into the temporary folder; kFail, logged,
    // when no PDF document arrived, and the document path stays as it was.
    int32_t Load(const std::u16string& source);
    // The window's size: the first starts the channel, later ones resize the main window.
    void OnSize(uint32_t window, int32_t width, int32_t height);
    // The window goes: the main window leaves it and the main program ends.
    void OnDestroy();

    std::u16string GetDocumentPath() const { return documentPath_; }
    ViewerChannel* GetChannel() const noexcept { return channel_.get(); }

    // The engine's temporary folder the copies go to: the root all its processes share.
    static std::filesystem::path TemporaryFolder();

private:
    std::u16string documentPath_;
    std::unique_ptr<ViewerChannel> channel_;
    ViewerChannel::Starter starter_;
};
