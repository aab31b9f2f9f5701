#pragma once

#include <memory>

#include "engine/page/resources/resource_factory.h"

namespace Core {

// The resource factory of the page element tree: it makes the image, form and PostScript
// XObjects, and the soft masks that draw through their group forms. Forms build their content
// through LoadContent, which the content loader's factory fills in; this one leaves a form's
// content empty.
class XObjectFactory : public ResourceFactory {
public:
    std::shared_ptr<XObject> MakeXObject(int32_t subtype) override;
    std::shared_ptr<SoftMask> MakeSoftMask() override;
};

}  // namespace Core
