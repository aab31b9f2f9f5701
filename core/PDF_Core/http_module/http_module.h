#pragma once

// The interface of the HTTP module: a shared library of its own, the only code that links the
// HTTP library, opened by HttpClient on first use so that programs start without it.

#include <cstddef>

extern "C" {

struct VorlaHttpRequest {
    const char* url;
    // Header lines ("Name: value"), headerCount of them.
    const char* const* headers;
    size_t headerCount;
    // With hasBody the request is a POST of the bytes, else a GET.
    const char* body;
    size_t bodySize;
    int hasBody;
    // Seconds; 0 leaves the library's default.
    long connectTimeout;
    long totalTimeout;
    int followRedirects;
};

// Sends the request, discarding the answer's body; 1 when the transfer completed, with the
// answer's status code in *status, else 0. Only HTTP and HTTPS are reached, redirects too.
int VorlaHttpSend(const VorlaHttpRequest* request, long* status);

}  // extern "C"

// The module's exported name of VorlaHttpSend and its type.
inline constexpr const char* kVorlaHttpSendSymbol = "VorlaHttpSend";
using VorlaHttpSendFunction = int (*)(const VorlaHttpRequest*, long*);
