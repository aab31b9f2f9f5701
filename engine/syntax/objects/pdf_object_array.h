#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "engine/base/runtime/pooled_vector.h"
#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/saved_position.h"

namespace Math {
class Matrix;
class Rectangle;
}  // namespace Math

namespace Core {

// An ordered list of objects owned by the array.
class PDFObjectArray : public PDFObject {
public:
    PDFObjectArray() noexcept : PDFObject(EPOT_Array) {}
    // Four reals in the rectangle's storage order: left, bottom, right, top.
    explicit PDFObjectArray(const Math::Rectangle& rectangle);
    ~PDFObjectArray() override;

    static bool ClassOf(const PDFObject& object) noexcept { return object.GetType() == EPOT_Array; }

    size_t GetCount() const noexcept { return elements_.size(); }
    // The element, still owned by the array; std::out_of_range unless index < GetCount().
    PDFObject* Get(size_t index);
    const PDFObject* Get(size_t index) const;
    // Appends a clone of the object.
    void Add(const PDFObject& object);
    // Appends the object itself (no copy is made); a null pointer appends a null object.
    void Add(std::unique_ptr<PDFObject> object);
    // Takes the element out; the caller owns it. std::out_of_range unless index < GetCount().
    std::unique_ptr<PDFObject> Remove(size_t index);
    // All elements replaced by these, moved in, in one block of exactly their count: from the
    // pool when one is given (the reader's arrays).
    void SetListedElements(std::span<std::unique_ptr<PDFObject>> listed,
                           ObjectPool* pool = nullptr) {
        elements_.assign_moved(listed, pool);
    }
    bool IsPooled() const noexcept { return elements_.IsPooled(); }

    // The box of the first four numbers (references resolved, other kinds skipped, missing
    // values 0), sorted so that left <= right and bottom <= top.
    Math::Rectangle GetRectangle(PDFObjectResolver& file) const;
    // Exactly six numbers a b c d e f; std::runtime_error "Array not matrix" for another count.
    Math::Matrix GetMatrix(PDFObjectResolver& file) const;
    // Every element as a number, in order.
    std::vector<float> GetNumbers(PDFObjectResolver& file) const;

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

protected:
    PDFObjectArray(const PDFObjectArray& other);

private:
    PooledVector<std::unique_ptr<PDFObject>> elements_;
};

// The placeholder of a signature's /ByteRange: after a save its cell holds the offset of "[".
class PDFObjectArraySignature final : public PDFObjectArray, public SavedPosition {
public:
    PDFObjectArraySignature() = default;

    static bool ClassOf(const PDFObject& object);

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;

private:
    PDFObjectArraySignature(const PDFObjectArraySignature&) = default;
};

}  // namespace Core
