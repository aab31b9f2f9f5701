/*
 * Loads the parameters of the CalGray, CalRGB and Lab spaces, builds an ICC profile from them and
 * writes them back as an array of family name and dictionary. Loading reads the entries over the
 * current member values and makes the profile last, because it depends on them; the base class
 * then builds its transforms from that profile. CalGray and CalRGB use the base conversions
 * unchanged. Lab overrides them, because its encoded a and b bytes are places in a range while the
 * colour engine expects a fixed offset, and it translates between the two with tables that must be
 * rebuilt whenever range_ changes.
 */
#include "engine/render/colour/color_space_cie.h"

#include <algorithm>
#include <cmath>

#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/profile_builders.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

// The parameter dictionary: the second element of the space's array.
const PDFObjectDictionary& ParameterDictionary(PDFObject* object, PDFObjectResolver& file) {
    // Require and Get throw on a wrong type or a short array, so the loaders fail here before they
    // change a member. The result is a reference into the loaded objects, usable only while they
    // live.
    const PDFObjectArray* array = object->Require<PDFObjectArray>(file);
    return *array->Get(1)->Require<PDFObjectDictionary>(file);
}

// The point is replaced as a whole or left as it was, so a bad entry never mixes new coordinates
// with old ones.
void ReadPoint(const PDFObjectDictionary& dictionary, const char* key, PDFObjectResolver& file,
               CieXyz& point) {
    if (auto numbers = PdfValues::Numbers(dictionary.GetObject(key), file, 3))
        point = {(*numbers)[0], (*numbers)[1], (*numbers)[2]};
}

template <size_t N>
void ReadNumbers(const PDFObjectDictionary& dictionary, const char* key, PDFObjectResolver& file,
                 std::array<float, N>& values) {
    // N is passed as the wanted count, and the copy relies on the answer being no longer than
    // that, since it runs to the end of numbers.
    if (auto numbers = PdfValues::Numbers(dictionary.GetObject(key), file, N))
        std::copy(numbers->begin(), numbers->end(), values.begin());
}

std::unique_ptr<PDFObjectArray> Reals(std::initializer_list<float> values) {
    auto array = std::make_unique<PDFObjectArray>();
    for (float value : values)
        array->Add(std::make_unique<PDFObjectReal>(value));
    return array;
}

std::unique_ptr<PDFObjectArray> PointArray(const CieXyz& point) {
    return Reals({point.X, point.Y, point.Z});
}

// An exact comparison: a tiny but nonzero black point counts as set and is saved.
bool IsZero(const CieXyz& point) {
    return point.X == 0.0f && point.Y == 0.0f && point.Z == 0.0f;
}

// [/Family dictionary]
std::unique_ptr<PDFObject> FamilyArray(const char* family,
                                       std::unique_ptr<PDFObjectDictionary> dictionary) {
    auto array = std::make_unique<PDFObjectArray>();
    // The order matters: ParameterDictionary looks for the dictionary at index 1.
    array->Add(std::make_unique<PDFObjectName>(family));
    array->Add(std::move(dictionary));
    return array;
}

uint8_t ClampByte(float value) {
    // Written as a negated test so that NaN also gives 0. With both limits handled, lround sees
    // only values between 0 and 255. It rounds halves up here, so 127.5 gives 128, where
    // EncodeUnit would give 127.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint8_t>(std::lround(value));
}

}  // namespace

// CalGray

ColorSpaceCieGray::ColorSpaceCieGray() : profile_(MakeGrayProfile(white_, black_, gamma_)) {}

void ColorSpaceCieGray::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    const PDFObjectDictionary& dictionary = ParameterDictionary(object, file);
    if (auto gamma = PdfValues::Number(dictionary.GetObject("Gamma"), file))
        gamma_ = *gamma;
    ReadPoint(dictionary, "WhitePoint", file, white_);
    ReadPoint(dictionary, "BlackPoint", file, black_);
    // When HasChromaticity turns the white point down, a default-constructed profile is stored, so
    // profile_ still points to an object.
    profile_ = HasChromaticity(white_) ? MakeGrayProfile(white_, black_, gamma_)
                                       : std::make_shared<IccProfile>();
}

std::unique_ptr<PDFObject> ColorSpaceCieGray::DoSave(ResourceContext* context) {
    if (auto reference = KeptReference())
        return reference;
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject("Gamma", std::make_unique<PDFObjectReal>(gamma_));
    dictionary->SetObject("WhitePoint", PointArray(white_));
    dictionary->SetObject("BlackPoint", PointArray(black_));
    return SaveAsNewObject(FamilyArray("CalGray", std::move(dictionary)), context);
}

// CalRGB

ColorSpaceCieRgb::ColorSpaceCieRgb()
    : profile_(MakeRgbProfile(white_, black_, gamma_[0], gamma_[1], gamma_[2], matrix_)) {}

