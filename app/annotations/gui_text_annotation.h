#pragma once

#include <memory>

#include "app/annotations/gui_markup_annotation.h"

namespace Core {
class MarkupAnnotation;
}

// A sticky note on the page: its appearance in the down state while selected, else the normal
// one; where no appearance is drawn, the note picture of the program (a paler sheet while
// selected). It publishes no properties; its callout starts at its centre.
class GUITextAnnotation : public GUIMarkupAnnotation {
public:
    // The error code of a note that cannot be shown.
    static constexpr int32_t kMissingPartCode = 60;

    // Core::CAnnotations_Exception 60 "Page view is missing", "Doc is missing" or "Page is
    // missing", checked in that order.
    GUITextAnnotation(std::shared_ptr<Core::MarkupAnnotation> annotation,
                      std::shared_ptr<PageView> pageView, BaseDocumentView* view);
    ~GUITextAnnotation() override;

    void Draw(Graphics::Surface& surface) override;
    POINT GetCalloutAnchor(const POINT& a1, const POINT& a2, const POINT& q1,
                           const POINT& q2) const override;

    // The note picture (32 x 32 units) stretched over the rectangle in view pixels.
    static void DrawNotePicture(Graphics::Surface& surface, const Math::Rectangle& destination,
                                bool selected);
};
