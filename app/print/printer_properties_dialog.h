#pragma once

#include <wx/dialog.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/printing/printer_list.h"

class wxChoice;

// The printer's properties: one list per option the destination reports (colour mode, sides,
// quality), each showing the chosen value or the destination's default.
class PrinterPropertiesDialog final : public wxDialog {
public:
    using Choices = std::vector<std::pair<std::string, std::string>>;

    PrinterPropertiesDialog(wxWindow* parent, const Platform::PrinterInfo& printer,
                            const Choices& chosen);

    // The value of every option, in the printer's order.
    Choices GetChoices() const;
    const std::vector<wxChoice*>& GetLists() const noexcept { return lists_; }

private:
    std::vector<Platform::PrinterOption> options_;
    std::vector<wxChoice*> lists_;
};
