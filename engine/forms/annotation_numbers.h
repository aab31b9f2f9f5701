#pragma once

#include <memory>
#include <vector>

namespace Core {

class PDFObject;
class PDFObjectArray;
class PDFObjectResolver;

// Numbers of annotation dictionaries as they are written back: a whole value as an integer, a
// fraction as a real, so that widths of 0.5 and dashes of 2.5 keep their value and whole ones
// look as they were read.
std::unique_ptr<PDFObject> MakeNumber(float value);
std::unique_ptr<PDFObjectArray> MakeNumberArray(const std::vector<float>& values);

// The numbers of an array, references resolved; elements of other kinds are skipped.
std::vector<float> NumbersOf(const PDFObjectArray& array, PDFObjectResolver& file);

}  // namespace Core
