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

// What a request for an answer adds to a request.
struct VorlaHttpExchangeOptions {
    // Only HTTPS is reached (redirects too), with the server's certificate checked.
    int httpsOnly;
    // The file of the certificate authorities that sign the server's certificate; null for the
    // system's.
    const char* caFile;
    // Milliseconds for the whole transfer; 0 leaves the request's seconds.
    long timeoutMilliseconds;
};

// Receives the answer's body in pieces.
typedef void (*VorlaHttpAnswerSink)(const char* data, size_t size, void* user);

// Sends the request and hands the answer's body to the sink; 1 when the transfer completed,
// with the answer's status code in *status, else 0.
int VorlaHttpExchange(const VorlaHttpRequest* request, const VorlaHttpExchangeOptions* options,
                      long* status, VorlaHttpAnswerSink sink, void* user);

}  // extern "C"

// The module's exported name of VorlaHttpSend and its type.
inline constexpr const char* kVorlaHttpSendSymbol = "VorlaHttpSend";
using VorlaHttpSendFunction = int (*)(const VorlaHttpRequest*, long*);
inline constexpr const char* kVorlaHttpExchangeSymbol = "VorlaHttpExchange";
using VorlaHttpExchangeFunction = int (*)(const VorlaHttpRequest*, const VorlaHttpExchangeOptions*,
                                          long*, VorlaHttpAnswerSink, void*);
