/*
 * Logs the page count and the active page, then returns wxID_CANCEL at once and leaves the list of
 * chosen pages empty.
 */
#include "app/view/select_text_dialog.h"

#include <string>

#include <wx/defs.h>

#include "Common/logger/logger.h"

SelectTextDialog::SelectTextDialog(int32_t pageCount, int32_t activePage, wxWindow* parent)
    : pageCount_(pageCount), activePage_(activePage), parent_(parent) {}

int SelectTextDialog::ShowModal() {
    // The active page counts from 0 and is logged from 1.
    const std::string line = "Select Text: no page choice is offered yet (" +
                             std::to_string(pageCount_) + " pages, page " +
                             std::to_string(activePage_ + 1) + " active); cancelled";
    Logger::Instance().WriteLine(std::u16string(line.begin(), line.end()));
    return wxID_CANCEL;
}
