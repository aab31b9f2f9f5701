/*
 * Loads a DeviceN colour space and turns its colours, single or in rows, into RGB by way of a
 * target space. DoLoad fills the names, alternate, tint function and attributes, and MapComponents
 * picks its route from them: the tint function into the alternate, direct placement in a CMYK
 * process space, or a mix made in CMYK for a process space of another kind. ToRGB and ToRGBPixels
 * both go through MapComponents, so single colours and pixels follow the same rules. Nothing is
 * converted from RGB: FromRGB gives fixed zeros and the row version leaves its output untouched.
 */
#include "engine/render/colour/color_space_device_n.h"

#include <algorithm>
#include <cstring>

#include "engine/base/runtime/core_exception.h"
#include "engine/render/colour/color_space_device.h"
#include "engine/render/colour/color_space_separation.h"
#include "engine/render/colour/function.h"
#include "engine/render/colour/pdf_values.h"
#include "engine/render/colour/resource_context.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core {
namespace {

constexpr int32_t kCmykCount = 4;

// Stops at the shorter of the two lists, so a colour with fewer or more than four components
// neither reads nor writes past an end.
void Add(std::vector<float>& cmyk, const std::vector<float>& values, float factor) {
    for (size_t i = 0; i < cmyk.size() && i < values.size(); ++i)
        cmyk[i] += values[i] * factor;
}

// With skipOthers an element that is no name is left out and the later names move up; without it
// such an element makes Require throw and the load fails.
std::vector<std::string> NamesOf(const PDFObjectArray& array, PDFObjectResolver& file,
                                 bool skipOthers) {
    std::vector<std::string> names;
    for (size_t i = 0; i < array.GetCount(); ++i) {
        const PDFObject* element = array.Get(i);
        if (skipOthers) {
            if (const PDFObjectName* name = element->AsName(file))
                names.push_back(name->GetValue());
        } else {
            names.push_back(element->Require<PDFObjectName>(file)->GetValue());
        }
    }
    return names;
}

}  // namespace

void ColorSpaceDeviceN::DoLoad(PDFObject* object, ResourceContext* context) {
    PDFObjectResolver& file = PdfValues::FileOf(context);
    PDFObjectArray* array = object->Require<PDFObjectArray>(file);
    // Cleared before anything is read, so a shorter array, or a load that throws below, does not
    // leave these parts from an earlier load behind.
    alternate_.reset();
    function_.reset();
    attributes_.reset();
    if (array->GetCount() >= 2)
        names_ = NamesOf(*array->Get(1)->Require<PDFObjectArray>(file), file, false);
    if (names_.empty() || names_.size() > kMaxColorants)
        CORE_THROW(CObjects_Exception, 18, "DeviceN colour space with an unusable colorant list");
    if (array->GetCount() >= 3 && context != nullptr)
        alternate_ = context->GetColorSpace(array->Get(2));
    if (array->GetCount() >= 4)
        function_ = Function::Create(array->Get(3), file);
    // The attributes are optional. attributes_ then stays null, which HasProcessSpace takes as no
    // process space.
    if (array->GetCount() < 5)
        return;
    const PDFObjectDictionary* dictionary = array->Get(4)->As<PDFObjectDictionary>(file);
    if (dictionary == nullptr)
        return;
    // Filled as a local object and stored in attributes_ only at the end, so the member is either
    // null or completely read, even if something in between throws.
    auto attributes = std::make_shared<Attributes>();
    const PDFObject* subtype = dictionary->GetObject("Subtype");
    const PDFObjectName* subtypeName = subtype ? subtype->AsName(file) : nullptr;
    attributes->nChannel = subtypeName != nullptr && subtypeName->GetValue() == "NChannel";
    const PDFObject* colorants = dictionary->GetObject("Colorants");
    if (const PDFObjectDictionary* map = colorants ? colorants->AsDictionary(file) : nullptr) {
        // A colorant whose space cannot be made gets no entry, and MapToCmykProcess later passes
        // over it.
        for (const auto& [name, value] : map->GetEntries()) {
            if (context != nullptr)
                if (std::shared_ptr<ColorSpace> space = context->GetColorSpace(value.get()))
                    attributes->colorants[name] = std::move(space);
        }
    }
    const PDFObject* process = dictionary->GetObject("Process");
    if (const PDFObjectDictionary* entry = process ? process->AsDictionary(file) : nullptr) {
        // GetColorSpace takes a non-const object, while the dictionary is held const here.
        if (PDFObject* space = const_cast<PDFObject*>(entry->GetObject("ColorSpace"));
            space != nullptr && context != nullptr)
            attributes->processSpace = context->GetColorSpace(space);
        const PDFObject* components = entry->GetObject("Components");
        if (const PDFObjectArray* list = components ? components->AsArray(file) : nullptr)
            attributes->processComponents = NamesOf(*list, file, true);
    }
    dictionary->GetObject("MixingHints");  // Read by the format, used by nobody here.
    attributes_ = std::move(attributes);
}

