#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/page/resources/x_object.h"

namespace Graphics {
class Image;
}

namespace Core {

class ColorSpace;
class PageElementSequence;
class PageResources;
class PDFObjectReference;
class Repository;

// The transparency group of a form: its group colour space ("CS") and the isolated ("I") and
// knockout ("K") flags.
class FormGroup {
public:
    std::shared_ptr<ColorSpace> colorSpace;
    bool isolated = false;
    bool knockout = false;
};

// A form XObject: its content stream parsed into elements with its own resources, drawn
// through its matrix and clipped to its bounding box. At a given scale and rotation the content
// is painted once into a raster of device pixels; later drawings at the same scale only move
// that raster.
class XObjectForm final : public XObject {
public:
    // The cached raster is cut to the visible area beyond these sizes.
    static constexpr int64_t kMaxCachePixels = 8388608;
    static constexpr int32_t kMaxCacheSide = 32767;

    XObjectForm();
    ~XObjectForm() override;

    // A form of the box whose content is the content stream given (not compressed), parsed
    // with resources of its own over the repository: an appearance the program draws itself.
    static std::shared_ptr<XObjectForm> FromContent(Repository* repository,
                                                    const Math::Rectangle& box,
                                                    std::string_view content);

    int32_t GetSubtype() const override { return kForm; }

    const std::shared_ptr<PageElementSequence>& GetContent() const noexcept { return content; }
    void SetContent(std::shared_ptr<PageElementSequence> sequence) {
        content = std::move(sequence);
    }
    const std::shared_ptr<PageResources>& GetResources() const noexcept { return resources; }
    void SetResources(std::shared_ptr<PageResources> table) { resources = std::move(table); }
    const Math::Rectangle& GetBBox() const noexcept { return bbox; }

    // Paints the content in form space: through the cached raster when the context allows it,
    // otherwise directly under the form's matrix, clipped to the bounding box.
    void Draw(DrawContext* context, const GraphicsParameters& params,
              const std::atomic<bool>& cancel) override;
    // The bounding box through the matrix, as a rectangle and as four corners.
    Math::Rectangle GetBoundingBox() const override;
    Math::Tetragon GetCornerTetragon() const override;
    void ReleaseCache() override;

    // Paints the content into a new `cachedImage` for the surface's current transform; false
    // when there is nothing to paint.
    bool RenderToImage(DrawContext* context, const GraphicsParameters& params,
                       const std::atomic<bool>& cancel);
    // Paints `cachedImage` unscaled at the device position of the content. The surface
    // transform is left changed, for the caller's saved state to restore.
    void DrawCachedImage(DrawContext* context, const GraphicsParameters& params);

    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    void DoUnload() override;
    // A form without a Resources dictionary (as PDF 1.1 writers and Ghostscript leave it) names
    // the resources of the content that paints it: the first such content's are read, and the
    // form's content is read again with them.
    void InheritResources(const std::shared_ptr<PDFObjectDictionary>& names,
                          ResourceContext* context) override;

    // The content rendered in device pixels, and the linear part (a, b, c, d) of the surface
    // transform it was made for.
    std::shared_ptr<Graphics::Image> cachedImage;
    std::array<float, 4> cacheMatrix{};
    std::shared_ptr<PageResources> resources;
    std::shared_ptr<PageElementSequence> content;
    int32_t formType = 1;
    Math::Rectangle bbox;
    Math::Matrix matrix;
    std::shared_ptr<FormGroup> group;
    // The form's Metadata stream, kept when it is a reference.
    std::unique_ptr<PDFObjectReference> metadata;

private:
    // The device geometry of the cached raster: the form-to-device matrix, the raster's box in
    // device space relative to the translation, and its size.
    struct CacheGeometry {
        Math::Matrix toDevice;
        Math::Rectangle box;
        int64_t width = 0;
        int64_t height = 0;
        bool limited = false;
    };
    CacheGeometry ComputeCacheGeometry(const Math::Matrix& surfaceTransform) const;
    bool IsEmptyContent() const;

    // Where the cached raster was made: its box relative to the form's device origin, that
    // origin, and whether the raster was cut to the visible area.
    Math::Rectangle cacheBox_;
    Math::Point cacheOrigin_;
    bool cacheLimited_ = false;
    // Whether the stream has no Resources entry, and the names it took from the content that
    // paints it (kept through an unload).
    bool namesInherited_ = false;
    std::shared_ptr<PDFObjectDictionary> inheritedNames_;
    std::recursive_mutex inheritLock_;
};

}  // namespace Core
