#pragma once

namespace Core {
class GraphicsObject;
}

namespace Converter::Preprocessing {

// Whether clip objects are in force for the element.
bool IsClipped(const Core::GraphicsObject& element);
// Whether the element is composited with a blend mode other than Normal.
bool HasBlendMode(const Core::GraphicsObject& element);
// Whether a soft mask shapes the element's paint (a slide's blurred shadow is a black box so):
// its colour alone is not what the page shows.
bool HasSoftMask(const Core::GraphicsObject& element);

}  // namespace Converter::Preprocessing
