#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/point.h"
#include "engine/page/elements/graphics_parameters.h"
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

    // The content and the resources, read and replaced under the form's lock: another thread
    // may draw the form while it is read again.
    std::shared_ptr<PageElementSequence> GetContent() const;
    void SetContent(std::shared_ptr<PageElementSequence> sequence);
    std::shared_ptr<PageResources> GetResources() const;
    void SetResources(std::shared_ptr<PageResources> table);
    const Math::Rectangle& GetBBox() const noexcept { return bbox; }

    // Paints the content in form space: through the cached raster when the context allows it,
    // otherwise directly under the form's matrix, clipped to the bounding box. What the content
    // does not set of colours, width, caps, joins and dash is what `params` (the element that
    // draws the form) has in force; a raster is reused only where that is the same. Under the
    // surface's colour lock (a glyph or an uncoloured pattern's cell) the form is drawn
    // directly, in the locked colours.
    void Draw(DrawContext* context, const GraphicsParameters& params,
              const std::atomic<bool>& cancel) override;
    // The bounding box through the matrix, as a rectangle and as four corners.
    Math::Rectangle GetBoundingBox() const override;
    Math::Tetragon GetCornerTetragon() const override;
    void ReleaseCache() override;

    // Paints the content into a new cached raster for the surface's current transform and the
    // state `params` has in force; false when there is nothing to paint.
    bool RenderToImage(DrawContext* context, const GraphicsParameters& params,
                       const std::atomic<bool>& cancel);
    // Paints the cached raster unscaled at the device position of the content. The surface
    // transform is left changed, for the caller's saved state to restore.
    void DrawCachedImage(DrawContext* context, const GraphicsParameters& params);
    // The content rendered in device pixels, or none.
    std::shared_ptr<Graphics::Image> GetCachedImage() const;

    void DoLoad(PDFObject* object, ResourceContext* context) override;
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    void DoUnload() override;
    // A form without a Resources dictionary (as PDF 1.1 writers and Ghostscript leave it) names
    // the resources of the content that paints it: the first such content's are read, and the
    // form's content is read again with them.
    void InheritResources(const std::shared_ptr<PDFObjectDictionary>& names,
                          ResourceContext* context) override;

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
    // One rendering of the content, never changed once made, so that a thread drawing it keeps
    // it whole while another replaces it: the raster, the linear part (a, b, c, d) of the
    // surface transform it was made for, its box relative to the form's device origin, that
    // origin, whether it was cut to the visible area, and the state in force it was painted in.
    struct CachedRaster {
        std::shared_ptr<Graphics::Image> image;
        std::array<float, 4> linear{};
        Math::Rectangle box;
        Math::Point origin;
        bool limited = false;
        GraphicsParameters state;
    };
    CacheGeometry ComputeCacheGeometry(const Math::Matrix& surfaceTransform) const;
    std::shared_ptr<const CachedRaster> Render(DrawContext* context, PageElementSequence& body,
                                               const GraphicsParameters& inForce,
                                               const std::atomic<bool>& cancel) const;
    void DrawRaster(DrawContext* context, const CachedRaster& raster) const;
    std::shared_ptr<const CachedRaster> Cached() const;
    void SetCached(std::shared_ptr<const CachedRaster> raster);

    // Guards the content, resources and cache pointers (not what they point to).
    mutable std::mutex stateLock_;
    std::shared_ptr<const CachedRaster> cache_;
    // Whether the stream has no Resources entry, and the names it took from the content that
    // paints it (kept through an unload).
    bool namesInherited_ = false;
    std::shared_ptr<PDFObjectDictionary> inheritedNames_;
    std::recursive_mutex inheritLock_;
};

}  // namespace Core
