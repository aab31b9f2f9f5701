#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/syntax/objects/pdf_object.h"
#include "engine/syntax/objects/saved_position.h"

namespace Core {

// The string kinds: bytes, written in parentheses (literal) or angle brackets (hex).
class PDFObjectString : public PDFObject {
public:
    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Literal || object.GetType() == EPOT_HexString;
    }

    const std::string& GetValue() const noexcept { return bytes_; }
    std::vector<uint8_t> GetBytes() const { return {bytes_.begin(), bytes_.end()}; }
    // Empty when data is null or length is 0.
    void SetValue(const void* data, size_t length);

    // The bytes as a PDF text string: UTF-16BE after FE FF, else PDFDocEncoding.
    std::u16string GetText() const;
    // FE FF and the text as UTF-16BE; empty text gives an empty string.
    void SetText(std::u16string_view text);

    // Other must carry the same kind code; a literal and a hex string are not comparable.
    bool IsEqual(const PDFObject* other) const override;

protected:
    PDFObjectString(PDFObjectType type, std::string bytes)
        : PDFObject(type), bytes_(std::move(bytes)) {}
    PDFObjectString(const PDFObjectString&) = default;

    std::string bytes_;
};

class PDFObjectLiteral final : public PDFObjectString {
public:
    explicit PDFObjectLiteral(const char* text);
    explicit PDFObjectLiteral(std::string bytes)
        : PDFObjectString(EPOT_Literal, std::move(bytes)) {}
    explicit PDFObjectLiteral(const std::vector<uint8_t>& bytes);
    // The bytes of another string object; empty when it is null.
    explicit PDFObjectLiteral(const PDFObjectString* other);
    // A text string (see SetText).
    explicit PDFObjectLiteral(std::u16string_view text);

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Literal;
    }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
};

class PDFObjectHexString : public PDFObjectString {
public:
    // Empty when data is null or length is 0.
    PDFObjectHexString(const void* data, size_t length);
    explicit PDFObjectHexString(std::string bytes)
        : PDFObjectString(EPOT_HexString, std::move(bytes)) {}
    explicit PDFObjectHexString(const std::vector<uint8_t>& bytes);

    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_HexString;
    }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;

protected:
    PDFObjectHexString(const PDFObjectHexString&) = default;
};

// The placeholder of a signature's /Contents: after a save its cell holds the offset of "<".
class PDFObjectHexSignature final : public PDFObjectHexString, public SavedPosition {
public:
    explicit PDFObjectHexSignature(std::string bytes);

    static bool ClassOf(const PDFObject& object);

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;

private:
    PDFObjectHexSignature(const PDFObjectHexSignature&) = default;
};

}  // namespace Core
