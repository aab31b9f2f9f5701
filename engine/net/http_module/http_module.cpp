// The HTTP module itself (libvorla_http.so): transfers through libcurl's easy interface.

#include "engine/net/http_module/http_module.h"

#include <curl/curl.h>

#include <mutex>

namespace {

// The library's process-wide set-up, once, on the first transfer; undone when the process
// ends.
class HttpLibrary {
public:
    static bool Ready() {
        static HttpLibrary library;
        return library.initialized_;
    }

private:
    HttpLibrary() : initialized_(curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK) {}
    ~HttpLibrary() {
        if (initialized_) {
            curl_global_cleanup();
        }
    }

    bool initialized_;
};

size_t DiscardResponse(char* /*data*/, size_t size, size_t count, void* /*user*/) {
    return size * count;
}

struct AnswerTarget {
    VorlaHttpAnswerSink sink;
    void* user;
};

size_t HandOnResponse(char* data, size_t size, size_t count, void* user) {
    const auto* target = static_cast<const AnswerTarget*>(user);
    target->sink(data, size * count, target->user);
    return size * count;
}

// One transfer: the request, the options of an exchange (none for a plain send) and where the
// answer goes (nowhere without a target).
int Perform(const VorlaHttpRequest* request, const VorlaHttpExchangeOptions* options, long* status,
            const AnswerTarget* target) {
    if (request == nullptr || request->url == nullptr || status == nullptr ||
        !HttpLibrary::Ready()) {
        return 0;
    }
    *status = 0;
    CURL* transfer = curl_easy_init();
    if (transfer == nullptr) {
        return 0;
    }
    curl_slist* headers = nullptr;
    bool ok = true;
    for (size_t i = 0; ok && i < request->headerCount; ++i) {
        curl_slist* extended = curl_slist_append(headers, request->headers[i]);
        ok = extended != nullptr;
        if (ok) {
            headers = extended;
        }
    }
    // URLs come from documents: only HTTP and HTTPS may be reached, also by redirects.
    const char* protocols = options != nullptr && options->httpsOnly != 0 ? "https" : "http,https";
    ok = ok && curl_easy_setopt(transfer, CURLOPT_URL, request->url) == CURLE_OK &&
         curl_easy_setopt(transfer, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
         curl_easy_setopt(transfer, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK &&
         curl_easy_setopt(transfer, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(transfer, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
    if (ok && target != nullptr) {
        ok = curl_easy_setopt(transfer, CURLOPT_WRITEFUNCTION, &HandOnResponse) == CURLE_OK &&
             curl_easy_setopt(transfer, CURLOPT_WRITEDATA, target) == CURLE_OK;
    } else if (ok) {
        ok = curl_easy_setopt(transfer, CURLOPT_WRITEFUNCTION, &DiscardResponse) == CURLE_OK;
    }
    if (ok && options != nullptr) {
        ok = curl_easy_setopt(transfer, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
             curl_easy_setopt(transfer, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        if (ok && options->caFile != nullptr && *options->caFile != '\0') {
            ok = curl_easy_setopt(transfer, CURLOPT_CAINFO, options->caFile) == CURLE_OK;
        }
        if (ok && options->timeoutMilliseconds > 0) {
            ok = curl_easy_setopt(transfer, CURLOPT_TIMEOUT_MS, options->timeoutMilliseconds) ==
                 CURLE_OK;
        }
    }
    if (ok && request->followRedirects != 0) {
        ok = curl_easy_setopt(transfer, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
             curl_easy_setopt(transfer, CURLOPT_MAXREDIRS, 10L) == CURLE_OK;
    }
    if (ok && request->connectTimeout > 0) {
        ok =
            curl_easy_setopt(transfer, CURLOPT_CONNECTTIMEOUT, request->connectTimeout) == CURLE_OK;
    }
    if (ok && request->totalTimeout > 0) {
        ok = curl_easy_setopt(transfer, CURLOPT_TIMEOUT, request->totalTimeout) == CURLE_OK;
    }
    if (ok && request->hasBody != 0) {
        // The library copies the bytes.
        ok = curl_easy_setopt(transfer, CURLOPT_POST, 1L) == CURLE_OK &&
             curl_easy_setopt(transfer, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(request->bodySize)) == CURLE_OK &&
             curl_easy_setopt(transfer, CURLOPT_COPYPOSTFIELDS,
                              request->body != nullptr ? request->body : "") == CURLE_OK;
    }
    ok = ok && curl_easy_perform(transfer) == CURLE_OK;
    if (ok) {
        curl_easy_getinfo(transfer, CURLINFO_RESPONSE_CODE, status);
    }
    curl_easy_cleanup(transfer);
    curl_slist_free_all(headers);
    return ok ? 1 : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int VorlaHttpSend(const VorlaHttpRequest* request,
                                                                    long* status) {
    return Perform(request, nullptr, status, nullptr);
}

extern "C" __attribute__((visibility("default"))) int VorlaHttpExchange(
    const VorlaHttpRequest* request, const VorlaHttpExchangeOptions* options, long* status,
    VorlaHttpAnswerSink sink, void* user) {
    if (options == nullptr || sink == nullptr) {
        return 0;
    }
    const AnswerTarget target{sink, user};
    return Perform(request, options, status, &target);
}
