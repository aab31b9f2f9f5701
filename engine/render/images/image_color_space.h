#pragma once

#include <memory>

#include "engine/render/images/image_codec_info.h"

namespace Core {

class ColorSpace;

// The colour space of a decoded image's colour family: the shared device spaces for grey, RGB
// and CMYK, a new Lab space for CIE Lab and a new CalRGB space for CIE XYZ (both with their
// default parameters); none for a family without a space.
std::shared_ptr<ColorSpace> MakeImageColorSpace(ImageColorFamily family);

}  // namespace Core
