#include "integrations/office/common/callback_interface.h"

namespace OfficeCommon {

bool ICallbackInterface::CheckFileName() {
    const auto settings = converter_.Settings();
    if (!settings)
        return false;
    settings->ChooseFileName = !settings->ChooseFileName;
    return true;
}

bool ICallbackInterface::CheckShowPdf() {
    const auto settings = converter_.Settings();
    if (!settings)
        return false;
    settings->OpenAfterConverting = !settings->OpenAfterConverting;
    return true;
}

bool ICallbackInterface::IsShowAfterCBPressed() const {
    const auto settings = converter_.Settings();
    return settings && settings->OpenAfterConverting;
}

bool ICallbackInterface::IsDefaultOutputPath() const {
    const auto settings = converter_.Settings();
    return settings && settings->ChooseFileName;
}

}  // namespace OfficeCommon
