/*
 * Implements what all PDF objects share: giving memory back to the heap or a pool, following
 * references, and the typed accessors. An accessor first resolves the object through the given
 * file, then checks the class of the result. The As forms answer null on a mismatch, while the Get
 * forms throw.
 */
#include "engine/syntax/objects/pdf_object.h"

#include <stdexcept>

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

// A destroying delete gets the object still alive, so it must run the destructor itself. The flag
// and the start address are read first, since both need a living object.
void PDFObject::operator delete(PDFObject* object, std::destroying_delete_t) noexcept {
    const bool pooled = object->pooled_;
    // The memory starts at the most derived object, which a class of two bases may place apart
    // from its PDFObject part.
    void* memory = dynamic_cast<void*>(object);
    object->~PDFObject();
    if (pooled) {
        ObjectPool::Release(memory);
    } else {
        ::operator delete(memory);
    }
}

void* PDFObject::operator new(size_t size) {
    return ::operator new(size);
}

void PDFObject::operator delete(void* memory) noexcept {
    ::operator delete(memory);
}

PDFObject* PDFObject::Resolve(PDFObjectResolver& file) {
    PDFObject* object = this;
    if (object->GetType() == EPOT_Reference) {
        object = file.LoadObjByRef(static_cast<const PDFObjectReference&>(*object));
    }
    // The load may answer null, and its result may be indirect, so this is a second step and not
    // an else. Neither step repeats.
    if (object != nullptr && object->GetType() == EPOT_Indirect) {
        object = static_cast<PDFObjectIndirect*>(object)->GetObject().get();
    }
    return object;
}

const PDFObject* PDFObject::Resolve(PDFObjectResolver& file) const {
    return const_cast<PDFObject*>(this)->Resolve(file);
}

PDFObjectReference* PDFObject::AsReference() {
    // Looks at the object's own kind without resolving, because resolving would replace the
    // reference by its target.
    if (type_ != EPOT_Reference) {
        throw std::runtime_error("Bad object type.");
    }
    return static_cast<PDFObjectReference*>(this);
}

const PDFObjectReference* PDFObject::AsReference() const {
    return const_cast<PDFObject*>(this)->AsReference();
}

void PDFObject::ThrowBadObjectType() {
    throw std::runtime_error("Bad object type");
}

// Defines one accessor in its plain and const forms. The casts need complete classes, which the
// header only declares, so the templates are used here.
#define VORLA_OBJECT_CAST(Helper, Template, Class)                  \
    Class* PDFObject::Helper(PDFObjectResolver& file) {             \
        return Template<Class>(file);                               \
    }                                                               \
    const Class* PDFObject::Helper(PDFObjectResolver& file) const { \
        return Template<Class>(file);                               \
    }

VORLA_OBJECT_CAST(AsBool, As, PDFObjectBool)
VORLA_OBJECT_CAST(AsNumber, As, PDFObjectNumber)
VORLA_OBJECT_CAST(AsInt, As, PDFObjectInt)
VORLA_OBJECT_CAST(AsReal, As, PDFObjectReal)
VORLA_OBJECT_CAST(AsString, As, PDFObjectString)
VORLA_OBJECT_CAST(AsLiteral, As, PDFObjectLiteral)
VORLA_OBJECT_CAST(AsHexString, As, PDFObjectHexString)
VORLA_OBJECT_CAST(AsHexSignature, As, PDFObjectHexSignature)
VORLA_OBJECT_CAST(AsName, As, PDFObjectName)
VORLA_OBJECT_CAST(AsKeyword, As, PDFObjectKeyword)
VORLA_OBJECT_CAST(AsArray, As, PDFObjectArray)
VORLA_OBJECT_CAST(AsArraySignature, As, PDFObjectArraySignature)
VORLA_OBJECT_CAST(AsDictionary, As, PDFObjectDictionary)
VORLA_OBJECT_CAST(AsStream, As, PDFObjectStream)
VORLA_OBJECT_CAST(AsNull, As, PDFObjectNull)

VORLA_OBJECT_CAST(GetNumber, Require, PDFObjectNumber)
VORLA_OBJECT_CAST(GetName, Require, PDFObjectName)
VORLA_OBJECT_CAST(GetDictionary, Require, PDFObjectDictionary)
VORLA_OBJECT_CAST(GetArray, Require, PDFObjectArray)
VORLA_OBJECT_CAST(GetInt, Require, PDFObjectInt)
VORLA_OBJECT_CAST(GetString, Require, PDFObjectString)
VORLA_OBJECT_CAST(GetStream, Require, PDFObjectStream)

#undef VORLA_OBJECT_CAST

}  // namespace Core