std::unique_ptr<PDFObject> ColorSpaceDeviceN::DoSave(ResourceContext* /*context*/) {
    return KeptReference();
}

void ColorSpaceDeviceN::DoUnload() {
    ColorSpace::DoUnload();
    alternate_.reset();
    function_.reset();
    attributes_.reset();
}

std::vector<float> ColorSpaceDeviceN::GetDefaultColor() const {
    return std::vector<float>(names_.size(), 1.0f);
}

// The one switch between the two families of routes. A true result promises that attributes_ and
// its processSpace are not null, which the mapping methods rely on when they dereference them. A
// "Process" entry in a space that is not NChannel is loaded but has no effect here.
bool ColorSpaceDeviceN::HasProcessSpace() const {
    return attributes_ != nullptr && attributes_->nChannel && attributes_->processSpace != nullptr;
}

// The result refers to a member, so a later load or unload changes what the caller sees. It holds
// null when there is neither a process space nor an alternate.
const std::shared_ptr<ColorSpace>& ColorSpaceDeviceN::GetTargetSpace() const noexcept {
    return HasProcessSpace() ? attributes_->processSpace : alternate_;
}

int32_t ColorSpaceDeviceN::GetProcessIndex(const std::string& colorant) const {
    if (!HasProcessSpace())
        return -1;
    const auto& components = attributes_->processComponents;
    // Gives the first match if a name is listed twice. With Cyan, Magenta, Yellow and Black as
    // components, Yellow gives 2 and a spot colorant gives -1.
    const auto found = std::find(components.begin(), components.end(), colorant);
    return found == components.end() ? -1 : static_cast<int32_t>(found - components.begin());
}

// Process colorants go straight to their CMYK component; spot colorants add the CMYK colour
// of their own space.
std::vector<float> ColorSpaceDeviceN::MapToCmykProcess(const std::vector<float>& components) const {
    std::vector<float> cmyk(kCmykCount, 0.0f);
    for (size_t i = 0; i < names_.size(); ++i) {
        const float c = ComponentAt(components, static_cast<int32_t>(i));
        const int32_t index = GetProcessIndex(names_[i]);
        if (index >= 0) {
            // A process colorant past the fourth component is dropped; it is not looked up as a
            // spot colorant either.
            if (index < kCmykCount)
                cmyk[static_cast<size_t>(index)] = c;
            continue;
        }
        // attributes_ is not null here, because MapComponents calls this method only when
        // HasProcessSpace holds.
        const auto found = attributes_->colorants.find(names_[i]);
        if (found == attributes_->colorants.end())
            continue;
        ColorSpace& space = *found->second;
        if (space.GetSpaceKind() == kSeparation) {
            auto& separation = static_cast<ColorSpaceSeparation&>(space);
            const std::shared_ptr<ColorSpace>& alternate = separation.GetAlternate();
            // The tint transform gives components of the alternate, so they can be added as CMYK
            // only if there are four. With {1, 0, 0, 0} gathered so far, a spot tint giving {0,
            // 0.4, 0.5, 0} makes {1, 0.4, 0.5, 0}.
            if (alternate != nullptr && alternate->GetComponentCount() == kCmykCount) {
                Add(cmyk, separation.TintTransform({c}), 1.0f);
                continue;
            }
        }
        // A colorant space of another kind adds its colour as CMYK, made through RGB.
        if (space.GetComponentCount() == 1)
            Add(cmyk, ColorSpaceDeviceCmyk::GetShared()->FromRGB(space.ToRGB({c}, 0), 0), 1.0f);
    }
    return cmyk;
}

