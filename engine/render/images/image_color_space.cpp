/*
 * Maps a codec's colour family to a colour space object that callers can hand to an image.
 */
#include "engine/render/images/image_color_space.h"

#include "engine/render/colour/color_space_cie.h"
#include "engine/render/colour/color_space_device.h"

namespace Core {

std::shared_ptr<ColorSpace> MakeImageColorSpace(ImageColorFamily family) {
    switch (family) {
        case ImageColorFamily::Gray:
            return ColorSpaceDeviceGray::GetShared();
        case ImageColorFamily::Rgb:
            return ColorSpaceDeviceRgb::GetShared();
        case ImageColorFamily::Cmyk:
            return ColorSpaceDeviceCmyk::GetShared();
        case ImageColorFamily::Lab:
            return std::make_shared<ColorSpaceCieLab>();
        case ImageColorFamily::Xyz:
            return std::make_shared<ColorSpaceCieRgb>();
        // A family without a space yields null, so callers must check the result. The switch lists
        // each enumerator without a default, which lets compilers warn about an unhandled new one.
        case ImageColorFamily::None:
            break;
    }
    return nullptr;
}

}  // namespace Core
