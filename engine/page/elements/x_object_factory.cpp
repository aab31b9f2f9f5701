/*
 * Chooses the concrete class behind an XObject subtype or a soft mask and returns a new, default
 * constructed object on every call.
 */
#include "engine/page/elements/x_object_factory.h"

#include "engine/page/elements/group_soft_mask.h"
#include "engine/page/elements/x_object_form.h"
#include "engine/page/elements/x_object_image.h"
#include "engine/page/elements/x_object_post_script.h"

namespace Core {

std::shared_ptr<XObject> XObjectFactory::MakeXObject(int32_t subtype) {
    switch (subtype) {
        case XObject::kImage:
            return std::make_shared<XObjectImage>();
        case XObject::kPostScript:
            return std::make_shared<XObjectPostScript>();
        // Subtypes without a case of their own become forms, so the result is not null.
        default:
            return std::make_shared<XObjectForm>();
    }
}

std::shared_ptr<SoftMask> XObjectFactory::MakeSoftMask() {
    return std::make_shared<GroupSoftMask>();
}

}  // namespace Core
