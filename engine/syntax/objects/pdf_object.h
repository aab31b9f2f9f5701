#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/base/runtime/object_pool.h"

namespace Core {

class OutputBuffer;
class PDFObjectResolver;

class PDFObjectBool;
class PDFObjectNumber;
class PDFObjectInt;
class PDFObjectReal;
class PDFObjectString;
class PDFObjectLiteral;
class PDFObjectHexString;
class PDFObjectHexSignature;
class PDFObjectName;
class PDFObjectKeyword;
class PDFObjectArray;
class PDFObjectArraySignature;
class PDFObjectDictionary;
class PDFObjectStream;
class PDFObjectNull;
class PDFObjectIndirect;
class PDFObjectReference;

// The kind code every object carries; callers tell kinds apart by it.
enum PDFObjectType : uint32_t {
    EPOT_Bool = 1,
    EPOT_Int = 2,
    EPOT_Real = 3,
    EPOT_Literal = 5,
    EPOT_HexString = 6,
    EPOT_Name = 16,
    EPOT_Keyword = 32,
    EPOT_Array = 64,
    EPOT_Dictionary = 128,
    EPOT_Stream = 256,
    EPOT_Null = 512,
    EPOT_Indirect = 1024,
    EPOT_Reference = 2048,
};

// Root of the object family. Containers own their elements and store clones of what they are
// given; objects that cross components travel as std::shared_ptr<PDFObject>.
//
// Objects read from a file are made in the memory of its object store (MakeIn); all others on
// the heap. Deleting an object, through whichever owner holds it by then, gives its memory back
// to where it came from.
class PDFObject {
public:
    virtual ~PDFObject() = default;
    PDFObject& operator=(const PDFObject&) = delete;

    // A new object of class T in the pool's memory, or on the heap without a pool.
    template <class T, class... Args>
    static std::unique_ptr<T> MakeIn(ObjectPool* pool, Args&&... args) {
        static_assert(std::is_base_of_v<PDFObject, T> && sizeof(T) <= ObjectPool::kLargest &&
                      alignof(T) <= ObjectPool::kAlignment);
        if (pool == nullptr) {
            return std::make_unique<T>(std::forward<Args>(args)...);
        }
        void* memory = pool->Allocate(sizeof(T));
        T* object = nullptr;
        try {
            object = ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            ObjectPool::Release(memory);
            throw;
        }
        static_cast<PDFObject*>(object)->pooled_ = true;
        return std::unique_ptr<T>(object);
    }
    // Ends the object and frees its memory, pooled or not.
    void operator delete(PDFObject* object, std::destroying_delete_t) noexcept;
    // Heap objects: `new` and the release of the memory when a constructor throws.
    static void* operator new(size_t size);
    static void operator delete(void* memory) noexcept;

    // Writes the object as PDF syntax, without white space of its own before or after.
    virtual void Save(OutputBuffer& out) = 0;
    // A deep copy of the same class.
    virtual std::unique_ptr<PDFObject> Clone() const = 0;
    // Value comparison; comparing with an object of another kind throws for most kinds.
    virtual bool IsEqual(const PDFObject* other) const = 0;

    PDFObjectType GetType() const noexcept { return type_; }

    // The object itself, or for a reference the object the file loads for it. Never an indirect
    // object: an indirect object answers the object it holds.
    PDFObject* Resolve(PDFObjectResolver& file);
    const PDFObject* Resolve(PDFObjectResolver& file) const;

    // This object as a reference; throws std::runtime_error "Bad object type." otherwise.
    PDFObjectReference* AsReference();
    const PDFObjectReference* AsReference() const;

    // Resolve, then the result as class T, or null when it is of another class.
    template <class T>
    T* As(PDFObjectResolver& file) {
        return CastTo<T>(Resolve(file));
    }
    template <class T>
    const T* As(PDFObjectResolver& file) const {
        return CastTo<const T>(Resolve(file));
    }
    // As As<T>, but a result of another class throws std::runtime_error "Bad object type".
    template <class T>
    T* Require(PDFObjectResolver& file) {
        return Checked(As<T>(file));
    }
    template <class T>
    const T* Require(PDFObjectResolver& file) const {
        return Checked(As<T>(file));
    }

