/*
 * Holds a colour's components inside the ranges of its space, converts them to and from packed RGB
 * and PDF arrays, and writes the content-stream operators that select the colour. Nearly
 * everything goes through the component space, which decides how many components there are and
 * what bounds they have. Constructors that are given values and SetRGB share one path, which fills
 * in the minimums and then stores each value through SetComponent. The space and pattern must be
 * in place before that path runs, because the component count is derived from them.
 */
#include "engine/render/colour/color.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/base/runtime/output_buffer.h"
#include "engine/render/colour/color_space.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_pattern.h"
#include "engine/render/colour/pattern.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_name_table.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

void WriteName(OutputBuffer& out, const std::string& name) {
    PDFObjectName(name).Save(out);
}

void WriteKeyword(OutputBuffer& out, const char* lower, bool fill) {
    // Upper case is reached by shifting within ASCII, so the keyword may hold only the letters a
    // to z: "rg" becomes "RG" for stroking.
    for (const char* c = lower; *c != '\0'; ++c)
        out.PutChar(static_cast<uint8_t>(fill ? *c : *c - 'a' + 'A'));
}

// The device forms: the first `count` components, each followed by a space, then the
// operator and a line feed.
void WriteDevice(OutputBuffer& out, const std::vector<float>& components, size_t count,
                 const char* keyword, bool fill) {
    for (size_t i = 0; i < count; ++i) {
        out.WriteReal(components.at(i));
        out.PutChar(' ');
    }
    WriteKeyword(out, keyword, fill);
    out.PutChar('\n');
}

}  // namespace

Color::Color(std::shared_ptr<ColorSpace> space) : space_(std::move(space)) {
    if (space_ != nullptr)
        components_ = space_->GetDefaultColor();
}

Color::Color(std::shared_ptr<ColorSpace> space, const std::vector<float>& components)
    : space_(std::move(space)) {
    AssignComponents(components);
}

Color::Color(std::shared_ptr<ColorSpace> space, std::shared_ptr<Pattern> pattern,
             const std::vector<float>& components)
    : space_(std::move(space)), pattern_(std::move(pattern)) {
    // The pattern is already set by the initializer list, and it has to be: an uncoloured pattern
    // over a DeviceRGB base has three components, a count that GetComponentCount can only give
    // once it sees the pattern.
    AssignComponents(components);
}

Color::Color(std::shared_ptr<ColorSpace> space, uint32_t packed) : space_(std::move(space)) {
    AssignComponents(space_ != nullptr ? space_->FromRGB(packed, 0) : std::vector<float>{});
}

void Color::AssignComponents(const std::vector<float>& components) {
    const int32_t count = GetComponentCount();
    // Sized before any value is stored, since SetComponent ignores an index beyond the vector.
    // With three components ranging from 0 to 1, the values 0.5 and 2 end up as 0.5, 1, 0.
    components_.assign(static_cast<size_t>(count), 0.0f);
    // Zero is not the lowest value in every space; the a and b components of Lab usually reach
    // below it.
    for (int32_t i = 0; i < count; ++i)
        components_[static_cast<size_t>(i)] = GetMinimum(i);
    for (size_t i = 0; i < components.size() && i < components_.size(); ++i)
        SetComponent(static_cast<int32_t>(i), components[i]);
}

std::shared_ptr<Color> Color::MakeGray(float gray) {
    return std::make_shared<Color>(ColorSpaceDeviceGray::GetShared(), std::vector<float>{gray});
}

std::shared_ptr<Color> Color::MakeRgb(float red, float green, float blue) {
    return std::make_shared<Color>(ColorSpaceDeviceRgb::GetShared(),
                                   std::vector<float>{red, green, blue});
}

std::shared_ptr<Color> Color::MakeCmyk(float cyan, float magenta, float yellow, float black) {
    return std::make_shared<Color>(ColorSpaceDeviceCmyk::GetShared(),
                                   std::vector<float>{cyan, magenta, yellow, black});
}

