#pragma once

#include <cstdint>

namespace Ocr {

// Output formats of the job's `out_format`.
enum : int32_t {
    kFormatLatin1 = 0,
    kFormatTex = 1,
    kFormatHtml = 2,
    kFormatXml = 3,
    kFormatReferences = 4,
    kFormatUtf8 = 5,
    kFormatAscii = 6,
};

// The text that stands for a code in an output format: a constant or one of eight rotating
// buffers, each valid for the next seven calls. Run under the engine's lock (CurrentJob).
const char* code_to_text(uint16_t code, int32_t format);

}  // namespace Ocr
