#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "integrations/office/common/button_event.h"
#include "integrations/office/common/button_images.h"
#include "integrations/office/common/command_bars.h"
#include "integrations/office/common/document_converter.h"

namespace OfficeCommon {

// The add-in's own toolbar "Vorla PDF" in a host window with the classic user interface: the
// Convert and Convert and Mail buttons and the "Options" entries. Made in place of earlier
// bars of the same name; deleted from the host with the panel.
class CommandPanel {
public:
    static constexpr char16_t kBarName[] = u"Vorla PDF";
    static constexpr char16_t kConvert[] = u"vnd.vorla.pdf:PanelConvert";
    static constexpr char16_t kConvertAndMail[] = u"vnd.vorla.pdf:PanelConvertAndMail";
    static constexpr char16_t kChooseFileName[] = u"vnd.vorla.pdf:PanelChooseFileName";
    static constexpr char16_t kOpenAfterConverting[] = u"vnd.vorla.pdf:PanelOpenAfterConverting";

    // Builds the bar; a failing host call throws to the caller.
    CommandPanel(std::shared_ptr<CommandBars> bars, DocumentConverter& converter,
                 const ButtonImages& images);
    virtual ~CommandPanel();
    CommandPanel(const CommandPanel&) = delete;
    CommandPanel& operator=(const CommandPanel&) = delete;

    // Whether the command is one of the bar's buttons.
    bool Handles(const std::u16string& command) const;
    // Runs the button's handler: its answer, false for a command of no button.
    bool Click(const std::u16string& command);
    // The state (down -1, up 0) of an option entry.
    int State(const std::u16string& command) const { return bars_->State(command); }

private:
    void AddImageButton(const std::u16string& command, const std::u16string& tooltip, int kind,
                        std::unique_ptr<ButtonEvent> sink, const ButtonImages& images);
    void Listen(const std::u16string& command, std::unique_ptr<ButtonEvent> sink);

    std::shared_ptr<CommandBars> bars_;
    std::vector<std::unique_ptr<ButtonEvent>> sinks_;
};

}  // namespace OfficeCommon
