#pragma once

#include <memory>

#include <jsapi.h>

namespace Core {
class FormField;
}

// The "Field" class: a script's handle on a field of the form. An object holds a weak
// reference to its field, so that once the form drops the field (or its document closes) the
// object stands for no field: its getters answer undefined and its setters do nothing.
namespace JSApi {

bool BuildFieldTemplate(JSContext* cx);
// A new field object bound to the field (to none for null); null when the class is not built.
JSObject* NewFieldObject(JSContext* cx, const std::shared_ptr<Core::FormField>& field);
void ReleaseFieldTemplate();

// The field an object of the class stands for; null for any other object or a field gone.
std::shared_ptr<Core::FormField> GetBoundField(JSObject* object);

}  // namespace JSApi