std::shared_ptr<Color> Color::FromPDFArray(PDFObject* object, PDFObjectResolver& file) {
    const PDFObjectArray* array = object == nullptr ? nullptr : object->AsArray(file);
    if (array == nullptr)
        return nullptr;
    std::shared_ptr<ColorSpace> space;
    // Only the element count selects the space. An empty array, which PDF uses for "no colour" in
    // annotations, falls to the default and gives null.
    switch (array->GetCount()) {
        case 1:
            space = ColorSpaceDeviceGray::GetShared();
            break;
        case 3:
            space = ColorSpaceDeviceRgb::GetShared();
            break;
        case 4:
            space = ColorSpaceDeviceCmyk::GetShared();
            break;
        default:
            return nullptr;
    }
    std::optional<std::vector<float>> components = PdfValues::Numbers(array, file);
    if (!components)
        return nullptr;
    return std::make_shared<Color>(std::move(space), *components);
}

std::shared_ptr<Color> Color::GetBaseColor() const {
    std::shared_ptr<ColorSpace> space = GetComponentSpace();
    if (space == nullptr)
        return nullptr;
    // No pattern is passed on, so an uncoloured pattern's colour turns into a plain colour of the
    // base space.
    return std::make_shared<Color>(std::move(space), components_);
}

bool Color::IsPattern() const {
    return space_ != nullptr && space_->GetSpaceKind() == ColorSpace::kPattern;
}

bool Color::IsUncoloredPattern() const {
    return pattern_ != nullptr && pattern_->GetPatternType() == Pattern::kTiling &&
           pattern_->GetPaintType() != Pattern::kColored;
}

std::shared_ptr<ColorSpace> Color::GetComponentSpace() const {
    // The kind test guards the cast below and also rules out a null space. The answer may still be
    // null when the Pattern space has no base.
    if (IsPattern() && IsUncoloredPattern())
        return static_cast<const ColorSpacePattern&>(*space_).GetBase();
    return space_;
}

int32_t Color::GetComponentCount() const {
    const std::shared_ptr<ColorSpace> space = GetComponentSpace();
    // A negative count is raised to 0, because AssignComponents converts the result to an unsigned
    // size.
    return space != nullptr ? std::max(space->GetComponentCount(), 0) : 0;
}

float Color::GetMinimum(int32_t i) const {
    if (i < 0 || i >= GetComponentCount())
        return 0.0f;
    return GetComponentSpace()->GetMinimum(i);
}

float Color::GetMaximum(int32_t i) const {
    if (i < 0 || i >= GetComponentCount())
        return 1.0f;
    return GetComponentSpace()->GetMaximum(i);
}

float Color::GetComponent(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= components_.size() || i >= GetComponentCount())
        return 0.0f;
    return components_[static_cast<size_t>(i)];
}

