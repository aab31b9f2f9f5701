/*
 * Turns page elements into picture files and the img tags that show them. An extractor copies,
 * decodes or renders its element, then saves the result under a numbered name and returns a
 * RasterImageObject, or null when there is nothing to place. Files that were written completely go
 * into the conversion's shared list of written files, whichever extractor made them. The cached
 * data of an element is released only after the attempt to write its picture, so the image must be
 * fully used before that point.
 */
#include "convert/html/html_images.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "common/logger/logger.h"
#include "convert/html/picture_files.h"
#include "convert/number_format.h"
#include "convert/preprocessing/image_renderer.h"
#include "convert/preprocessing/page_transform.h"
#include "convert/utf16_file_writer.h"
#include "engine/base/geometry/tetragon.h"
#include "engine/document/model/page.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/shading_image.h"
#include "engine/page/resources/shading.h"
#include "engine/render/graphics/image.h"

namespace Converter::HtmlConverter {

namespace {

constexpr char16_t kExtractFailure[] = u"Error in HTML converter: Extract image";

void LogFailure() {
    try {
        Logger::Instance().WriteLine(kExtractFailure);
    } catch (const std::exception&) {
        // No clock, no line: the page goes on without the picture.
    }
}

// Narrows each UTF-16 unit to one char, which keeps only ASCII names intact; the prefixes and
// digits used here are ASCII.
std::filesystem::path PathOf(const std::filesystem::path& folder, const std::u16string& name) {
    return folder / std::filesystem::path(std::string(name.begin(), name.end()));
}

// The angle in degrees with the sign of the dividend.
float Remainder(float angle) {
    // The result lies between -360 and 360, both excluded: 450 becomes 90, -450 becomes -90 and a
    // full turn becomes 0, so the caller can test for upright by comparing with 0.
    return static_cast<float>(std::fmod(static_cast<double>(angle), 360.0));
}

}  // namespace

void RasterImageObject::Write(std::u16string& out, StyleManager&) {
    out += u"<img style=\"position:absolute;top:" + FormatLength(rectangle_.top) + u"in;left:" +
           FormatLength(rectangle_.left) + u"in;width:" + FormatLength(rectangle_.Width()) +
           u"in;height:" + FormatLength(rectangle_.Height()) + u"in\" src=\"" + fileName_ +
           u"\" />\n";
}

std::u16string PictureFolder::MakeFileName(const std::u16string& prefix,
                                           const std::u16string& suffix) {
    // The number is used up here, before anything is saved, so a failed save leaves a gap and no
    // later picture of this folder gets the same number.
    return prefix + FormatInteger(counter_++) + suffix;
}

std::shared_ptr<RasterImageObject> PictureFolder::SavePicture(Graphics::Image& image,
                                                              const Math::Rectangle& rectangle,
                                                              const std::u16string& prefix,
                                                              const std::u16string& suffix) {
    return SavePictureNamed(image, rectangle, MakeFileName(prefix, suffix));
}

std::shared_ptr<RasterImageObject> PictureFolder::SavePictureNamed(Graphics::Image& image,
                                                                   const Math::Rectangle& rectangle,
                                                                   const std::u16string& name) {
    const std::filesystem::path path = PathOf(folder_, name);
    // The qualified name reaches the free function; unqualified, the member SavePicture would hide
    // it.
    if (!HtmlConverter::SavePicture(image, path)) {
        LogFailure();
        return nullptr;
    }
    // Recorded only after a successful save, so a picture that failed never enters the list.
    writtenFiles_.push_back(path);
    return std::make_shared<RasterImageObject>(rectangle, name);
}

std::shared_ptr<RasterImageObject> RasterImageExtractor::CopyJpeg(
    const Preprocessing::ImageDataSource::EncodedData& data, const Math::Rectangle& rectangle,
    const std::u16string& name) {
    const std::filesystem::path path = PathOf(files_.GetFolder(), name);
    bool written = false;
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (file) {
            file.write(reinterpret_cast<const char*>(data.bytes), data.size);
            // Closing flushes the buffer, so a full disk may show up only now; the stream state
            // has to be read after it.
            file.close();
            written = !file.fail();
        }
    }
    if (!written) {
        // A broken file is not referenced: the decoded image takes its place.
        LogFailure();
        RemovePartialFile(path);
        return nullptr;
    }
    // The bytes bypass PictureFolder's save methods because there is no decoded image, so this
    // path enters itself in the list.
    files_.GetWrittenFiles().push_back(path);
    return std::make_shared<RasterImageObject>(rectangle, name);
}

