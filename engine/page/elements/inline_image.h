#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "engine/page/elements/graphics_object.h"

namespace Graphics {
class Image;
}

namespace Core {

class Image1;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectName;

// The element of BI ... ID ... EI (kind 8): the image itself, read from the inline dictionary
// (abbreviated or full keys and values) and the inline data, painted in the unit square of its
// CTM and written back as an inline image with Flate-compressed samples.
//
// A dictionary without a usable width, height or depth makes an element without an image: it
// paints and writes nothing, and its box is the unit square of its CTM.
class InlineImage final : public GraphicsObject {
public:
    InlineImage(const PDFObjectDictionary& dictionary, std::string_view data,
                PageResources& resources, const GraphicsParameters& parameters, PDFFile& file);
    ~InlineImage() override;
    // The same samples (shared) and filters, placed the same.
    InlineImage(const InlineImage& other);
    InlineImage& operator=(const InlineImage&) = delete;

    // The decoded image; none when the dictionary could not make one.
    const std::shared_ptr<Image1>& GetImage() const noexcept { return image_; }
    // Replaces the samples (an edit such as a crop); they are written anew with the content.
    void SetImage(std::shared_ptr<Image1> image);
    // The filters and decode parameters the data was read with.
    const PDFObjectName* GetFilterName() const noexcept { return filterName_.get(); }
    const PDFObjectArray* GetFilterArray() const noexcept { return filterArray_.get(); }
    const PDFObjectDictionary* GetDecodeParms() const noexcept { return decodeParms_.get(); }
    const PDFObjectArray* GetDecodeParmsArray() const noexcept { return decodeParmsArray_.get(); }
    bool IsSelected() const noexcept { return selected_; }
    void SetSelected(bool selected) noexcept { selected_ = selected; }

    bool HitTest(const Math::Point& point, PageElement*& hit) override;
    // "BI", the abbreviated entries, the samples Flate-compressed between "ID" and "EI"; inside
    // "q" with the CTM and "Q" when the CTM is not the identity.
    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override;
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override;
    void DrawSelection(DrawContext* context) override;
    Math::Rectangle GetBoundingBox() const override;
    int32_t GetType() const override { return kInlineImage; }
    void Accept(EditablePageElementVisitor& visitor) override;
    void Accept(PageElementVisitor& visitor) override;

private:
    std::shared_ptr<Image1> image_;
    std::shared_ptr<Graphics::Image> displayImage_;
    std::unique_ptr<PDFObjectName> filterName_;
    std::unique_ptr<PDFObjectArray> filterArray_;
    std::unique_ptr<PDFObjectDictionary> decodeParms_;
    std::unique_ptr<PDFObjectArray> decodeParmsArray_;
    bool selected_ = false;
    // Whether the data could not be read whole (the filters failed, or the data ended early):
    // each draw marks the page's content incomplete.
    bool undecodable_ = false;
    static constexpr int32_t kAllRows = std::numeric_limits<int32_t>::max();
    // The rows, from the top, that the data gave; the others are left unpainted.
    int32_t coveredRows_ = kAllRows;
};

}  // namespace Core
