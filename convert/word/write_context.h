#pragma once

#include <cstdint>
#include <memory>

namespace Common {
class FileLocker;
}

namespace Converter {
class FontMapper;
}

namespace Converter::WordConverter {

class MainStream;
class OpenXMLDocument;

// What every writer of a Word conversion is handed: the output, the fonts and the dialect.
struct WriteContext {
    OpenXMLDocument* package = nullptr;
    MainStream* stream = nullptr;
    Common::FileLocker* locker = nullptr;
    std::shared_ptr<FontMapper> fonts;
    // The office program takes a 2003 document; otherwise the output is a package's main part.
    bool useWord = false;
    bool packageOutput = true;
    int32_t wordVersion = 12;
    // The WordArt shape type is still to be written into the current file.
    bool wordArtShapeTypePending = true;
    // The page's scale, at most 1: font sizes are written multiplied by it.
    float pageScale = 1.0f;
};

}  // namespace Converter::WordConverter
