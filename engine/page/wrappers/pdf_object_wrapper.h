#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Core {

class PDFFile;
class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectReference;

// A dictionary or array of the document structure, held either as the object itself (direct)
// or as a reference to an indirect object that stays in the file until it is needed. A
// wrapper normally holds one of the two; an empty one holds neither. Copies are deep.
class PDFObjectWrapper {
public:
    virtual ~PDFObjectWrapper();

    // The held reference, or null.
    PDFObjectReference* GetReference() const noexcept { return reference_.get(); }

protected:
    PDFObjectWrapper() = default;
    PDFObjectWrapper(const PDFObjectWrapper& other);
    PDFObjectWrapper& operator=(const PDFObjectWrapper&) = delete;

    std::unique_ptr<PDFObjectReference> reference_;
};

class CPDF_Dictionary : public PDFObjectWrapper {
public:
    // A new empty direct dictionary.
    CPDF_Dictionary();
    // A dictionary is held as a clone, a reference as a clone of the reference. Anything else
    // (null included) throws CDocument_Exception with the caller's code and message.
    CPDF_Dictionary(const PDFObject* object, int32_t code, const std::string& message);
    // A reference with the same number and generation.
    explicit CPDF_Dictionary(const PDFObjectReference& reference);
    CPDF_Dictionary(const CPDF_Dictionary& other);
    // A copy of the wrapper; null gives an empty wrapper.
    explicit CPDF_Dictionary(const CPDF_Dictionary* other);
    CPDF_Dictionary& operator=(const CPDF_Dictionary& other);
    ~CPDF_Dictionary() override;

    // The direct dictionary; otherwise the dictionary the file loads for the reference, still
    // owned by the file (asked again on every call); null for the file's null object or an
    // empty wrapper. A loaded object of another kind throws CObjects_Exception code 21.
    PDFObjectDictionary* Get_Dictionary(PDFFile& file);
    // A clone of what is held, to be stored in a parent object: the direct dictionary, else the
    // reference. An empty wrapper throws CObjects_Exception code 22.
    std::shared_ptr<PDFObject> Save() const;
    // Hands the direct dictionary to the file as a new indirect object and holds its reference
    // instead. A wrapper that holds only a reference answers a copy of it; an empty one throws
    // CObjects_Exception code 22.
    std::shared_ptr<PDFObjectReference> MakeIndirect(PDFFile& file);

private:
    std::unique_ptr<PDFObjectDictionary> dictionary_;
};

class CPDF_Array : public PDFObjectWrapper {
public:
    // As the dictionary's checking constructor, for arrays (see Init).
    CPDF_Array(const PDFObject* object, int32_t code, const std::string& message);
    CPDF_Array(const CPDF_Array& other);
    CPDF_Array& operator=(const CPDF_Array& other);
    ~CPDF_Array() override;

    // The direct array, or the array the file loads for the reference (owned by the file); null
    // for the null object or an empty wrapper. Another kind throws CObjects_Exception code 21.
    PDFObjectArray* Get_Array(PDFFile& file);
    // A clone of the direct array, else of the reference; an empty wrapper throws
    // CObjects_Exception code 23.
    std::shared_ptr<PDFObject> Save() const;
    // Drops the held direct array and holds a clone of the given one.
    void SetArray(const PDFObjectArray& array);
    using PDFObjectWrapper::GetReference;
    // Stores the held reference (or null) in `reference`; answers whether there was one.
    bool GetReference(const PDFObjectReference*& reference) const noexcept;
    // As CPDF_Dictionary::MakeIndirect.
    std::shared_ptr<PDFObjectReference> MakeIndirect(PDFFile& file);

private:
    void Init(const PDFObject* object, int32_t code, const std::string& message);

    std::unique_ptr<PDFObjectArray> array_;
};

}  // namespace Core
