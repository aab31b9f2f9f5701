/*
 * Loading and unloading do nothing, so a save hands out a clone of the reference the object keeps,
 * or null.
 */
#include "engine/page/elements/x_object_post_script.h"

#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {

void XObjectPostScript::DoLoad(PDFObject*, ResourceContext*) {}

std::unique_ptr<PDFObject> XObjectPostScript::DoSave(ResourceContext*) {
    return HasReference() ? GetReference()->Clone() : nullptr;
}

void XObjectPostScript::DoUnload() {}

}  // namespace Core
