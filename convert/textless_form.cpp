/*
 * Draws a form through RasterImage with text switched off.
 */
#include "convert/textless_form.h"

#include "engine/page/elements/draw_context.h"

namespace Converter {

TextlessForm::TextlessForm(std::string resourceName, std::shared_ptr<Core::XObject> form,
                           const Core::GraphicsParameters& parameters)
    : RasterImage(std::move(resourceName), std::move(form), parameters) {}

void TextlessForm::DrawInternal(Core::DrawContext* context, const Core::CancelFlag& cancel) {
    if (context == nullptr)
        return;
    // The flag is cleared on a copy, so the caller's context still draws text afterwards. Copying
    // dereferences the pointer, hence the null check.
    Core::DrawContext withoutText(*context);
    withoutText.drawText = false;
    RasterImage::DrawInternal(&withoutText, cancel);
}

}  // namespace Converter
