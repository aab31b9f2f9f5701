#pragma once

#include <cstdint>

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

// "N G R": a reference to an indirect object of the file.
class PDFObjectReference final : public PDFObject {
public:
    // The largest object number a PDF file may use.
    static constexpr uint32_t kMaxObjectNumber = 8388607;

    PDFObjectReference(uint32_t number, uint16_t generation) noexcept
        : PDFObject(EPOT_Reference), number_(number), generation_(generation) {}

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Reference;
    }

    uint32_t GetObjectNumber() const noexcept { return number_; }
    uint16_t GetGeneration() const noexcept { return generation_; }
    // Makes the reference name another object (copying objects between files renumbers them).
    void SetTarget(uint32_t number, uint16_t generation) noexcept {
        number_ = number;
        generation_ = generation;
    }
    // Object numbers 1 to kMaxObjectNumber.
    bool IsValid() const noexcept { return number_ >= 1 && number_ <= kMaxObjectNumber; }

    // An invalid number (only met in damaged files) is written as null, which is what a reader
    // makes of a reference to a missing object, so the output stays well formed.
    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    // Same number and generation; an object of another kind is not equal.
    bool IsEqual(const PDFObject* other) const override;

private:
    uint32_t number_;
    uint16_t generation_;
};

}  // namespace Core
