#pragma once

#include <memory>

#include <jsapi.h>

namespace JSApi {

// A class of script objects: its JSClass and the prototype object that carries its methods,
// kept alive by a persistent root while the class exists. Instances are made with the class and
// the prototype; the accessors of a class are defined on each instance.
class ClassTemplate {
public:
    ClassTemplate() = default;
    ClassTemplate(const ClassTemplate&) = delete;
    ClassTemplate& operator=(const ClassTemplate&) = delete;

    // Makes the prototype (an ordinary object whose prototype is `parent`, or the current
    // realm's Object.prototype when null) with the methods; false when the engine failed.
    bool Build(JSContext* cx, const JSClass* clasp, JS::HandleObject parent,
               const JSFunctionSpec* methods);
    // Forgets the prototype; instances made before keep theirs.
    void Release() { prototype_.reset(); }
    bool IsBuilt() const noexcept { return prototype_ != nullptr; }

    const JSClass* GetClass() const noexcept { return clasp_; }
    JSObject* GetPrototype() const { return prototype_ ? prototype_->get() : nullptr; }
    // A new instance with the accessors; null when the class is not built or the engine failed.
    JSObject* NewInstance(JSContext* cx, const JSPropertySpec* accessors) const;

private:
    const JSClass* clasp_ = nullptr;
    std::unique_ptr<JS::PersistentRooted<JSObject*>> prototype_;
};

}  // namespace JSApi