void ColorSpaceCieRgb::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    const PDFObjectDictionary& dictionary = ParameterDictionary(object, file);
    ReadNumbers(dictionary, "Gamma", file, gamma_);
    ReadPoint(dictionary, "WhitePoint", file, white_);
    ReadPoint(dictionary, "BlackPoint", file, black_);
    ReadNumbers(dictionary, "Matrix", file, matrix_);
    // Comes after the four reads, since the profile is computed from their results and does not
    // follow later changes to the members.
    profile_ = MakeRgbProfile(white_, black_, gamma_[0], gamma_[1], gamma_[2], matrix_);
}

std::unique_ptr<PDFObject> ColorSpaceCieRgb::DoSave(ResourceContext* context) {
    if (auto reference = KeptReference())
        return reference;
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject("Gamma", Reals({gamma_[0], gamma_[1], gamma_[2]}));
    dictionary->SetObject("WhitePoint", PointArray(white_));
    dictionary->SetObject("BlackPoint", PointArray(black_));
    auto matrix = std::make_unique<PDFObjectArray>();
    // Written in storage order, the order in which ReadNumbers fills matrix_, so a saved matrix
    // loads back into the same places.
    for (float value : matrix_)
        matrix->Add(std::make_unique<PDFObjectReal>(value));
    dictionary->SetObject("Matrix", std::move(matrix));
    return SaveAsNewObject(FamilyArray("CalRGB", std::move(dictionary)), context);
}

// Lab

ColorSpaceCieLab::ColorSpaceCieLab() : profile_(MakeLabProfile(white_, black_)) {
    // The tables need only range_, which its member initializer has already set. In the header
    // profile_ must stay declared after white_ and black_, because the constructor's initializer
    // list builds it from them.
    BuildTables();
}

void ColorSpaceCieLab::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    const PDFObjectDictionary& dictionary = ParameterDictionary(object, file);
    ReadNumbers(dictionary, "Range", file, range_);
    ReadPoint(dictionary, "WhitePoint", file, white_);
    ReadPoint(dictionary, "BlackPoint", file, black_);
    // The tables hold values computed from range_, so they must be rebuilt after "Range" is read;
    // otherwise pixels would be translated with the old bounds.
    BuildTables();
    profile_ = MakeLabProfile(white_, black_);
}

std::unique_ptr<PDFObject> ColorSpaceCieLab::DoSave(ResourceContext* context) {
    if (auto reference = KeptReference())
        return reference;
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    // Range is left out when it equals the defaults, and a zero black point likewise below. A
    // newly made space that loads the dictionary gets the same values from its member
    // initializers.
    if (range_ != std::array<float, 4>{-100.0f, 100.0f, -100.0f, 100.0f})
        dictionary->SetObject("Range", Reals({range_[0], range_[1], range_[2], range_[3]}));
    dictionary->SetObject("WhitePoint", PointArray(white_));
    if (!IsZero(black_))
        dictionary->SetObject("BlackPoint", PointArray(black_));
    return SaveAsNewObject(FamilyArray("Lab", std::move(dictionary)), context);
}

float ColorSpaceCieLab::GetMinimum(int32_t component) const {
    if (component == 1 || component == 2)
        return range_[static_cast<size_t>(component - 1) * 2];
    return 0.0f;
}

float ColorSpaceCieLab::GetMaximum(int32_t component) const {
    if (component == 1 || component == 2)
        return range_[static_cast<size_t>(component - 1) * 2 + 1];
    return 100.0f;
}

std::vector<float> ColorSpaceCieLab::GetDefaultColor() const {
    std::vector<float> color{0.0f, 0.0f, 0.0f};
    // Zero is pulled to the nearest bound when the range leaves it out: 10 to 100 gives 10, and
    // -50 to -5 gives -5.
    for (int32_t i : {1, 2})
        color[static_cast<size_t>(i)] = std::max(GetMinimum(i), std::min(0.0f, GetMaximum(i)));
    return color;
}

// Stores a and b as fractions of their ranges: with -100 to 100, an a of 0 is 0.5 and becomes byte
// 127. When the two bounds are equal the quotient is not finite, and EncodeUnit turns it into 0.
void ColorSpaceCieLab::EncodeComponents(const std::vector<float>& components,
                                        uint8_t* bytes) const {
    bytes[0] = EncodeUnit(ComponentAt(components, 0) / 100.0f);
    for (int32_t i : {1, 2}) {
        const float minimum = GetMinimum(i);
        const float maximum = GetMaximum(i);
        bytes[i] = EncodeUnit((ComponentAt(components, i) - minimum) / (maximum - minimum));
    }
}

// Byte 0 gives the minimum and byte 255 the maximum. Truncation in the encoder costs up to one
// step: an a of 0 stored as 127 comes back as about -0.39 for the range -100 to 100.
std::vector<float> ColorSpaceCieLab::DecodeComponents(const uint8_t* bytes) const {
    std::vector<float> components(3);
    components[0] = static_cast<float>(bytes[0]) / 255.0f * 100.0f;
    for (int32_t i : {1, 2}) {
        const float minimum = GetMinimum(i);
        const float maximum = GetMaximum(i);
        components[static_cast<size_t>(i)] =
            (maximum - minimum) * static_cast<float>(bytes[i]) / 255.0f + minimum;
    }
    return components;
}

