#include "app/shell/error_report/report_uploader.h"

#include <filesystem>
#include <string_view>

#include "common/strings/native_path.h"
#include "platform/utf8/utf8.h"

namespace ErrorReport {

namespace {

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

std::u16string LastComponent(const std::u16string& path) {
    const size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

bool AddText(curl_mime* form, const char* name, std::string_view content) {
    curl_mimepart* part = curl_mime_addpart(form);
    return part != nullptr && curl_mime_name(part, name) == CURLE_OK &&
           curl_mime_data(part, content.data(), content.size()) == CURLE_OK;
}

}  // namespace

ReportUploader::ReportUploader(std::string address, int32_t bugId, ProgressCallback progress,
                               FinishedCallback finished, CancelQuery cancelled,
                               ServiceSettings settings)
    : transfer_(curl_easy_init()),
      address_(std::move(address)),
      bugId_(bugId),
      progress_(std::move(progress)),
      finished_(std::move(finished)),
      cancelled_(std::move(cancelled)),
      settings_(std::move(settings)) {}

ReportUploader::~ReportUploader() {
    if (transfer_ != nullptr)
        curl_easy_cleanup(transfer_);
}

int32_t ReportUploader::Percentage(double total, double sent) {
    if (total <= 0)
        return 0;
    return static_cast<int32_t>(sent / total * 100.0);
}

int ReportUploader::OnTransferProgress(void* uploader, curl_off_t, curl_off_t,
                                       curl_off_t uploadTotal, curl_off_t uploaded) {
    auto* self = static_cast<ReportUploader*>(uploader);
    if (self->progress_)
        self->progress_(
            Percentage(static_cast<double>(uploadTotal), static_cast<double>(uploaded)));
    return self->cancelled_ && self->cancelled_() ? 1 : 0;
}

bool ReportUploader::Upload(const std::vector<std::u16string>& paths) {
    if (bugId_ == -1)
        return false;
    const auto finish = [this](bool result) {
        if (finished_)
            finished_();
        return result;
    };
    if (transfer_ == nullptr)
        return finish(false);
    std::unique_ptr<curl_mime, MimeDeleter> form(curl_mime_init(transfer_));
    if (!form)
        return finish(false);
    for (const std::u16string& path : paths) {
        std::string name;
        Platform::Utf8::Encode(LastComponent(path), name);
        curl_mimepart* file = curl_mime_addpart(form.get());
        // File names here are UTF-8 bytes: the path goes to libcurl as the system names it.
        const std::string native = StringHelpers::ToNativePath(path).string();
        const bool added = file != nullptr && curl_mime_name(file, "sendfile[]") == CURLE_OK &&
                           curl_mime_filedata(file, native.c_str()) == CURLE_OK &&
                           curl_mime_filename(file, name.c_str()) == CURLE_OK &&
                           AddText(form.get(), "filename", name) &&
                           AddText(form.get(), "submit", "send");
        if (!added)
            return finish(false);
    }
    (void)AddText(form.get(), "bugId", std::to_string(bugId_));
    (void)AddText(form.get(), "productName", "PDF");

    // The documents are the user's: only to the upload handler itself, over a checked channel.
    if (address_.rfind("https://", 0) != 0)
        return finish(false);
    bool ok =
        curl_easy_setopt(transfer_, CURLOPT_URL, address_.c_str()) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_PROTOCOLS_STR, "https") == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_MIMEPOST, form.get()) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_XFERINFOFUNCTION, &OnTransferProgress) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_XFERINFODATA, this) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_CONNECTTIMEOUT, settings_.connectTimeoutSeconds) ==
            CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytes) == CURLE_OK &&
        curl_easy_setopt(transfer_, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds) ==
            CURLE_OK &&
        // The handler's answer is not read: only whether it accepted the files.
        curl_easy_setopt(
            transfer_, CURLOPT_WRITEFUNCTION,
            +[](char*, size_t size, size_t count, void*) { return size * count; }) == CURLE_OK;
    if (ok && !settings_.caFile.empty())
        ok = curl_easy_setopt(transfer_, CURLOPT_CAINFO, settings_.caFile.c_str()) == CURLE_OK;
    if (!ok)
        return finish(false);
    const CURLcode result = curl_easy_perform(transfer_);
    long status = 0;
    curl_easy_getinfo(transfer_, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_setopt(transfer_, CURLOPT_MIMEPOST, nullptr);
    form.reset();
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return finish(true);
    // An answer of the HTTP error class means the files were not taken.
    return finish(result == CURLE_OK && status >= 200 && status < 300);
}

}  // namespace ErrorReport
