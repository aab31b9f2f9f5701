#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/fonts/encoding_dictionary.h"
#include "engine/fonts/standard_encodings.h"

namespace Core {

class PageResources;
class PDFObject;

// The glyph source of a Type 3 font: /FontBBox and /FontMatrix, the reference of each glyph
// procedure by name (nothing parsed yet) and the font's own resources, if any. Copies share
// the procedures and the resources.
struct Type3GlyphsDescription {
    Math::Rectangle boundingBox;
    Math::Matrix fontMatrix;
    std::map<std::string, std::shared_ptr<PDFObject>, std::less<>> procedures;
    std::shared_ptr<PageResources> resources;
};

// The encoding of a Type 3 font: codes to glyph names, which name its procedures.
struct Type3Encoding {
    EncodingMap encodingMap;
    // The names of the /BaseEncoding an encoding dictionary names, before its /Differences:
    // what a code reads as where the name the differences give it says nothing.
    EncodingMap baseNames;

    const EncodingMap& GetEncodingMap() const { return encodingMap; }
    // MacRomanEncoding, MacExpertEncoding and WinAnsiEncoding; an empty table for any other
    // name.
    static const EncodingMap& GetNamedEncoding(std::string_view name) {
        if (const EncodingMap* found = EncodingDictionary::FindNamedEncoding(name, true))
            return *found;
        static const EncodingMap empty;
        return empty;
    }
};

}  // namespace Core
