#pragma once

#include <cstdint>
#include <memory>

#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/pdf_object_reference.h"

namespace Core {

// "N G obj ... endobj": an object of the file with its number and generation.
class PDFObjectIndirect final : public PDFObject {
public:
    PDFObjectIndirect(uint32_t number, uint16_t generation, std::shared_ptr<PDFObject> object)
        : PDFObject(EPOT_Indirect), reference_(number, generation), object_(std::move(object)) {}

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Indirect;
    }

    const PDFObjectReference& GetReference() const noexcept { return reference_; }
    uint32_t GetObjectNumber() const noexcept { return reference_.GetObjectNumber(); }
    uint16_t GetGeneration() const noexcept { return reference_.GetGeneration(); }
    const std::shared_ptr<PDFObject>& GetObject() const noexcept { return object_; }

    // A missing held object is written as null.
    void Save(OutputBuffer& out) override;
    // Indirect objects cannot be cloned: throws CCore_Exception code 1.
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

private:
    PDFObjectReference reference_;
    std::shared_ptr<PDFObject> object_;
};

}  // namespace Core