void Color::SetComponent(int32_t i, float value) {
    if (i < 0 || static_cast<size_t>(i) >= components_.size() || i >= GetComponentCount())
        return;
    const float minimum = GetMinimum(i);
    const float maximum = GetMaximum(i);
    // NaN needs its own test: both comparisons with it are false, so it would otherwise be stored
    // unchanged.
    if (std::isnan(value) || value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    components_[static_cast<size_t>(i)] = value;
}

void Color::SetRGB(uint32_t packed, int32_t intent) {
    AssignComponents(space_ != nullptr ? space_->FromRGB(packed, intent) : std::vector<float>{});
}

uint32_t Color::ToRGB(int32_t intent) const {
    return space_ != nullptr ? space_->ToRGB(components_, intent) : 0;
}

std::unique_ptr<PDFObjectArray> Color::ToPDFArray() const {
    auto array = std::make_unique<PDFObjectArray>();
    const int32_t count = space_ != nullptr ? space_->GetComponentCount() : 0;
    // GetComponent answers 0 where no component is stored, so the array always has as many entries
    // as the space reports.
    for (int32_t i = 0; i < count; ++i)
        array->Add(std::make_unique<PDFObjectReal>(GetComponent(i)));
    return array;
}

void Color::WriteOperators(OutputBuffer& out, bool fill, ResourceNameTable& names) const {
    if (space_ == nullptr)
        return;
    const auto writeSpace = [&](const std::shared_ptr<ColorSpace>& space) {
        WriteName(out, names.AddResource(space));
        out.PutChar(' ');
        WriteKeyword(out, "cs", fill);
        out.PutChar('\n');
    };
    const auto writeComponents = [&] {
        for (int32_t i = 0; i < GetComponentCount(); ++i) {
            out.WriteReal(GetComponent(i));
            out.PutChar(' ');
        }
    };
    switch (space_->GetSpaceKind()) {
        // A device operator selects the space and sets the components in one step, so no resource
        // name is needed for these three.
        case ColorSpace::kDeviceGray:
            WriteDevice(out, components_, 1, "g", fill);
            return;
        case ColorSpace::kDeviceRgb:
            WriteDevice(out, components_, 3, "rg", fill);
            return;
        case ColorSpace::kDeviceCmyk:
            WriteDevice(out, components_, 4, "k", fill);
            return;
        // These spaces accept the older sc operator; the ones under default need scn.
        case ColorSpace::kCalGray:
        case ColorSpace::kCalRgb:
        case ColorSpace::kLab:
        case ColorSpace::kIndexed:
            writeSpace(space_);
            writeComponents();
            WriteKeyword(out, "sc", fill);
            out.PutChar('\n');
            return;
        case ColorSpace::kPattern:
            break;
        default:  // ICCBased, Separation, DeviceN.
            writeSpace(space_);
            writeComponents();
            WriteKeyword(out, "scn", fill);
            out.PutChar('\n');
            return;
    }
    // Here the Pattern space must be a named resource, because the bare name /Pattern carries no
    // base. Over a DeviceRGB base the output is the space's name and cs, then on the next line
    // three numbers, the pattern's name and scn.
    if (IsUncoloredPattern() && GetComponentSpace() != nullptr) {
        writeSpace(space_);
        writeComponents();
    } else {
        // Coloured and shading patterns (and an uncoloured one without a base, which has no
        // components to give) name the Pattern space itself.
        out.WriteString("/Pattern ");
        WriteKeyword(out, "cs", fill);
    }
    if (pattern_ != nullptr) {
        // After "/Pattern cs" no space is written first. The name begins with a slash, which is a
        // delimiter and so ends the keyword before it.
        WriteName(out, names.AddResource(pattern_));
        out.PutChar(' ');
        WriteKeyword(out, "scn", fill);
    }
    out.PutChar('\n');
}

bool Color::operator==(const Color& other) const {
    // Spaces are compared by address, so two separately built spaces with equal settings make
    // unequal colours. Colours from MakeGray, MakeRgb and MakeCmyk can be equal because each kind
    // uses one shared space.
    if (space_ != other.space_)
        return false;
    if (IsPattern()) {
        if (pattern_ != other.pattern_)
            return false;
        // For a coloured or shading pattern the same space and pattern settle it; stored
        // components are not looked at.
        if (!IsUncoloredPattern())
            return true;
        const std::shared_ptr<Color> base = GetBaseColor();
        const std::shared_ptr<Color> otherBase = other.GetBaseColor();
        if (base == nullptr || otherBase == nullptr)
            return base == otherBase;
        // The base colours carry no pattern, so this comparison goes no deeper than one more
        // level.
        return *base == *otherBase;
    }
    const int32_t count = GetComponentCount();
    for (int32_t i = 0; i < count; ++i)
        if (GetComponent(i) != other.GetComponent(i))
            return false;
    return true;
}

}  // namespace Core
