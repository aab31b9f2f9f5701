#pragma once

#include "engine/page/elements/clip_object.h"

namespace Core {

class TextObject;

// A text clip: a text object shown in a clipping rendering mode (4 to 7). Drawing is clipped
// to the outlines of its glyphs, as readers of the file clip at ET. The clip writes the text
// again in mode 7 where the drawing it clips is written (inside that drawing's q ... Q); the
// text object itself is written in its mode without the clip, so that its clip does not reach
// past the drawing it was made for.
class CPhrase_Clip_Object final : public CClip_Object {
public:
    // The page's element sequence owns the text object.
    explicit CPhrase_Clip_Object(TextObject* text) : CClip_Object(kText), text_(text) {}

    TextObject* GetTextObject() const noexcept { return text_; }

    Math::Rectangle GetBoundingBox() const override;
    // Intersects the surface clip with the glyph outlines of the runs shown in a clipping mode
    // (of every run when none is). A font without outlines clips to its characters' boxes.
    void Apply(DrawContext* context, const CancelFlag& cancel) override;
    void DrawArea(DrawContext* context, const CancelFlag& cancel) override;
    void Write(OutputBuffer& out, PageResources& resources, PDFFile& file) override;

private:
    TextObject* text_;
};

}  // namespace Core
