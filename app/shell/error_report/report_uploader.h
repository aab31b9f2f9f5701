#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/error_report/report_settings.h"

namespace ErrorReport {

// The upload of a report's documents to the upload handler under the report's bug number: one
// multipart form POST, over https with the server's certificate checked.
class ReportUploader {
public:
    using ProgressCallback = std::function<void(int32_t percent)>;
    using FinishedCallback = std::function<void()>;
    using CancelQuery = std::function<bool()>;

    ReportUploader(std::string address, int32_t bugId, ProgressCallback progress,
                   FinishedCallback finished, CancelQuery cancelled, ServiceSettings settings = {});
    ~ReportUploader();
    ReportUploader(const ReportUploader&) = delete;
    ReportUploader& operator=(const ReportUploader&) = delete;

    // Sends the files; nothing for a report without a bug number (false, no completion).
    // Otherwise completion is always signalled; true when the transfer completed with a
    // successful answer or was cancelled.
    bool Upload(const std::vector<std::u16string>& paths);

    // The percentage of the bytes to upload that are sent; 0 while their total is unknown.
    static int32_t Percentage(double total, double sent);

private:
    static int OnTransferProgress(void* uploader, curl_off_t downloadTotal, curl_off_t downloaded,
                                  curl_off_t uploadTotal, curl_off_t uploaded);

    CURL* transfer_;
    std::string address_;
    int32_t bugId_;
    ProgressCallback progress_;
    FinishedCallback finished_;
    CancelQuery cancelled_;
    ServiceSettings settings_;
};

}  // namespace ErrorReport
