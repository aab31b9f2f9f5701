#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/colour/color_space.h"

namespace Core {

// An Indexed colour space: [/Indexed base hival lookup]. A colour is an index into the lookup
// table of base-space colours, (hival + 1) entries of the base's component count bytes each.
class ColorSpaceIndexed final : public ColorSpace {
public:
    // Empty until loaded.
    ColorSpaceIndexed() = default;
    // A space made in memory (a decoded image's palette); the table is used as it is, an
    // entry beyond its end reads as zero bytes.
    ColorSpaceIndexed(std::shared_ptr<ColorSpace> base, int32_t highestIndex,
                      std::vector<uint8_t> lookupTable);

    // The base through the context, hival and the table (a string's bytes or a stream's decoded
    // data). Throws std::runtime_error "Bad object type" for no array or a hival that is no
    // number, CObjects_Exception code 18 without a base space that colours can be looked up in
    // or for a hival below 0, std::out_of_range for a short array or an empty table string. A
    // table shorter than hival + 1 entries is filled up with zero bytes.
    void DoLoad(PDFObject* object, ResourceContext* context) override;
    // The kept reference; otherwise [/Indexed base hival <table>] as a new indirect object.
    std::unique_ptr<PDFObject> DoSave(ResourceContext* context) override;
    // Drops the transforms and the table; the base and hival stay.
    void DoUnload() override;

    int32_t GetSpaceKind() const override { return kIndexed; }
    std::shared_ptr<IccProfile> GetProfile() const override { return nullptr; }
    int32_t GetComponentCount() const override { return 1; }
    float GetMinimum(int32_t component) const override;
    float GetMaximum(int32_t component) const override;
    std::vector<float> GetDefaultColor() const override { return {0.0f}; }

    // The index as a byte, held inside 0 to 255.
    void EncodeComponents(const std::vector<float>& components, uint8_t* bytes) const override;
    std::vector<float> DecodeComponents(const uint8_t* bytes) const override;

    // The looked-up base colour through the base. Indexes outside 0 to hival are held inside.
    uint32_t ToRGB(const std::vector<float>& components, int32_t intent) override;
    std::vector<float> FromRGB(uint32_t packed, int32_t intent) override;
    // Expands the index bytes into the base's bytes and converts them through the base.
    void ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent, uint8_t* output) override;
    void FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                       uint8_t* output) override;

    const std::shared_ptr<ColorSpace>& GetBase() const noexcept { return base_; }
    // hival: the palette size minus 1.
    int32_t GetHighestIndex() const noexcept { return hival_; }
    // (hival + 1) entries of the base's component count bytes.
    const std::vector<uint8_t>& GetLookupTable() const noexcept { return lookup_; }

    // The base-space bytes of an index (held inside 0 to hival); zero bytes where the table
    // has none. `bytes` holds the base's component count.
    void LookUpBytes(int64_t index, uint8_t* bytes) const;
    // The base components of an index, the same way; empty without a base.
    std::vector<float> LookUp(int64_t index) const;

private:
    std::shared_ptr<ColorSpace> base_;
    int32_t hival_ = -1;
    std::vector<uint8_t> lookup_;
};

}  // namespace Core