// The colour engine reads 8-bit Lab as L = byte / 255 × 100 (the encoded L already) and
// a = byte - 128; the encoded a and b are places in their ranges instead.
void ColorSpaceCieLab::BuildTables() {
    for (size_t channel = 0; channel < 2; ++channel) {
        const float minimum = range_[channel * 2];
        const float maximum = range_[channel * 2 + 1];
        for (int byte = 0; byte < 256; ++byte) {
            // The same formula as in DecodeComponents; the two must agree, or single colours and
            // pixels would read a byte differently. For -100 to 100, byte 0 is -100 and maps to
            // engine byte 28, and byte 255 is 100 and maps to 228.
            const float value = (maximum - minimum) * static_cast<float>(byte) / 255.0f + minimum;
            toEngine_[channel][static_cast<size_t>(byte)] = ClampByte(value + 128.0f);
            // The inverse step: for -100 to 100, engine byte 128 is 0, halfway, and gives 128
            // after rounding. Engine bytes outside the range are clamped, so 10 gives 0 and 250
            // gives 255. An empty or reversed range gives 0 and avoids the division.
            const float place = maximum > minimum ? (static_cast<float>(byte) - 128.0f - minimum) /
                                                        (maximum - minimum) * 255.0f
                                                  : 0.0f;
            fromEngine_[channel][static_cast<size_t>(byte)] = ClampByte(place);
        }
    }
}

void ColorSpaceCieLab::ToEngine(const uint8_t* input, int32_t count, uint8_t* output) const {
    for (int32_t i = 0; i < count; ++i, input += 3, output += 3) {
        output[0] = input[0];
        output[1] = toEngine_[0][input[1]];
        output[2] = toEngine_[1][input[2]];
    }
}

// Each byte is read before the same position is written, so input and output may be the same
// buffer, as FromRGBPixels needs.
void ColorSpaceCieLab::FromEngine(const uint8_t* input, int32_t count, uint8_t* output) const {
    for (int32_t i = 0; i < count; ++i, input += 3, output += 3) {
        output[0] = input[0];
        output[1] = fromEngine_[0][input[1]];
        output[2] = fromEngine_[1][input[2]];
    }
}

// Goes through this class's ToRGBPixels so that the a and b bytes pass the tables; the base
// version would hand the encoded bytes straight to the transform.
uint32_t ColorSpaceCieLab::ToRGB(const std::vector<float>& components, int32_t intent) {
    uint8_t encoded[3];
    EncodeComponents(components, encoded);
    uint8_t rgb[3];
    ToRGBPixels(encoded, 1, intent, rgb);
    return 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

std::vector<float> ColorSpaceCieLab::FromRGB(uint32_t packed, int32_t intent) {
    const uint8_t rgb[3] = {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                            static_cast<uint8_t>(packed)};
    uint8_t encoded[3];
    FromRGBPixels(rgb, 1, intent, encoded);
    return DecodeComponents(encoded);
}

void ColorSpaceCieLab::ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                                   uint8_t* output) {
    if (input == nullptr || output == nullptr || count <= 0) {
        // Passes null as the input, so the transform gets no untranslated bytes and decides itself
        // what such a call does.
        ColorSpace::ToRGBPixels(nullptr, count, intent, output);
        return;
    }
    // In slices, so that a large image needs no second buffer of its size.
    constexpr int32_t kSlice = 4096;
    uint8_t engine[kSlice * 3];
    // Fetched once before the loop, so the slices of one call share a transform even if another
    // thread asks for a different intent meanwhile.
    const std::shared_ptr<const IccTransform> transform = ToRGBTransformFor(intent);
    for (int32_t done = 0; done < count; done += kSlice) {
        // The last slice takes what is left: 10000 pixels go as 4096, 4096 and 1808.
        const int32_t n = std::min(kSlice, count - done);
        // The offset is widened to size_t before the multiplication, so three times the pixel
        // index cannot overflow int32_t.
        ToEngine(input + static_cast<size_t>(done) * 3, n, engine);
        transform->Transform(engine, output + static_cast<size_t>(done) * 3, n);
    }
}

void ColorSpaceCieLab::FromRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                                     uint8_t* output) {
    if (input == nullptr || output == nullptr || count <= 0) {
        ColorSpace::FromRGBPixels(nullptr, count, intent, output);
        return;
    }
    FromRGBTransformFor(intent)->Transform(input, output, count);
    // The transform has left engine Lab bytes in output, three per pixel like the encoded form, so
    // they are translated in place without a slice buffer. This must follow the transform, whose
    // result it reads.
    FromEngine(output, count, output);
}

}  // namespace Core
