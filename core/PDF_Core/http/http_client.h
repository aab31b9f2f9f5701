#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core {

// HTTP requests of the engine (form submission, the upload of form data files). The HTTP
// library lives in a module of its own that is opened on the first request, so that programs
// that never send anything do not load it at start-up.
class HttpClient {
public:
    struct Request {
        std::string url;
        std::vector<std::string> headers;
        // With a body the request is a POST, else a GET.
        std::optional<std::string> body;
        // Seconds; 0 for the library's default.
        long connectTimeout = 0;
        long totalTimeout = 0;
        bool followRedirects = false;
    };

    HttpClient() = delete;

    // Sends the request; true when the transfer completed, with the answer's status code in
    // `status`. False also when the module cannot be opened (the engine trace says so once).
    static bool Send(const Request& request, long& status);
    // Whether the module is open, without opening it.
    static bool IsLoaded();
};

// The value percent-encoded for a URL: letters, digits and "-._~" stay, every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string EscapeUrlComponent(std::string_view value);

}  // namespace Core
