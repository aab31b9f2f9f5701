// Parses arbitrary bytes as page content and makes an inline image element of every BI ... EI
// it finds: the element must never throw or crash on its dictionary or data, it draws on a
// small surface, and what it writes back must parse again into one inline image of the same
// size, depth and samples.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/content/recording_content_adaptor.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/inline_image.h"
#include "engine/page/elements/x_object_factory.h"
#include "engine/page/resources/page_resources.h"
#include "engine/page/resources/repository.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/render/images/image1.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace {

// Images larger than this are left alone: the element accepts up to a gigabyte of samples,
// which is more than a fuzzing run may take.
constexpr int64_t kMaxPixels = int64_t{1} << 20;

// Looks for the abbreviated key first and tries the full name only when that is absent, so an
// abbreviated entry of the wrong type gives 0 even if the full one is a number. A 0 passes the
// size bound in DrawInlineImage, so elements with missing or malformed dimensions are still built.
int64_t Dimension(Core::PDFObjectDictionary& dictionary, std::string_view abbreviation,
                  std::string_view key) {
    Core::PDFObject* entry = dictionary.GetObject(abbreviation);
    if (entry == nullptr)
        entry = dictionary.GetObject(key);
    if (entry == nullptr || !Core::PDFObjectNumber::ClassOf(*entry))
        return 0;
    return static_cast<Core::PDFObjectNumber*>(entry)->GetInteger();
}

struct Made {
    std::unique_ptr<Core::InlineImage> element;
};

// Parsing content into this adaptor fills `images` in content order. The main function uses it
// twice, on the input and on what each element writes back. The resources and file are held by
// reference and must outlive the collector.
class ImageCollector final : public Core::Testing::RecordingContentAdaptor {
public:
    ImageCollector(Core::PageResources& resources, Core::PDFFile& file)
        : RecordingContentAdaptor(false), resources_(resources), file_(file) {}

    void DrawInlineImage(Core::PDFObjectDictionary& dictionary,
                         std::span<const uint8_t> data) override {
        const int64_t width = Dimension(dictionary, "W", "Width");
        const int64_t height = Dimension(dictionary, "H", "Height");
        // Each side is tested alone first, so by the time the product is taken neither exceeds
        // 2^20 and it cannot overflow from large positive values. 1024 x 1024 is exactly the bound
        // and is kept; 2048 x 1024 is skipped.
        if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels)
            return;
        Core::GraphicsParameters params;
        // Scales the unit square an image is painted in to 16 x 16, the size of the surface the
        // main function draws on.
        params.ctm = Math::Matrix::MatrixFromCoefficients(16, 0, 0, 16, 0, 0);
        images.push_back(std::make_unique<Core::InlineImage>(
            dictionary, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
            resources_, params, file_));
    }

    std::vector<std::unique_ptr<Core::InlineImage>> images;

private:
    Core::PageResources& resources_;
    Core::PDFFile& file_;
};

// Copies the samples so that two images compare by content, not by pointer. The early return also
// keeps a negative size from becoming a huge size_t.
std::string Samples(Core::Image1& image) {
    if (image.GetDataSize() <= 0)
        return {};
    return std::string(reinterpret_cast<const char*>(image.GetData(Core::Image1::kRead)),
                       static_cast<size_t>(image.GetDataSize()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Nothing is loaded into this file; it only backs the repository and the elements. The order
    // of declaration matters, as each object refers to the one before it.
    Core::PDFFile file;
    Core::Repository repository(file, std::make_shared<Core::XObjectFactory>());
    Core::PageResources resources(&repository);
    ImageCollector first(resources, file);
    Core::Testing::ParseContent(std::string_view(reinterpret_cast<const char*>(data), size), first);

    auto raster = std::make_shared<Graphics::CairoImage>(16, 16, 1);
    Graphics::CairoSurface surface(*raster);
    for (const std::unique_ptr<Core::InlineImage>& image : first.images) {
        Core::DrawContext context(&surface, Math::Rectangle(), false);
        Core::CancelFlag cancel(false);
        image->Draw(&context, cancel);

        Core::ContentWriteContext writeContext;
        Core::CMemory_Output_Buffer out;
        image->WriteContent(out, resources, writeContext, file);
        const std::string written = out.GetString();
        // An element with no decoded samples must write nothing at all, and there is then nothing
        // to parse again.
        if (image->GetImage() == nullptr || image->GetImage()->GetDataSize() <= 0) {
            if (!written.empty())
                std::abort();
            continue;
        }
        // The same resources and file serve the second parse, so a difference can only come from
        // the written content.
        ImageCollector again(resources, file);
        Core::Testing::ParseContent(written, again);
        // The count is tested first, which makes images[0] valid. An image the size bound drops on
        // the second parse counts as lost here too.
        if (again.images.size() != 1 || again.images[0]->GetImage() == nullptr)
            std::abort();
        Core::Image1& before = *image->GetImage();
        Core::Image1& after = *again.images[0]->GetImage();
        if (before.GetWidth() != after.GetWidth() || before.GetHeight() != after.GetHeight() ||
            before.GetBitsPerComponent() != after.GetBitsPerComponent() ||
            before.IsImageMask() != after.IsImageMask() || Samples(before) != Samples(after))
            std::abort();
    }
    return 0;
}
