#pragma once

#include <memory>

namespace Core {

class Image1;
class PDFFile;
class PDFObjectReference;

// Writes a sampled image as a new image XObject of the file and answers its reference. The
// samples are stored decoded, so the writer compresses them with Flate at the next save.
//
// Device spaces, and Indexed spaces over a device space, are written as they are, with the
// image's decode ranges; any other colour space is converted to 8-bit DeviceRGB (the decode
// ranges applied), since its definition may live in another document. A 1-bit image mask
// becomes a stencil mask. A soft mask, when given, is written as an 8-bit DeviceGray image and
// named by /SMask. An image without samples (empty, or too large) throws
// std::invalid_argument.
std::shared_ptr<PDFObjectReference> WriteImageXObject(PDFFile& file, Image1& image,
                                                      Image1* softMask = nullptr);

}  // namespace Core
