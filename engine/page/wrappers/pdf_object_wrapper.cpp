/*
 * Wraps a PDF dictionary or array that may be given directly or by reference, so that callers
 * handle both alike. A wrapper owns clones of what it was built from. Get_Dictionary and Get_Array
 * answer the direct object or load the referenced one from the file, Save answers a clone of what
 * is held, and MakeIndirect moves a direct object into the file and keeps its reference. Where
 * both are present, these methods use the direct object.
 */
#include "engine/page/wrappers/pdf_object_wrapper.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

// Clone answers the base type, so the pointer is released and cast back to the class of the
// source. Null passes through, which lets the copy operations clone both parts without asking
// which one is filled.
template <class T>
std::unique_ptr<T> CloneOf(const T* object) {
    if (object == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<T>(static_cast<T*>(object->Clone().release()));
}

// What the file holds under the reference, as T; null for the null object. `error` names the
// wrong kind.
template <class T>
T* LoadAs(PDFFile& file, const PDFObjectReference& reference, const char* error) {
    PDFObject* object = file.LoadObjByRef(reference);
    // A missing object and a null object both count as absent, not as an error; only an object of
    // another kind throws.
    if (object == nullptr || object->GetType() == EPOT_Null) {
        return nullptr;
    }
    if (!T::ClassOf(*object)) {
        CORE_THROW(CObjects_Exception, 21, error);
    }
    return static_cast<T*>(object);
}

// Registers the direct object as a new indirect object of the file and keeps its reference.
template <class T>
std::shared_ptr<PDFObjectReference> HandToFile(PDFFile& file, std::unique_ptr<T>& direct,
                                               std::unique_ptr<PDFObjectReference>& reference) {
    // The move leaves `direct` null, and that switches the wrapper from direct to referenced:
    // later calls load from the file and save the reference. The wrapper keeps a clone, as `added`
    // goes to the caller.
    std::shared_ptr<PDFObjectReference> added = file.AddIndirectObject(std::move(direct));
    reference = CloneOf(added.get());
    return added;
}

}  // namespace

PDFObjectWrapper::~PDFObjectWrapper() = default;

PDFObjectWrapper::PDFObjectWrapper(const PDFObjectWrapper& other)
    : reference_(CloneOf(other.reference_.get())) {}

// ---- CPDF_Dictionary ---------------------------------------------------------------------------

CPDF_Dictionary::CPDF_Dictionary() : dictionary_(std::make_unique<PDFObjectDictionary>()) {}

// Clones either a direct dictionary or the reference itself, without following it. Null and other
// kinds throw with the caller's code and message, so the error can tell which entry was expected.
CPDF_Dictionary::CPDF_Dictionary(const PDFObject* object, int32_t code,
                                 const std::string& message) {
    if (object != nullptr && object->GetType() == EPOT_Dictionary) {
        dictionary_ = CloneOf(static_cast<const PDFObjectDictionary*>(object));
    } else if (object != nullptr && object->GetType() == EPOT_Reference) {
        reference_ = CloneOf(static_cast<const PDFObjectReference*>(object));
    } else {
        CORE_THROW(CDocument_Exception, code, message);
    }
}

// Nothing is loaded here: a number that holds something other than a dictionary shows only when
// Get_Dictionary is called.
CPDF_Dictionary::CPDF_Dictionary(const PDFObjectReference& reference) {
    reference_ = std::make_unique<PDFObjectReference>(reference.GetObjectNumber(),
                                                      reference.GetGeneration());
}

CPDF_Dictionary::CPDF_Dictionary(const CPDF_Dictionary& other)
    : PDFObjectWrapper(other), dictionary_(CloneOf(other.dictionary_.get())) {}

// A null pointer gives a wrapper with neither part, unlike the default constructor, which holds an
// empty dictionary. Get_Dictionary then answers null, while Save and MakeIndirect throw.
CPDF_Dictionary::CPDF_Dictionary(const CPDF_Dictionary* other) {
    if (other != nullptr) {
        reference_ = CloneOf(other->reference_.get());
        dictionary_ = CloneOf(other->dictionary_.get());
    }
}

CPDF_Dictionary& CPDF_Dictionary::operator=(const CPDF_Dictionary& other) {
    if (this != &other) {
        // Both clones are made before a member changes, so an exception while cloning leaves this
        // wrapper as it was.
        auto dictionary = CloneOf(other.dictionary_.get());
        auto reference = CloneOf(other.reference_.get());
        dictionary_ = std::move(dictionary);
        reference_ = std::move(reference);
    }
    return *this;
}

