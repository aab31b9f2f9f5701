#pragma once

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

// The object as class T without resolving it; null for null or another class.
template <class T>
const T* DirectAs(const PDFObject* object) noexcept {
    return object != nullptr && T::ClassOf(*object) ? static_cast<const T*>(object) : nullptr;
}

template <class T>
T* DirectAs(PDFObject* object) noexcept {
    return object != nullptr && T::ClassOf(*object) ? static_cast<T*>(object) : nullptr;
}

// The object resolved through the file; null stays null.
inline const PDFObject* ResolvedOrNull(const PDFObject* object, PDFObjectResolver& file) {
    return object == nullptr ? nullptr : object->Resolve(file);
}

}  // namespace Core
