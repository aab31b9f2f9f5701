#pragma once

#include <memory>
#include <string>

#include "engine/page/elements/raster_image.h"

namespace Converter {

// A form drawn as the page draws it but without its text, which the converters read as text
// of its own, drawn over the picture: the picture of a box keeps its fill and lines, and its
// words stay words.
class TextlessForm final : public Core::RasterImage {
public:
    TextlessForm(std::string resourceName, std::shared_ptr<Core::XObject> form,
                 const Core::GraphicsParameters& parameters);

    void DrawInternal(Core::DrawContext* context, const Core::CancelFlag& cancel) override;
};

}  // namespace Converter
