#include "platform/printing/printer_list_request.h"

#include <system_error>

namespace Platform {

// libcups keeps its server, user and connection per thread: a new thread takes them from the
// environment and the client settings, as the first use on any other thread does.
PrinterListRequest::PrinterListRequest() {
    try {
        thread_ = std::thread([this] { printers_ = ListPrinters(); });
    } catch (const std::system_error&) {
        // No thread to be had: the list is asked for here.
        printers_ = ListPrinters();
    }
}

PrinterListRequest::~PrinterListRequest() {
    if (thread_.joinable())
        thread_.join();
}

std::vector<PrinterInfo> PrinterListRequest::Take() {
    if (thread_.joinable())
        thread_.join();
    return std::move(printers_);
}

}  // namespace Platform
