#include "engine/syntax/objects/pdf_object_string.h"

#include "engine/base/runtime/core_exception.h"
#include "engine/base/runtime/output_buffer.h"
#include "engine/syntax/objects/pdf_object_equal_guard.h"
#include "engine/syntax/objects/pdf_syntax_writer.h"
#include "engine/syntax/objects/pdf_text_string.h"

namespace Core {

namespace {

std::string BytesOf(const void* data, size_t length) {
    if (data == nullptr || length == 0) {
        return {};
    }
    return std::string(static_cast<const char*>(data), length);
}

}  // namespace

void PDFObjectString::SetValue(const void* data, size_t length) {
    bytes_ = BytesOf(data, length);
}

std::u16string PDFObjectString::GetText() const {
    return DecodeTextString(bytes_);
}

void PDFObjectString::SetText(std::u16string_view text) {
    bytes_ = EncodeTextString(text);
}

bool PDFObjectString::IsEqual(const PDFObject* other) const {
    PDF_OBJECT_EQUAL_GUARD(other, GetType(), "Object type isn't Literal");
    return static_cast<const PDFObjectString*>(other)->bytes_ == bytes_;
}

PDFObjectLiteral::PDFObjectLiteral(const char* text)
    : PDFObjectString(EPOT_Literal, text ? std::string(text) : std::string()) {}

PDFObjectLiteral::PDFObjectLiteral(const std::vector<uint8_t>& bytes)
    : PDFObjectString(EPOT_Literal, std::string(bytes.begin(), bytes.end())) {}

PDFObjectLiteral::PDFObjectLiteral(const PDFObjectString* other)
    : PDFObjectString(EPOT_Literal, other ? other->GetValue() : std::string()) {}

PDFObjectLiteral::PDFObjectLiteral(std::u16string_view text)
    : PDFObjectString(EPOT_Literal, EncodeTextString(text)) {}

void PDFObjectLiteral::Save(OutputBuffer& out) {
    WritePDFLiteral(out, bytes_);
}

std::unique_ptr<PDFObject> PDFObjectLiteral::Clone() const {
    return std::make_unique<PDFObjectLiteral>(bytes_);
}

PDFObjectHexString::PDFObjectHexString(const void* data, size_t length)
    : PDFObjectString(EPOT_HexString, BytesOf(data, length)) {}

PDFObjectHexString::PDFObjectHexString(const std::vector<uint8_t>& bytes)
    : PDFObjectString(EPOT_HexString, std::string(bytes.begin(), bytes.end())) {}

void PDFObjectHexString::Save(OutputBuffer& out) {
    WritePDFHexString(out, bytes_);
}

std::unique_ptr<PDFObject> PDFObjectHexString::Clone() const {
    return std::make_unique<PDFObjectHexString>(bytes_);
}

PDFObjectHexSignature::PDFObjectHexSignature(std::string bytes)
    : PDFObjectHexString(std::move(bytes)) {}

bool PDFObjectHexSignature::ClassOf(const PDFObject& object) {
    return dynamic_cast<const PDFObjectHexSignature*>(&object) != nullptr;
}

void PDFObjectHexSignature::Save(OutputBuffer& out) {
    RecordPosition(out.GetPosition());
    PDFObjectHexString::Save(out);
}

std::unique_ptr<PDFObject> PDFObjectHexSignature::Clone() const {
    // The clone shares the cell, so the copy the writer saves records the offset for us.
    return std::unique_ptr<PDFObject>(new PDFObjectHexSignature(*this));
}

}  // namespace Core