// The process colorants of a process space of another kind, mixed in CMYK.
std::vector<float> ColorSpaceDeviceN::MapThroughCmyk(const std::vector<float>& components) const {
    ColorSpace& target = *attributes_->processSpace;
    ColorSpaceDeviceCmyk& cmykSpace = *ColorSpaceDeviceCmyk::GetShared();
    const int32_t targetCount = target.GetComponentCount();
    std::vector<float> cmyk(kCmykCount, 0.0f);
    for (size_t i = 0; i < names_.size(); ++i) {
        const int32_t index = GetProcessIndex(names_[i]);
        // Leaves out spot colorants, which have index -1, and keeps the write into unit below
        // within its size.
        if (index < 0 || index >= targetCount)
            continue;
        // Takes one process component alone at full strength, finds its CMYK colour and adds that
        // scaled by the tint. In an RGB process space, Red at 1 and Green at 0.5 give the CMYK of
        // pure red plus half the CMYK of pure green.
        std::vector<float> unit(static_cast<size_t>(targetCount), 0.0f);
        unit[static_cast<size_t>(index)] = 1.0f;
        Add(cmyk, cmykSpace.FromRGB(target.ToRGB(unit, 0), 0),
            ComponentAt(components, static_cast<int32_t>(i)));
    }
    // Several colorants can add up to more than full ink: 0.7 and 0.7 make 1.4, which becomes 1.
    // The encoding of device components wraps instead of clamping, so the limit has to be set
    // before ToRGB.
    for (float& value : cmyk)
        value = std::clamp(value, 0.0f, 1.0f);
    return target.FromRGB(cmykSpace.ToRGB(cmyk, 0), 0);
}

std::vector<float> ColorSpaceDeviceN::MapComponents(const std::vector<float>& components) const {
    const std::shared_ptr<ColorSpace>& target = GetTargetSpace();
    if (target == nullptr)
        return {};
    std::vector<float> mapped;
    if (!HasProcessSpace()) {
        if (function_ != nullptr) {
            // Sized by the names, so the function gets exactly one input per colorant and extra
            // components are ignored.
            std::vector<float> input(names_.size());
            for (size_t i = 0; i < input.size(); ++i)
                input[i] = ComponentAt(components, static_cast<int32_t>(i));
            mapped = function_->Evaluate(input);
        } else {
            // Without a tint function nothing can carry the tints over, so every colour maps to
            // the alternate's default.
            mapped = target->GetDefaultColor();
        }
    } else if (target->GetSpaceKind() == kDeviceCmyk) {
        mapped = MapToCmykProcess(components);
    } else {
        mapped = MapThroughCmyk(components);
    }
    // A function may give fewer or more values than the target has components. Padding with zeros
    // or cutting here lets callers count on the exact size, and the max keeps a negative count
    // from becoming a huge size.
    mapped.resize(static_cast<size_t>(std::max(target->GetComponentCount(), 0)), 0.0f);
    return mapped;
}

uint32_t ColorSpaceDeviceN::ToRGB(const std::vector<float>& components, int32_t intent) {
    const std::shared_ptr<ColorSpace>& target = GetTargetSpace();
    // This 0 also has a zero top byte, so it differs from the opaque black 0xFF000000.
    if (target == nullptr)
        return 0;
    return target->ToRGB(MapComponents(components), intent);
}

std::vector<float> ColorSpaceDeviceN::FromRGB(uint32_t /*packed*/, int32_t /*intent*/) {
    return {0.0f, 0.0f, 0.0f};
}

void ColorSpaceDeviceN::ToRGBPixels(const uint8_t* input, int32_t count, int32_t intent,
                                    uint8_t* output) {
    if (output == nullptr || count <= 0)
        return;
    // A copy of the pointer, not a reference to the member, keeps the target alive for the whole
    // row.
    const std::shared_ptr<ColorSpace> target = GetTargetSpace();
    if (input == nullptr || target == nullptr) {
        std::memset(output, 0, static_cast<size_t>(count) * 3);
        return;
    }
    const size_t width = names_.size();
    const auto targetWidth = static_cast<size_t>(target->GetComponentCount());
    // Holds the whole row in the target's components. For 100 pixels of two colorants and a CMYK
    // target, 200 input bytes become 400 here and 300 in the output.
    std::vector<uint8_t> expanded(static_cast<size_t>(count) * targetWidth);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* pixel = input + static_cast<size_t>(i) * width;
        uint8_t* entry = expanded.data() + static_cast<size_t>(i) * targetWidth;
        // Images repeat their colours: a pixel like the one before is mapped once.
        if (i > 0 && std::memcmp(pixel, pixel - width, width) == 0) {
            // The entry before is already filled, since the loop runs forward and this branch is
            // never taken for the first pixel.
            std::memcpy(entry, entry - targetWidth, targetWidth);
            continue;
        }
        target->EncodeComponents(MapComponents(DecodeComponents(pixel)), entry);
    }
    target->ToRGBPixels(expanded.data(), count, intent, output);
}

void ColorSpaceDeviceN::FromRGBPixels(const uint8_t* /*input*/, int32_t /*count*/,
                                      int32_t /*intent*/, uint8_t* /*output*/) {}

}  // namespace Core
