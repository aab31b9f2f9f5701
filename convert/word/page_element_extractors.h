#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "convert/preprocessing/image_data_source.h"
#include "convert/preprocessing/page_element_extractor.h"
#include "convert/preprocessing/text_range.h"
#include "convert/word/extracted_object.h"
#include "engine/base/geometry/matrix.h"

namespace Common {
class FileLocker;
}

namespace Core {
class CPhrase;
class Document;
class GraphicsObject;
class Page;
class ShadingImage;
class TextBlock;
}  // namespace Core

namespace Converter::WordConverter {

// The Word page's choice of what is drawn as one picture: runs of up to 10 images and marked
// paths, runs of up to 100 plain paths, longer runs cut into areas first.
class PageElementExtractor final : public Preprocessing::PageElementExtractor {
protected:
    void ResolveGroups() override;
};

// Where an element stands: its matrix's turn against the page's and its mirror.
ObjectPlacement PlaceElement(const Core::GraphicsObject& element, int32_t rotation);

// Images of the page. An upright, unskewed, unmirrored JPEG of the document travels as its own
// bytes; a form, an image shown larger than its pixels or a turned or mirrored one is drawn;
// other images are decoded. Pictures go to new temporary files, held by the locker from
// before they are written; PostScript draws nothing.
class RasterImageExtractor {
public:
    explicit RasterImageExtractor(Core::Document* document) : source_(document) {}
    std::shared_ptr<ExtractedObject> Extract(Core::GraphicsObject& element,
                                             const Math::Matrix& page, int32_t rotation,
                                             Common::FileLocker& locker) const;

private:
    Preprocessing::ImageDataSource source_;
};

// Elements drawn together as one picture.
class ComplexImageExtractor {
public:
    std::shared_ptr<ExtractedObject> Extract(const std::vector<Core::GraphicsObject*>& elements,
                                             const Math::Matrix& page, int32_t rotation,
                                             Common::FileLocker& locker) const;
};

// A path as a drawing of path commands in page space.
class VectorImageExtractor {
public:
    std::shared_ptr<ExtractedObject> Extract(Core::GraphicsObject& element,
                                             const Math::Matrix& page, int32_t rotation) const;
};

// A shading drawn over its own box, or over the media box when it has none.
class ShadingImageExtractor {
public:
    std::shared_ptr<ExtractedObject> Extract(Core::ShadingImage& element, const Math::Matrix& page,
                                             Core::Page& pdfPage, Common::FileLocker& locker) const;
};

// Text whose every sign stands far taller than its font's em: the big delimiters, roots and
// integrals of TeX's extension font, which hang from a baseline near their top. Set as text in
// the run's size and a stand-in face, such a sign would be a small one on the line above, read
// with the words there; it is drawn as a picture over the place and size its ink has.
class TallGlyphExtractor {
public:
    // Whether the range holds a sign over one and a half em tall and nothing but such signs,
    // spaces and other signs of their font set over or under one of them.
    static bool Takes(const Preprocessing::TextRange& range);
    // The signs of the blocks that TeX stacks into one tall delimiter: each sign over one and a
    // half em tall with the signs of its font set on it above and below (a long parenthesis's
    // top, straight middle pieces and bottom), every stack of two signs or more, in the order
    // of their tall signs.
    static std::vector<std::vector<Core::CPhrase*>> FindStacks(
        const std::vector<const Core::TextBlock*>& blocks);
    // The parts of the range without the runs given, each in the drawing order of its earliest
    // run; parts of spaces alone are left out, and a range without such runs is its own part.
    static std::vector<Preprocessing::TextRange> WithoutRuns(
        const Preprocessing::TextRange& range, const std::unordered_set<const Core::CPhrase*>& runs,
        const Preprocessing::ExtractionResult& result);
    std::shared_ptr<ExtractedObject> Extract(const Preprocessing::TextRange& range,
                                             const Math::Matrix& page, int32_t rotation,
                                             Common::FileLocker& locker) const;
    // The runs drawn as one picture of their ink.
    std::shared_ptr<ExtractedObject> Extract(const std::vector<Core::CPhrase*>& runs,
                                             const Math::Matrix& page, int32_t rotation,
                                             Common::FileLocker& locker) const;
};

}  // namespace Converter::WordConverter
