#pragma once

#include <memory>

#include "engine/fonts/font_description.h"

namespace Core {

class PDFObjectDictionary;
class PDFObjectResolver;

// Reads a /FontDescriptor. A missing or ill-typed /FontName leaves the name empty; a missing
// /Flags throws "Dictionary have not entry: Flags"; an entry of the wrong kind throws
// "Bad object type".
std::shared_ptr<FontDescription> ReadFontDescriptor(PDFObjectDictionary& descriptor,
                                                    PDFObjectResolver& file);

// The first of /FontFile, /FontFile2 and /FontFile3, decoded. A /FontFile3 without /Subtype
// throws "Dictionary have not entry: Subtype"; one of an unknown subtype, and a program whose
// filters fail, give kind 0 without bytes.
FontProgram ReadFontProgram(PDFObjectDictionary& descriptor, PDFObjectResolver& file);

}  // namespace Core
