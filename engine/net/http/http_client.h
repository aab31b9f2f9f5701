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
        // For Exchange: HTTPS only, with the server's certificate checked against these
        // authorities (empty: the system's), and the whole transfer's limit in milliseconds (0:
        // the seconds above).
        bool httpsOnly = false;
        std::string caFile;
        long timeoutMilliseconds = 0;
    };

    HttpClient() = delete;

    // Sends the request; true when the transfer completed, with the answer's status code in
    // `status`. False also when the module cannot be opened (the engine trace says so once).
    static bool Send(const Request& request, long& status);
    // The same, keeping the answer's body.
    static bool Exchange(const Request& request, long& status, std::string& answer);
    // Whether the module is open, without opening it.
    static bool IsLoaded();
};

// The value percent-encoded for a URL: letters, digits and "-._~" stay, every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string EscapeUrlComponent(std::string_view value);

}  // namespace Core
