#include "integrations/office/common/button_event.h"

namespace OfficeCommon {

bool ButtonEvent::Connect(const std::u16string& command) {
    if (IsConnected() || command.empty())
        return false;
    command_ = command;
    return true;
}

bool ConvertButtonEvent::OnClick(CommandBarButton&) {
    return converter_.Convert(false);
}

bool ConvertAndMailButtonEvent::OnClick(CommandBarButton&) {
    return converter_.Convert(true);
}

bool ChooseFileNameButtonEvent::OnClick(CommandBarButton& button) {
    const auto settings = converter_.Settings();
    if (!settings)
        return false;
    settings->ChooseFileName = !settings->ChooseFileName;
    button.SetState(settings->ChooseFileName ? kButtonDown : kButtonUp);
    return true;
}

bool OpenAfterConvertingButtonEvent::OnClick(CommandBarButton& button) {
    const auto settings = converter_.Settings();
    if (!settings)
        return false;
    settings->OpenAfterConverting = !settings->OpenAfterConverting;
    button.SetState(settings->OpenAfterConverting ? kButtonDown : kButtonUp);
    return true;
}

}  // namespace OfficeCommon
