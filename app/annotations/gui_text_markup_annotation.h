#pragma once

#include <memory>
#include <vector>

#include "engine/base/geometry/tetragon.h"

#include "app/annotations/gui_markup_annotation.h"

namespace Core {
class MarkupAnnotation;
}

// A highlight, underline, strike-out or squiggly mark: its appearance, with a one-pixel
// outline in its colour while selected. It publishes no properties.
class GUITextMarkupAnnotation : public GUIMarkupAnnotation {
public:
    GUITextMarkupAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation, Core::Page* page,
                            std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUITextMarkupAnnotation() override;

    void Draw(Graphics::Surface& surface) override;

    // The marked pieces in page space: those given at construction, else the file's
    // QuadPoints (eight numbers each).
    std::vector<Math::Tetragon> GetQuadrilaterals() const;

private:
    // A highlight's translucent boxes, an underline, a strike-out or a zigzag line in the
    // markup's colour, for a markup without an appearance.
    void DrawQuadrilaterals(Graphics::Surface& surface);
};
