/*
 * Holds a name object whose raw bytes are set at construction and then only read, by GetValue,
 * Save, Clone and IsEqual.
 */
#pragma once

#include <string>

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

// A name: its bytes without the leading slash and without escapes.
class PDFObjectName final : public PDFObject {
public:
    // A null pointer gives the empty name. Bytes after the first NUL are lost here, so such names
    // need the string constructor.
    explicit PDFObjectName(const char* name) : PDFObject(EPOT_Name), value_(name ? name : "") {}
    explicit PDFObjectName(std::string name) : PDFObject(EPOT_Name), value_(std::move(name)) {}

    static bool ClassOf(const PDFObject& object) noexcept { return object.GetType() == EPOT_Name; }

    const std::string& GetValue() const noexcept { return value_; }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

private:
    std::string value_;
};

}  // namespace Core
