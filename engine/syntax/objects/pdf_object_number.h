/*
 * Gives integers and reals one numeric interface, so code can ask for an integer or a real without
 * knowing which kind was stored. The kind is fixed at construction and tells which class a
 * static_cast may target.
 */
#pragma once

#include <cstdint>

#include "engine/syntax/objects/pdf_object.h"

namespace Core {

// Integers and reals, read through either form.
class PDFObjectNumber : public PDFObject {
public:
    // True for both kinds, so an object that passes may be cast to PDFObjectNumber, but not yet to
    // either final class.
    static bool ClassOf(const PDFObject& object) noexcept {
        return object.GetType() == EPOT_Int || object.GetType() == EPOT_Real;
    }

    virtual int64_t GetInteger() const noexcept = 0;
    virtual double GetReal() const noexcept = 0;

protected:
    using PDFObject::PDFObject;
    PDFObjectNumber(const PDFObjectNumber&) = default;
};

class PDFObjectInt final : public PDFObjectNumber {
public:
    explicit PDFObjectInt(int64_t value) noexcept : PDFObjectNumber(EPOT_Int), value_(value) {}

    static bool ClassOf(const PDFObject& object) noexcept { return object.GetType() == EPOT_Int; }

    int64_t GetInteger() const noexcept override { return value_; }
    // Exact up to 2^53 in magnitude; beyond that the double rounds, so 9007199254740993 reads as
    // 9007199254740992.
    double GetReal() const noexcept override { return static_cast<double>(value_); }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

private:
    int64_t value_;
};

// Reals are single precision and never hold more.
class PDFObjectReal final : public PDFObjectNumber {
public:
    explicit PDFObjectReal(float value) noexcept : PDFObjectNumber(EPOT_Real), value_(value) {}
    // Rounds to float precision: 16777217 is stored as 16777216. With two overloads a plain int or
    // double argument is ambiguous, so callers must pass a float or an int64_t.
    explicit PDFObjectReal(int64_t value) noexcept
        : PDFObjectNumber(EPOT_Real), value_(static_cast<float>(value)) {}

    static bool ClassOf(const PDFObject& object) noexcept { return object.GetType() == EPOT_Real; }

    float GetValue() const noexcept { return value_; }
    // Truncates toward zero; NaN gives 0 and values beyond the 64-bit range saturate.
    int64_t GetInteger() const noexcept override;
    double GetReal() const noexcept override { return value_; }

    void Save(OutputBuffer& out) override;
    std::unique_ptr<PDFObject> Clone() const override;
    bool IsEqual(const PDFObject* other) const override;

private:
    float value_;
};

}  // namespace Core
