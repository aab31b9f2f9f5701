#pragma once

#include <cstdint>

namespace Ocr {

// Chooses a grey threshold (1..255) from the image by Otsu's method over its edge pixels, 160
// when the image has no contrast. A negative page (dark pixels at least four times the light
// ones) is inverted in place and 256 minus the threshold is answered. `print_table` lists the
// method's table on the debug stream.
int32_t otsu_threshold(uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                       int32_t print_table, bool* inverted = nullptr);

// Remaps every grey value so that the threshold lands on 160: dark values to 0..149, light ones
// to 176..255. A threshold outside the interior's range is reset to its middle first; `used`
// receives the threshold applied. Answers 160.
int32_t threshold_image(uint8_t* pixels, int32_t stride, int32_t width, int32_t height,
                        int32_t threshold, int32_t* used = nullptr);

}  // namespace Ocr
