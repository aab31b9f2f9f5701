/*
 * Turns an address into the path of a local PDF file and hands that path, with the viewer's
 * window, to a channel. Load stores the path and the first OnSize builds the channel from it, so
 * Load has to come first; a later Load changes the path but not a channel already made.
 */
#include "integrations/viewer_hosts/view_ctl/pdf_reader.h"

#include <system_error>

#include "common/logger/logger.h"
#include "engine/document/startup/pdf_core.h"
#include "engine/document/startup/private_temp_folder.h"
#include "integrations/viewer_hosts/url_cache/url_cache.h"
#include "platform/shell_folders/shell_folders.h"
#include "platform/utf8/utf8.h"

namespace fs = std::filesystem;

PDFReader::PDFReader(ViewerChannel::Starter starter) : starter_(std::move(starter)) {}

// Shuts the channel down even when nobody called OnDestroy; after such a call Shutdown runs a
// second time.
PDFReader::~PDFReader() {
    OnDestroy();
}

fs::path PDFReader::TemporaryFolder() {
    const fs::path cache = Platform::CacheHomeFolder();
    if (cache.empty())
        return {};
    std::error_code ec;
    fs::create_directories(cache, ec);
    return Core::PrivateTempFolder::EnsureRoot(cache, Core::kTempFolderName);
}

int32_t PDFReader::Load(const std::u16string& source) {
    if (source.empty())
        return kOk;
    std::string url;
    Platform::Utf8::Encode(source, url);
    std::string error;
    const fs::path cached = UrlCache::Download(url, error);
    if (cached.empty())
        return kFail;
    const fs::path unescaped = UrlCache::Unescaped(cached);
    fs::path shown = unescaped;
    // The copy that is shown; one already there is used as it is and never replaced.
    const fs::path folder = TemporaryFolder();
    if (!folder.empty()) {
        const fs::path copy = folder / unescaped.filename();
        std::error_code ec;
        // symlink_status looks at the entry itself, so a link whose target is gone also counts as
        // there and copy_file does not write through it.
        if (fs::exists(fs::symlink_status(copy, ec)) ||
            fs::copy_file(unescaped, copy, fs::copy_options::none, ec))
            shown = copy;
        else
            Logger::Instance().WriteLine(
                Platform::Utf8::Decode("viewer: no copy in the temporary folder (" + ec.message() +
                                       "), showing " + unescaped.string()));
    }
    // Set after the last return of kFail, so a failed load leaves the earlier path.
    documentPath_ = Platform::Utf8::Decode(shown.string());
    return kOk;
}

void PDFReader::OnSize(uint32_t window, int32_t width, int32_t height) {
    if (!channel_) {
        // The main window takes the window's size when it is attached: no resize for this one.
        channel_ =
            std::make_unique<ViewerChannel>(documentPath_, window, AttachMode::ByRequest, starter_);
        channel_->Start();
        return;
    }
    channel_->Resize(width, height);
}

void PDFReader::OnDestroy() {
    // The channel is shut down but kept, so its state can still be read afterwards.
    if (channel_)
        channel_->Shutdown();
}
