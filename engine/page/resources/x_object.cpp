/*
 * Gives the optional operations of an XObject neutral defaults, so that a concrete kind must
 * supply its subtype but overrides only the others it needs.
 */
#include "engine/page/resources/x_object.h"

namespace Core {

void XObject::Draw(DrawContext*, const GraphicsParameters&, const std::atomic<bool>&) {}

Math::Rectangle XObject::GetBoundingBox() const {
    return Math::Rectangle();
}

Math::Tetragon XObject::GetCornerTetragon() const {
    return Math::Tetragon();
}

void XObject::ReleaseCache() {}

void XObject::InheritResources(const std::shared_ptr<PDFObjectDictionary>& /*names*/,
                               ResourceContext* /*context*/) {}

}  // namespace Core