// Tries the cheapest faithful route: JPEG data is copied if the placement allows it, otherwise the
// image is decoded, rendered turned, or drawn like any other element.
std::shared_ptr<RasterImageObject> RasterImageExtractor::Extract(Core::GraphicsObject& element,
                                                                 const Math::Matrix& pageTransform,
                                                                 int32_t rotation) {
    if (Preprocessing::GetPostScriptXObject(element) != nullptr)
        return nullptr;
    std::shared_ptr<Graphics::Image> image;
    Math::Rectangle rectangle;
    // Drawing yields its own rectangle along with the image, so this branch needs no corner
    // calculation.
    if (Preprocessing::GetFormXObject(element) != nullptr || Preprocessing::IsScaledUp(element)) {
        Preprocessing::RenderedImage drawn =
            Preprocessing::RenderElements({&element}, pageTransform, rotation);
        if (drawn.image == nullptr)
            return nullptr;
        image = drawn.image;
        rectangle = drawn.rect;
    } else {
        Math::Tetragon corners = element.GetCornerTetragon();
        pageTransform.TransformTetragon(corners);
        rectangle = corners.GetBoundingRectangle();
        // With y running downward the upper edge is the smaller value: a box from 1 to 3 inches
        // must end up with top 1 and bottom 3.
        std::swap(rectangle.bottom, rectangle.top);
        const Math::MatrixDecomposition placement = element.params.ctm.GetScale();
        // The turn left over once the page's rotation is taken off: 90 on a page rotated by 90
        // gives 0 and counts as upright, while 0 on that page gives -90 and has to be rendered.
        const float turn = Remainder(placement.rotation - static_cast<float>(rotation));
        // The browser only scales the file to the rectangle, so stored data will do only without
        // mirroring, turn or shear; 0.001 allows for rounding.
        if (!placement.mirrored && std::fabs(turn) < 0.001f &&
            std::fabs(placement.shear) < 0.001f) {
            const Preprocessing::ImageDataSource::EncodedData data =
                source_.GetEncodedData(element);
            if (data.size > 0) {
                const std::u16string name = files_.MakeFileName(u"ri_", u".jpg");
                if (auto copied = CopyJpeg(data, rectangle, name)) {
                    // The release follows the copy because data.bytes is a plain pointer that must
                    // stay valid until the bytes are written.
                    Preprocessing::ReleaseXObjectCache(element);
                    return copied;
                }
                const std::shared_ptr<Graphics::Image> decoded =
                    Preprocessing::ExtractImage(element);
                std::shared_ptr<RasterImageObject> saved;
                if (decoded != nullptr) {
                    // The fallback keeps the number already taken: ri_7.jpg loses its last four
                    // characters and becomes ri_7.png.
                    saved = files_.SavePictureNamed(*decoded, rectangle,
                                                    name.substr(0, name.size() - 4) + u".png");
                }
                Preprocessing::ReleaseXObjectCache(element);
                return saved;
            }
            image = Preprocessing::ExtractImage(element);
        } else {
            // Only the rotation is passed on; position and size come from the bounding rectangle
            // computed above.
            image = Preprocessing::RenderImage(element, rotation);
        }
    }
    if (image == nullptr)
        return nullptr;
    // Drawn, decoded and turned images all meet here, and the element's preferred type supplies
    // the extension without its dot.
    auto object =
        files_.SavePicture(*image, rectangle, u"ri_",
                           u"." + Preprocessing::ImageDataSource::GetPreferredType(element));
    Preprocessing::ReleaseXObjectCache(element);
    return object;
}

// Passes the path to RenderElements as a list of one. Image and rectangle come from the same call
// and so belong together; null means that drawing or saving failed.
std::shared_ptr<RasterImageObject> VectorImageExtractor::Extract(Core::GraphicsObject& element,
                                                                 const Math::Matrix& pageTransform,
                                                                 int32_t rotation) {
    const Preprocessing::RenderedImage drawn =
        Preprocessing::RenderElements({&element}, pageTransform, rotation);
    if (drawn.image == nullptr)
        return nullptr;
    auto object = files_.SavePicture(*drawn.image, drawn.rect, u"vi_", u".png");
    Preprocessing::ReleaseXObjectCache(element);
    return object;
}

std::shared_ptr<RasterImageObject> ComplexImageExtractor::Extract(
    const std::vector<Core::GraphicsObject*>& elements, const Math::Matrix& pageTransform,
    int32_t rotation) {
    const Preprocessing::RenderedImage drawn =
        Preprocessing::RenderElements(elements, pageTransform, rotation);
    if (drawn.image == nullptr)
        return nullptr;
    auto object = files_.SavePicture(*drawn.image, drawn.rect, u"ci_", u".png");
    // All elements share one picture, so none is released before it has been saved. The pointers
    // must not be null, as each is dereferenced here.
    for (Core::GraphicsObject* element : elements)
        Preprocessing::ReleaseXObjectCache(*element);
    return object;
}

std::shared_ptr<RasterImageObject> ShadingImageExtractor::Extract(Core::ShadingImage& element,
                                                                  const Math::Matrix& pageTransform,
                                                                  Core::Page& page) {
    // A missing shading and an empty bounding box are treated alike: both fall back to the media
    // box.
    const bool ownBox =
        element.GetShading() != nullptr && !element.GetShading()->GetBoundingBox().IsEmpty();
    Math::Rectangle area = ownBox ? element.GetBoundingBox() : Preprocessing::GetMediaBox(page);
    std::swap(area.bottom, area.top);
    const std::shared_ptr<Graphics::Image> image =
        Preprocessing::RenderArea(element, area, page.GetRotate());
    // RenderArea needs the area in page units, so the change to inches must come after it; done
    // earlier, it would draw the wrong region.
    pageTransform.TransformRectangle(area);
    if (image == nullptr)
        return nullptr;
    auto object = files_.SavePicture(*image, area, u"shi_", u".png");
    Preprocessing::ReleaseXObjectCache(element);
    return object;
}

}  // namespace Converter::HtmlConverter
