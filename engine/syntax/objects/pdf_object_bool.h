/*
 * Holds one PDF boolean, set by the constructor and read through GetValue; there is no setter, so
 * changing a stored flag means putting a new object in its place.
 */
#pragma once

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

class PDFObjectBool final : public PDFObject {
public:
    explicit PDFObjectBool(bool value) noexcept : PDFObject(EPOT_Bool), value_(value) {}

    static bool ClassOf(const PDFObject& object) noexcept { return object.GetType() == EPOT_Bool; }

    bool GetValue() const noexcept { return value_; }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

private:
    bool value_;
};

}  // namespace Core
