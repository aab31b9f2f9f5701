#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "convert/html/html_images.h"
#include "convert/html/html_objects.h"
#include "convert/preprocessing/text_range.h"
#include "engine/base/geometry/matrix.h"

namespace Core {
class TextBlock;
}

namespace Converter::HtmlConverter {

// A text range of the page as an HTML text box where it runs along the page, with its
// paragraphs, rows and the room before each run; turned or mirrored text as a picture of its
// runs, "t" and a number from 0.
class TextExtractor {
public:
    TextExtractor(std::filesystem::path folder, WrittenFiles& writtenFiles)
        : files_(std::move(folder), 0, writtenFiles) {}

    // A text box or a picture; none only when the picture cannot be written.
    std::shared_ptr<ExtractedObject> Extract(const Preprocessing::TextRange& range,
                                             const Math::Matrix& pageTransform, int32_t rotation);
    std::shared_ptr<RasterImageObject> DrawAsPicture(const Preprocessing::TextRange& range,
                                                     const Math::Matrix& pageTransform,
                                                     int32_t rotation);
    // The horizontal room in output units between the previous run's end and the current run's
    // start; 0 for the first run, for runs closer than 0.01 and for runs without glyphs.
    static float RunGap(const Core::TextBlockIterator& previous,
                        const Core::TextBlockIterator& current, const Core::TextBlock& block,
                        const Math::Matrix& pageTransform);

private:
    PictureFolder files_;
};

}  // namespace Converter::HtmlConverter
