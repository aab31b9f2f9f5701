#include "engine/page/elements/phrase_clip_object.h"

#include <memory>

#include "engine/base/runtime/output_buffer.h"
#include "engine/page/elements/content_write_context.h"
#include "engine/page/elements/phrase.h"
#include "engine/page/elements/text_object.h"
#include "engine/render/graphics/cairo_path.h"
#include "engine/render/graphics/surface.h"

namespace Core {

Math::Rectangle CPhrase_Clip_Object::GetBoundingBox() const {
    return text_ != nullptr ? text_->GetBoundingBox() : Math::Rectangle();
}

void CPhrase_Clip_Object::Apply(DrawContext* context, const CancelFlag& cancel) {
    if (cancel.load(std::memory_order_relaxed) || text_ == nullptr || text_->GetRuns().empty())
        return;
    bool anyClipping = false;
    for (const std::unique_ptr<CPhrase>& run : text_->GetRuns())
        anyClipping = anyClipping || run->GetTextState().IsClipping();
    // The union of the outlines, in the text object's space; glyphs that overlap keep their
    // common area under the winding rule.
    Graphics::CairoPath outlines(true);
    for (const std::unique_ptr<CPhrase>& run : text_->GetRuns()) {
        if (anyClipping && !run->GetTextState().IsClipping())
            continue;
        const std::shared_ptr<Graphics::Path> outline = run->GetOutline();
        outline->TransformPoints(run->params.ctm);
        outlines.AddPath(outline);
    }
    outlines.SetFillMode(true);
    context->surface->SetClip(outlines, Graphics::CombineMode::Intersect);
}

void CPhrase_Clip_Object::DrawArea(DrawContext*, const CancelFlag&) {}

void CPhrase_Clip_Object::Write(OutputBuffer& out, PageResources& resources, PDFFile& file) {
    if (text_ == nullptr || text_->GetRuns().empty())
        return;
    bool anyClipping = false;
    for (const std::unique_ptr<CPhrase>& run : text_->GetRuns())
        anyClipping = anyClipping || run->GetTextState().IsClipping();
    // The runs that clip, as Apply takes them, each in mode 7: the clip is made at ET, in the
    // graphics state of the drawing it clips, and ends with it.
    ContentWriteContext context;
    out.WriteString("BT\n");
    for (const std::unique_ptr<CPhrase>& run : text_->GetRuns()) {
        if (!anyClipping || run->GetTextState().IsClipping())
            run->WriteClipContent(out, resources, context, file);
    }
    out.WriteString("ET\n");
}

}  // namespace Core
