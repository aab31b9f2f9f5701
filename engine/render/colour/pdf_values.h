#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace Core {

class PDFObject;
class PDFObjectResolver;
class ResourceContext;

// Lenient readers of the numbers in colour-space and function objects: references are
// resolved, and a value of another kind answers nothing instead of throwing, so that each
// caller decides between a default and a rejection.
namespace PdfValues {

// The number an object (or the object it refers to) holds; integers are converted.
std::optional<float> Number(const PDFObject* object, PDFObjectResolver& file);
// The integer an integer object holds, clamped into 32 bits; a real is no integer.
std::optional<int32_t> Integer(const PDFObject* object, PDFObjectResolver& file);
// Every element of an array as a number, in order; nothing when the object is no array or an
// element is no number.
std::optional<std::vector<float>> Numbers(const PDFObject* object, PDFObjectResolver& file);
// The first `count` numbers of an array of at least that many numbers; nothing otherwise.
std::optional<std::vector<float>> Numbers(const PDFObject* object, PDFObjectResolver& file,
                                          size_t count);

// The context's file, or without a context a file that has no objects: references resolve to
// the null object and no stream data can be loaded.
PDFObjectResolver& FileOf(ResourceContext* context);

}  // namespace PdfValues
}  // namespace Core
