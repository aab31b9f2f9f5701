/*
 * Keeps an ordered list of owned elements and reads it as a rectangle, a matrix or plain numbers.
 * Elements come in as clones or by handing over ownership, and Remove gives ownership back. The
 * readers resolve each element they use through the given file and leave the stored elements
 * unchanged. Saving, cloning and comparing pass on to the elements' own methods without a null
 * check, so no stored pointer may be null.
 */
#include "engine/syntax/objects/pdf_object_array.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/geometry/matrix.h"
#include "engine/base/geometry/rectangle.h"
#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_object_null.h"
#include "engine/syntax/objects/pdf_object_number.h"

namespace Core {

PDFObjectArray::PDFObjectArray(const Math::Rectangle& rectangle) : PDFObject(EPOT_Array) {
    elements_.reserve(4);
    // This order, left, bottom, right, top, is the one GetRectangle expects when it reads the
    // array back.
    for (float value : {rectangle.left, rectangle.bottom, rectangle.right, rectangle.top}) {
        elements_.push_back(std::make_unique<PDFObjectReal>(value));
    }
}

PDFObjectArray::PDFObjectArray(const PDFObjectArray& other) : PDFObject(other) {
    elements_.reserve(other.elements_.size());
    for (const auto& element : other.elements_) {
        elements_.push_back(element->Clone());
    }
}

PDFObjectArray::~PDFObjectArray() = default;

// The pointer is borrowed. Adding elements may move the owning pointers but not the objects, so it
// lasts until the element is removed or the array ends.
PDFObject* PDFObjectArray::Get(size_t index) {
    if (index >= elements_.size()) {
        throw std::out_of_range("PDFObjectArray::Get: index out of range");
    }
    return elements_[index].get();
}

const PDFObject* PDFObjectArray::Get(size_t index) const {
    return const_cast<PDFObjectArray*>(this)->Get(index);
}

void PDFObjectArray::Add(const PDFObject& object) {
    elements_.push_back(object.Clone());
}

void PDFObjectArray::Add(std::unique_ptr<PDFObject> object) {
    // A null object takes the place of a null pointer, which Clone, Save and IsEqual would
    // otherwise dereference.
    if (object == nullptr) {
        object = std::make_unique<PDFObjectNull>();
    }
    elements_.push_back(std::move(object));
}

std::unique_ptr<PDFObject> PDFObjectArray::Remove(size_t index) {
    if (index >= elements_.size()) {
        throw std::out_of_range("PDFObjectArray::Remove: index out of range");
    }
    // Moved out before the erase, which would otherwise destroy the object.
    std::unique_ptr<PDFObject> element = std::move(elements_[index]);
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index));
    return element;
}

Math::Rectangle PDFObjectArray::GetRectangle(PDFObjectResolver& file) const {
    float values[4] = {0, 0, 0, 0};
    size_t found = 0;
    for (size_t i = 0; i < elements_.size() && i < 4; ++i) {
        // Values that are not numbers are skipped, so found can lag behind i, and slots left
        // unfilled stay 0.
        if (const auto* number = elements_[i]->AsNumber(file)) {
            values[found++] = static_cast<float>(number->GetReal());
        }
    }
    // The constructor takes left, top, right, bottom, unlike the array's order. For 612, 792, 0, 0
    // it gets 0, 792, 612, 0.
    return Math::Rectangle(std::min(values[0], values[2]), std::max(values[1], values[3]),
                           std::max(values[0], values[2]), std::min(values[1], values[3]));
}

Math::Matrix PDFObjectArray::GetMatrix(PDFObjectResolver& file) const {
    if (elements_.size() != 6) {
        throw std::runtime_error("Array not matrix");
    }
    float c[6];
    for (size_t i = 0; i < 6; ++i) {
        // Throws when an element does not resolve to a number; the size check above ensures all
        // six coefficients get filled.
        c[i] = static_cast<float>(elements_[i]->GetNumber(file)->GetReal());
    }
    return Math::Matrix::MatrixFromCoefficients(c[0], c[1], c[2], c[3], c[4], c[5]);
}

std::vector<float> PDFObjectArray::GetNumbers(PDFObjectResolver& file) const {
    std::vector<float> numbers;
    numbers.reserve(elements_.size());
    for (const auto& element : elements_) {
        numbers.push_back(static_cast<float>(element->GetNumber(file)->GetReal()));
    }
    return numbers;
}

void PDFObjectArray::Save(OutputBuffer& out) {
    out.PutChar('[');
    for (size_t i = 0; i < elements_.size(); ++i) {
        // Spaces go only between elements, as in [1 2 3]; an empty array gives [].
        if (i != 0) {
            out.PutChar(' ');
        }
        elements_[i]->Save(out);
    }
    out.PutChar(']');
}

std::unique_ptr<PDFObject> PDFObjectArray::Clone() const {
    return std::unique_ptr<PDFObject>(new PDFObjectArray(*this));
}

bool PDFObjectArray::IsEqual(const PDFObject* other) const {
    // Must come before the static_cast, which is valid only for an array.
    PDF_OBJECT_EQUAL_GUARD(other, EPOT_Array, "Object type isn't Array");
    const auto& elements = static_cast<const PDFObjectArray*>(other)->elements_;
    if (elements.size() != elements_.size()) {
        return false;
    }
    for (size_t i = 0; i < elements_.size(); ++i) {
        // Compares place by place, so [1 2] and [2 1] differ. An element's own comparison may
        // throw when the kinds differ.
        if (!elements_[i]->IsEqual(elements[i].get())) {
            return false;
        }
    }
    return true;
}

// The kind codes have no separate value for this class, so the dynamic type has to decide.
bool PDFObjectArraySignature::ClassOf(const PDFObject& object) {
    return dynamic_cast<const PDFObjectArraySignature*>(&object) != nullptr;
}

void PDFObjectArraySignature::Save(OutputBuffer& out) {
    // Taken before the base class writes, so the position is that of the opening bracket.
    RecordPosition(out.GetPosition());
    PDFObjectArray::Save(out);
}

std::unique_ptr<PDFObject> PDFObjectArraySignature::Clone() const {
    // The clone shares the cell with this object.
    return std::unique_ptr<PDFObject>(new PDFObjectArraySignature(*this));
}

}  // namespace Core
