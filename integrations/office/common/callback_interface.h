#pragma once

#include <string>

#include "integrations/office/common/document_converter.h"

namespace OfficeCommon {

// The callbacks of the add-in's menu entries and checkboxes, over the add-in's converter. The
// image callbacks answer the number of their picture.
class ICallbackInterface {
public:
    ICallbackInterface(DocumentConverter& converter, int image, int convertAndMailImage)
        : converter_(converter), image_(image), convertAndMailImage_(convertAndMailImage) {}

    bool Convert() { return converter_.Convert(false); }
    bool ConvertAndMail() { return converter_.Convert(true); }
    std::u16string GetContent() const { return {}; }
    bool GetEnabled() const { return true; }
    int GetImage() const { return image_; }
    int GetMenuImage() const { return image_; }
    int GetConvAndMailImage() const { return convertAndMailImage_; }
    // The checkboxes invert the stored option whatever state the host reports.
    bool CheckFileName();
    bool CheckShowPdf();
    bool IsShowAfterCBPressed() const;
    bool IsDefaultOutputPath() const;

private:
    DocumentConverter& converter_;
    int image_;
    int convertAndMailImage_;
};

}  // namespace OfficeCommon
