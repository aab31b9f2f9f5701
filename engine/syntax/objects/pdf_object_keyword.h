#pragma once

#include <cstdint>

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

// A file keyword met between objects, by the tokenizer's keyword code: "endobj" 1,
// "endstream" 2, "obj" 3, "startxref" 4, "stream" 5, "trailer" 6, "xref" 7.
class PDFObjectKeyword final : public PDFObject {
public:
    explicit PDFObjectKeyword(int32_t code) noexcept : PDFObject(EPOT_Keyword), code_(code) {}

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Keyword;
    }

    int32_t GetCode() const noexcept { return code_; }

    // Keywords are never written: throws CCore_Exception code 1.
    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

private:
    int32_t code_;
};

}  // namespace Core