    PDFObjectBool* AsBool(PDFObjectResolver& file);
    PDFObjectNumber* AsNumber(PDFObjectResolver& file);
    PDFObjectInt* AsInt(PDFObjectResolver& file);
    PDFObjectReal* AsReal(PDFObjectResolver& file);
    PDFObjectString* AsString(PDFObjectResolver& file);
    PDFObjectLiteral* AsLiteral(PDFObjectResolver& file);
    PDFObjectHexString* AsHexString(PDFObjectResolver& file);
    PDFObjectHexSignature* AsHexSignature(PDFObjectResolver& file);
    PDFObjectName* AsName(PDFObjectResolver& file);
    PDFObjectKeyword* AsKeyword(PDFObjectResolver& file);
    PDFObjectArray* AsArray(PDFObjectResolver& file);
    PDFObjectArraySignature* AsArraySignature(PDFObjectResolver& file);
    PDFObjectDictionary* AsDictionary(PDFObjectResolver& file);
    PDFObjectStream* AsStream(PDFObjectResolver& file);
    PDFObjectNull* AsNull(PDFObjectResolver& file);

    const PDFObjectBool* AsBool(PDFObjectResolver& file) const;
    const PDFObjectNumber* AsNumber(PDFObjectResolver& file) const;
    const PDFObjectInt* AsInt(PDFObjectResolver& file) const;
    const PDFObjectReal* AsReal(PDFObjectResolver& file) const;
    const PDFObjectString* AsString(PDFObjectResolver& file) const;
    const PDFObjectLiteral* AsLiteral(PDFObjectResolver& file) const;
    const PDFObjectHexString* AsHexString(PDFObjectResolver& file) const;
    const PDFObjectHexSignature* AsHexSignature(PDFObjectResolver& file) const;
    const PDFObjectName* AsName(PDFObjectResolver& file) const;
    const PDFObjectKeyword* AsKeyword(PDFObjectResolver& file) const;
    const PDFObjectArray* AsArray(PDFObjectResolver& file) const;
    const PDFObjectArraySignature* AsArraySignature(PDFObjectResolver& file) const;
    const PDFObjectDictionary* AsDictionary(PDFObjectResolver& file) const;
    const PDFObjectStream* AsStream(PDFObjectResolver& file) const;
    const PDFObjectNull* AsNull(PDFObjectResolver& file) const;

    // The throwing forms; never null.
    PDFObjectNumber* GetNumber(PDFObjectResolver& file);
    PDFObjectName* GetName(PDFObjectResolver& file);
    PDFObjectDictionary* GetDictionary(PDFObjectResolver& file);
    PDFObjectArray* GetArray(PDFObjectResolver& file);
    PDFObjectInt* GetInt(PDFObjectResolver& file);
    PDFObjectString* GetString(PDFObjectResolver& file);
    PDFObjectStream* GetStream(PDFObjectResolver& file);

    const PDFObjectNumber* GetNumber(PDFObjectResolver& file) const;
    const PDFObjectName* GetName(PDFObjectResolver& file) const;
    const PDFObjectDictionary* GetDictionary(PDFObjectResolver& file) const;
    const PDFObjectArray* GetArray(PDFObjectResolver& file) const;
    const PDFObjectInt* GetInt(PDFObjectResolver& file) const;
    const PDFObjectString* GetString(PDFObjectResolver& file) const;
    const PDFObjectStream* GetStream(PDFObjectResolver& file) const;

protected:
    explicit PDFObject(PDFObjectType type) noexcept : type_(type) {}
    // A copy is made where its maker puts it, not where the original lives.
    PDFObject(const PDFObject& other) noexcept : type_(other.type_) {}

private:
    // Every class of the family answers ClassOf(object): whether the object is of that class.
    template <class T, class From>
    static T* CastTo(From* object) {
        return object != nullptr && std::remove_const_t<T>::ClassOf(*object)
                   ? static_cast<T*>(object)
                   : nullptr;
    }
    template <class T>
    static T* Checked(T* object) {
        if (object == nullptr) {
            ThrowBadObjectType();
        }
        return object;
    }
    [[noreturn]] static void ThrowBadObjectType();

    PDFObjectType type_;
    // Made in an ObjectPool's memory.
    bool pooled_ = false;
};

}  // namespace Core