CPDF_Dictionary::~CPDF_Dictionary() {
    dictionary_.reset();
    reference_.reset();
}

// A direct dictionary stays owned by the wrapper, so the pointer must not be used beyond the
// wrapper's hold on it. A reference is looked up in the file again on each call.
PDFObjectDictionary* CPDF_Dictionary::Get_Dictionary(PDFFile& file) {
    if (dictionary_ != nullptr) {
        return dictionary_.get();
    }
    if (reference_ == nullptr) {
        return nullptr;
    }
    return LoadAs<PDFObjectDictionary>(file, *reference_, "Reference is not Dictionary");
}

std::shared_ptr<PDFObject> CPDF_Dictionary::Save() const {
    if (dictionary_ != nullptr) {
        return dictionary_->Clone();
    }
    if (reference_ != nullptr) {
        return reference_->Clone();
    }
    CORE_THROW(CObjects_Exception, 22, "Can't save dictionary. Wrong format");
}

std::shared_ptr<PDFObjectReference> CPDF_Dictionary::MakeIndirect(PDFFile& file) {
    if (dictionary_ != nullptr) {
        return HandToFile(file, dictionary_, reference_);
    }
    if (reference_ != nullptr) {
        return CloneOf(reference_.get());
    }
    CORE_THROW(CObjects_Exception, 22, "Can't save dictionary. Wrong format");
}

// ---- CPDF_Array --------------------------------------------------------------------------------

CPDF_Array::CPDF_Array(const PDFObject* object, int32_t code, const std::string& message) {
    Init(object, code, message);
}

// A reference is accepted without a look at its target, so a wrong target is found only in
// Get_Array.
void CPDF_Array::Init(const PDFObject* object, int32_t code, const std::string& message) {
    if (object != nullptr && PDFObjectArray::ClassOf(*object)) {
        array_ = CloneOf(static_cast<const PDFObjectArray*>(object));
    } else if (object != nullptr && object->GetType() == EPOT_Reference) {
        reference_ = CloneOf(static_cast<const PDFObjectReference*>(object));
    } else {
        CORE_THROW(CDocument_Exception, code, message);
    }
}

CPDF_Array::CPDF_Array(const CPDF_Array& other)
    : PDFObjectWrapper(other), array_(CloneOf(other.array_.get())) {}

CPDF_Array& CPDF_Array::operator=(const CPDF_Array& other) {
    if (this != &other) {
        // Cloned first and moved in afterwards, for the same reason as in the dictionary's
        // assignment.
        auto array = CloneOf(other.array_.get());
        auto reference = CloneOf(other.reference_.get());
        array_ = std::move(array);
        reference_ = std::move(reference);
    }
    return *this;
}

CPDF_Array::~CPDF_Array() {
    array_.reset();
    reference_.reset();
}

// For a wrapper holding reference 12 0, an array in object 12 is answered, a missing or null
// object gives null, and a dictionary there throws with code 21.
PDFObjectArray* CPDF_Array::Get_Array(PDFFile& file) {
    if (array_ != nullptr) {
        return array_.get();
    }
    if (reference_ == nullptr) {
        return nullptr;
    }
    return LoadAs<PDFObjectArray>(file, *reference_, "Reference is not Array");
}

std::shared_ptr<PDFObject> CPDF_Array::Save() const {
    if (array_ != nullptr) {
        return array_->Clone();
    }
    if (reference_ != nullptr) {
        return reference_->Clone();
    }
    CORE_THROW(CObjects_Exception, 23, "Array reference is empty");
}

// A reference held before is kept: GetReference still answers it, while Get_Array, Save and
// MakeIndirect use the new array.
void CPDF_Array::SetArray(const PDFObjectArray& array) {
    array_ = CloneOf(&array);
}

// The pointer remains the wrapper's own and is set to null when there is no reference, so the
// caller must neither free it nor keep it past a change of the wrapper.
bool CPDF_Array::GetReference(const PDFObjectReference*& reference) const noexcept {
    reference = reference_.get();
    return reference != nullptr;
}

// If a direct array becomes object 12, the first call answers its reference and leaves array_
// null; the next call takes the second branch and answers a clone of that reference, adding
// nothing to the file.
std::shared_ptr<PDFObjectReference> CPDF_Array::MakeIndirect(PDFFile& file) {
    if (array_ != nullptr) {
        return HandToFile(file, array_, reference_);
    }
    if (reference_ != nullptr) {
        return CloneOf(reference_.get());
    }
    CORE_THROW(CObjects_Exception, 23, "Array reference is empty");
}

}  // namespace Core
