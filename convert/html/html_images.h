#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "convert/html/html_objects.h"
#include "convert/html/written_files.h"
#include "convert/preprocessing/image_data_source.h"
#include "engine/base/geometry/matrix.h"

namespace Core {
class GraphicsObject;
class Page;
class ShadingImage;
}  // namespace Core

namespace Graphics {
class Image;
}

namespace Converter::HtmlConverter {

// A picture file placed on the page.
class RasterImageObject final : public ExtractedObject {
public:
    // `rectangle` in inches, its top the upper edge; the file name without folder.
    RasterImageObject(const Math::Rectangle& rectangle, std::u16string fileName)
        : rectangle_(rectangle), fileName_(std::move(fileName)) {}

    void Write(std::u16string& out, StyleManager& styles) override;

    const Math::Rectangle& GetRectangle() const noexcept { return rectangle_; }
    const std::u16string& GetFileName() const noexcept { return fileName_; }

private:
    Math::Rectangle rectangle_;
    std::u16string fileName_;
};

// What every picture extractor shares: the folder the pictures go to, the number of the next
// one and the conversion's list of written files.
class PictureFolder {
public:
    PictureFolder(std::filesystem::path folder, int32_t firstNumber, WrittenFiles& writtenFiles)
        : folder_(std::move(folder)), counter_(firstNumber), writtenFiles_(writtenFiles) {}

    // The prefix, the next number and the suffix; the number moves on.
    std::u16string MakeFileName(const std::u16string& prefix, const std::u16string& suffix);
    // The picture saved under a new name and placed at the rectangle; none when it cannot be
    // saved (the failure logged).
    std::shared_ptr<RasterImageObject> SavePicture(Graphics::Image& image,
                                                   const Math::Rectangle& rectangle,
                                                   const std::u16string& prefix,
                                                   const std::u16string& suffix);

    // The same under a name made already.
    std::shared_ptr<RasterImageObject> SavePictureNamed(Graphics::Image& image,
                                                        const Math::Rectangle& rectangle,
                                                        const std::u16string& name);

    const std::filesystem::path& GetFolder() const noexcept { return folder_; }
    WrittenFiles& GetWrittenFiles() noexcept { return writtenFiles_; }

private:
    std::filesystem::path folder_;
    int32_t counter_;
    WrittenFiles& writtenFiles_;
};

// Images of the page: the JPEG data of an upright one copied as it stands, others decoded or
// drawn as the page shows them; "ri_" and a number.
class RasterImageExtractor {
public:
    RasterImageExtractor(std::filesystem::path folder, Preprocessing::ImageDataSource source,
                         WrittenFiles& writtenFiles)
        : files_(std::move(folder), 1, writtenFiles), source_(source) {}

    std::shared_ptr<RasterImageObject> Extract(Core::GraphicsObject& element,
                                               const Math::Matrix& pageTransform, int32_t rotation);

private:
    // The element's own JPEG data as the file named; none when it cannot be written, and then
    // no part of the file is left.
    std::shared_ptr<RasterImageObject> CopyJpeg(
        const Preprocessing::ImageDataSource::EncodedData& data, const Math::Rectangle& rectangle,
        const std::u16string& name);

    PictureFolder files_;
    Preprocessing::ImageDataSource source_;
};

// A path drawn as a picture: "vi_".
class VectorImageExtractor {
public:
    VectorImageExtractor(std::filesystem::path folder, WrittenFiles& writtenFiles)
        : files_(std::move(folder), 1, writtenFiles) {}
    std::shared_ptr<RasterImageObject> Extract(Core::GraphicsObject& element,
                                               const Math::Matrix& pageTransform, int32_t rotation);

private:
    PictureFolder files_;
};

// Elements drawn together as one picture: "ci_".
class ComplexImageExtractor {
public:
    ComplexImageExtractor(std::filesystem::path folder, WrittenFiles& writtenFiles)
        : files_(std::move(folder), 1, writtenFiles) {}
    std::shared_ptr<RasterImageObject> Extract(const std::vector<Core::GraphicsObject*>& elements,
                                               const Math::Matrix& pageTransform, int32_t rotation);

private:
    PictureFolder files_;
};

// A shading over its own box, or over the media box when it has none: "shi_".
class ShadingImageExtractor {
public:
    ShadingImageExtractor(std::filesystem::path folder, WrittenFiles& writtenFiles)
        : files_(std::move(folder), 1, writtenFiles) {}
    std::shared_ptr<RasterImageObject> Extract(Core::ShadingImage& element,
                                               const Math::Matrix& pageTransform, Core::Page& page);

private:
    PictureFolder files_;
};

}  // namespace Converter::HtmlConverter
