/*
 * Builds the prototype of a script class and makes instances from it, turning an engine failure
 * into false or null with the pending exception cleared, so that the calling script does not see
 * it.
 */
#include "app/scripting/runtime/class_template.h"

#include <js/Object.h>
#include <js/PropertyAndElement.h>

namespace JSApi {

bool ClassTemplate::Build(JSContext* cx, const JSClass* clasp, JS::HandleObject parent,
                          const JSFunctionSpec* methods) {
    clasp_ = clasp;
    JS::RootedObject prototype(cx, parent != nullptr
                                       ? JS_NewObjectWithGivenProto(cx, nullptr, parent)
                                       : JS_NewPlainObject(cx));
    if (prototype == nullptr ||
        (methods != nullptr && !JS_DefineFunctions(cx, prototype, methods))) {
        JS_ClearPendingException(cx);
        return false;
    }
    // Set last, because IsBuilt tests this pointer: a first build that fails leaves the class
    // unbuilt.
    prototype_ = std::make_unique<JS::PersistentRooted<JSObject*>>(cx, prototype);
    return true;
}

JSObject* ClassTemplate::NewInstance(JSContext* cx, const JSPropertySpec* accessors) const {
    if (!IsBuilt())
        return nullptr;
    // Rooted, since creating the instance may collect garbage.
    JS::RootedObject prototype(cx, prototype_->get());
    JS::RootedObject instance(cx, JS_NewObjectWithGivenProto(cx, clasp_, prototype));
    if (instance == nullptr ||
        (accessors != nullptr && !JS_DefineProperties(cx, instance, accessors))) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    return instance;
}

}  // namespace JSApi
