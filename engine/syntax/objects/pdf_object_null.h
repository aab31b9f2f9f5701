#pragma once

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

class PDFObjectNull final : public PDFObject {
public:
    PDFObjectNull() noexcept : PDFObject(EPOT_Null) {}

    static bool ClassOf(const PDFObject& object) noexcept { return object.GetType() == EPOT_Null; }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    // Equal to any null object; any other kind is simply not equal.
    bool IsEqual(const PDFObject* other) const override;
};

}  // namespace Core
