#pragma once

// Test support: a surface that records the calls of the drawing frame over a real image
// surface, and elements, clips and masks that record what they are asked to do.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/clip_object.h"
#include "engine/page/elements/draw_context.h"
#include "engine/page/elements/graphics_object.h"
#include "engine/page/elements/page_element_sequence.h"
#include "engine/page/resources/soft_mask.h"
#include "engine/render/graphics/cairo_image.h"
#include "engine/render/graphics/cairo_surface.h"
#include "engine/syntax/objects/pdf_object.h"

namespace Core::Testing {

inline std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Logs state saves, restores, clips and transform changes. Restores that bring a transform
// back are logged as the restore only.
class RecordingSurface final : public Graphics::CairoSurface {
public:
    explicit RecordingSurface(
        std::shared_ptr<Graphics::CairoImage> image =
            std::make_shared<Graphics::CairoImage>(64, 64, Graphics::kImageFormatArgb32))
        : CairoSurface(*image), image_(std::move(image)) {}

    void ApplyTransform() override {
        if (!restoring_)
            log.push_back("transform " + Format("%g %g %g %g", matrix_.a(), matrix_.d(),
                                                matrix_.e(), matrix_.f()));
        CairoSurface::ApplyTransform();
    }
    void SaveState() override {
        log.push_back("save");
        CairoSurface::SaveState();
    }
    void RestoreState() override {
        log.push_back("restore");
        restoring_ = true;
        CairoSurface::RestoreState();
        restoring_ = false;
    }
    void SetClip(const Graphics::Path& path, Graphics::CombineMode mode) override {
        log.push_back("clip");
        CairoSurface::SetClip(path, mode);
    }

    std::vector<std::string> log;

private:
    std::shared_ptr<Graphics::CairoImage> image_;
    bool restoring_ = false;
};

inline RecordingSurface& Recorder(DrawContext* context) {
    return static_cast<RecordingSurface&>(*context->surface);
}

// A graphics object with a given box (in its container's space) that logs each drawing with
// the surface's alphas, blend mode and the area it was given, and writes "name\n" after its
// graphics state.
class TestElement : public GraphicsObject {
public:
    TestElement(std::string name, const Math::Rectangle& box,
                const GraphicsParameters& parameters = GraphicsParameters())
        : GraphicsObject(parameters), name(std::move(name)), box(box) {}

    void WriteContent(OutputBuffer& out, PageResources& resources, ContentWriteContext& context,
                      PDFFile& file) override {
        GraphicsObject::WriteContent(out, resources, context, file);
        out.WriteString(name);
        out.PutChar('\n');
    }
    void DrawInternal(DrawContext* context, const CancelFlag& cancel) override {
        Graphics::Surface& surface = *context->surface;
        std::string entry = name + Format(" fill %g stroke %g blend %g", surface.fillAlpha,
                                          surface.strokeAlpha, surface.blendMode);
        if (!context->area.IsEmpty())
            entry += Format(" area %g %g %g %g", context->area.left, context->area.bottom,
                            context->area.right, context->area.top);
        Recorder(context).log.push_back(entry);
        ++draws;
        if (onDraw)
            onDraw(context, cancel);
    }
    bool HitTest(const Math::Point& point, PageElement*& hit) override {
        Math::Rectangle bounds(box);
        bounds.Normalize();
        if (!bounds.Contains(point))
            return false;
        hit = this;
        return true;
    }
    Math::Rectangle GetBoundingBox() const override { return box; }
    int32_t GetType() const override { return kVectorImage; }
    void Accept(EditablePageElementVisitor&) override {}
    void Accept(PageElementVisitor&) override {}

    std::string name;
    Math::Rectangle box;
    int draws = 0;
    std::function<void(DrawContext*, const CancelFlag&)> onDraw;
};

// A clip that logs its application and writes "name W n\n".
class TestClip final : public CClip_Object {
public:
    TestClip(std::string name, const Math::Rectangle& box)
        : CClip_Object(kPath), name(std::move(name)), box(box) {}

    Math::Rectangle GetBoundingBox() const override { return box; }
    void Apply(DrawContext* context, const CancelFlag&) override {
        Recorder(context).log.push_back("apply " + name);
    }
    void DrawArea(DrawContext* context, const CancelFlag&) override {
        Recorder(context).log.push_back("area " + name);
    }
    void Write(OutputBuffer& out, PageResources&, PDFFile&) override {
        out.WriteString(name);
        out.WriteString(" W n\n");
    }

    std::string name;
    Math::Rectangle box;
};

// A mask that logs its use and draws the element's own drawing.
class TestSoftMask final : public SoftMask {
public:
    std::unique_ptr<PDFObject> ToPDF(ResourceContext*) override { return nullptr; }
    void Draw(DrawContext* context, GraphicsObject& element, const GraphicsParameters&,
              const CancelFlag& cancel) override {
        Recorder(context).log.push_back("mask");
        element.DrawInternal(context, cancel);
    }
};

}  // namespace Core::Testing
