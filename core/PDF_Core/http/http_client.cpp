/*
 * Forwards HTTP requests to a shared library opened at run time, and percent-encodes text for
 * URLs. The first Send opens the library through Module, which keeps the entry point in one shared
 * atomic; later calls read it from there. Send then lays the Request out as a plain C structure of
 * borrowed pointers and hands it over. IsLoaded only reads the same atomic.
 */
#include "http/http_client.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "base/execution_log.h"
#include "http_module/http_module.h"

namespace Core {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleName = "libvorla_http.so";

// Null until the first Send has opened the module, and still null after a failed attempt; atomic
// because IsLoaded reads it without going through call_once.
std::atomic<VorlaHttpSendFunction> sendFunction{nullptr};

// The module is looked for beside the program, then in the build's library folder; only by
// full path, so that no search path can put another library in its place.
VorlaHttpSendFunction OpenModule() {
    std::vector<fs::path> candidates;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back(program.parent_path() / kModuleName);
    }
    candidates.push_back(fs::path(VORLA_HTTP_MODULE_DIR) / kModuleName);
    for (const fs::path& candidate : candidates) {
        if (!fs::is_regular_file(candidate, ec)) {
            continue;
        }
        // With RTLD_NOW a module whose functions cannot be resolved fails here, where the next
        // candidate can still be tried, and not in the middle of a request.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            continue;
        }
        // The module stays open until the process ends.
        if (void* symbol = ::dlsym(module, kVorlaHttpSendSymbol)) {
            return reinterpret_cast<VorlaHttpSendFunction>(symbol);
        }
        ::dlclose(module);
    }
    (void)WriteExecutionLog(std::string("The HTTP module ") + kModuleName +
                            " cannot be opened: nothing is sent");
    return nullptr;
}

// Concurrent first callers wait for one OpenModule. A null result counts as done too, so a failed
// search is not repeated by later requests.
VorlaHttpSendFunction Module() {
    static std::once_flag opened;
    std::call_once(opened, [] { sendFunction.store(OpenModule()); });
    return sendFunction.load();
}

}  // namespace

bool HttpClient::Send(const Request& request, long& status) {
    status = 0;
    VorlaHttpSendFunction send = Module();
    if (send == nullptr) {
        return false;
    }
    std::vector<const char*> headers;
    headers.reserve(request.headers.size());
    for (const std::string& header : request.headers) {
        headers.push_back(header.c_str());
    }
    // The structure points into request and headers, so both must stay unchanged until send
    // returns. A body that is present but empty still sets hasBody.
    const VorlaHttpRequest raw{request.url.c_str(),
                               headers.data(),
                               headers.size(),
                               request.body ? request.body->data() : nullptr,
                               request.body ? request.body->size() : 0,
                               request.body ? 1 : 0,
                               request.connectTimeout,
                               request.totalTimeout,
                               request.followRedirects ? 1 : 0};
    return send(&raw, &status) != 0;
}

bool HttpClient::IsLoaded() {
    return sendFunction.load() != nullptr;
}

std::string EscapeUrlComponent(std::string_view value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        // Unsigned, so that bytes from 0x80 up give a valid index into kDigits: 0xE9 becomes
        // "%E9", a space "%20".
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
