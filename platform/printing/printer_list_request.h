#pragma once

#include <thread>
#include <vector>

#include "platform/printing/printer_list.h"

namespace Platform {

// The printer list asked for on a thread of its own, so that a window can make its controls
// while the scheduler answers over IPP. Take() waits for the answer.
class PrinterListRequest {
public:
    PrinterListRequest();
    // Waits for the thread when the list was not taken.
    ~PrinterListRequest();
    PrinterListRequest(const PrinterListRequest&) = delete;
    PrinterListRequest& operator=(const PrinterListRequest&) = delete;

    // The list as ListPrinters gives it; once.
    std::vector<PrinterInfo> Take();

private:
    std::vector<PrinterInfo> printers_;
    std::thread thread_;
};

}  // namespace Platform
