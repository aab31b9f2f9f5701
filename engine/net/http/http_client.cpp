#include "engine/net/http/http_client.h"

#include <atomic>
#include <mutex>

#include "engine/base/runtime/engine_module.h"
#include "engine/net/http_module/http_module.h"

namespace Core {

namespace {

constexpr const char* kModuleName = "libvorla_http.so";

std::atomic<VorlaHttpSendFunction> sendFunction{nullptr};
std::atomic<VorlaHttpExchangeFunction> exchangeFunction{nullptr};

VorlaHttpSendFunction Module() {
    static std::once_flag opened;
    std::call_once(opened, [] {
        exchangeFunction.store(reinterpret_cast<VorlaHttpExchangeFunction>(
            FindModuleSymbol(kModuleName, kVorlaHttpExchangeSymbol)));
        sendFunction.store(reinterpret_cast<VorlaHttpSendFunction>(
            FindModuleSymbol(kModuleName, kVorlaHttpSendSymbol)));
    });
    return sendFunction.load();
}

void AppendAnswer(const char* data, size_t size, void* user) {
    static_cast<std::string*>(user)->append(data, size);
}

// The module's form of a request; the header pointers point into `request`.
VorlaHttpRequest Raw(const HttpClient::Request& request, std::vector<const char*>& headers) {
    headers.clear();
    headers.reserve(request.headers.size());
    for (const std::string& header : request.headers) {
        headers.push_back(header.c_str());
    }
    return VorlaHttpRequest{request.url.c_str(),
                            headers.data(),
                            headers.size(),
                            request.body ? request.body->data() : nullptr,
                            request.body ? request.body->size() : 0,
                            request.body ? 1 : 0,
                            request.connectTimeout,
                            request.totalTimeout,
                            request.followRedirects ? 1 : 0};
}

}  // namespace

bool HttpClient::Send(const Request& request, long& status) {
    status = 0;
    VorlaHttpSendFunction send = Module();
    if (send == nullptr) {
        return false;
    }
    std::vector<const char*> headers;
    const VorlaHttpRequest raw = Raw(request, headers);
    return send(&raw, &status) != 0;
}

bool HttpClient::Exchange(const Request& request, long& status, std::string& answer) {
    status = 0;
    answer.clear();
    Module();
    VorlaHttpExchangeFunction exchange = exchangeFunction.load();
    if (exchange == nullptr) {
        return false;
    }
    std::vector<const char*> headers;
    const VorlaHttpRequest raw = Raw(request, headers);
    const VorlaHttpExchangeOptions options{
        request.httpsOnly ? 1 : 0, request.caFile.empty() ? nullptr : request.caFile.c_str(),
        request.timeoutMilliseconds};
    return exchange(&raw, &options, &status, &AppendAnswer, &answer) != 0;
}

bool HttpClient::IsLoaded() {
    return sendFunction.load() != nullptr;
}

std::string EscapeUrlComponent(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '~') {
            escaped.push_back(c);
        } else {
            escaped.push_back('%');
            escaped.push_back(kDigits[byte >> 4]);
            escaped.push_back(kDigits[byte & 0x0F]);
        }
    }
    return escaped;
}

}  // namespace Core
