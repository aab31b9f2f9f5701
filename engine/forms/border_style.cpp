#include "engine/forms/border_style.h"

#include <string>

#include "engine/document/defaults/startup_defaults.h"
#include "engine/forms/annotation_numbers.h"
#include "engine/syntax/objects/pdf_objects.h"
#include "engine/syntax/parser/pdf_file.h"

namespace Core {

namespace {

std::unique_ptr<PDFObjectArray> RealArray(const BorderStyle::DashArray& values) {
    auto array = std::make_unique<PDFObjectArray>();
    for (float value : values)
        array->Add(std::make_unique<PDFObjectReal>(value));
    return array;
}

}  // namespace

BorderStyle::BorderStyle(int patternIndex) : style_(Dashed), dash_(GetDashPattern(patternIndex)) {}

std::shared_ptr<BorderStyle> BorderStyle::Create(int patternIndex) {
    return std::make_shared<BorderStyle>(patternIndex);
}

bool BorderStyle::Load(const PDFObjectDictionary& dictionary, PDFObjectResolver& file) {
    if (const PDFObject* w = dictionary.GetObject("W")) {
        if (const PDFObjectNumber* number = w->AsNumber(file))
            width_ = static_cast<float>(number->GetReal());
    }
    if (const PDFObject* s = dictionary.GetObject("S")) {
        if (const PDFObjectName* name = s->AsName(file)) {
            static constexpr const char* kNames[] = {"S", "D", "B", "I", "U"};
            for (uint32_t i = 0; i < 5; ++i) {
                if (name->GetValue() == kNames[i]) {
                    style_ = i;
                    break;
                }
            }
        }
    }
    if (style_ == Dashed) {
        if (const PDFObject* d = dictionary.GetObject("D")) {
            if (const PDFObjectArray* array = d->AsArray(file))
                dash_ = NumbersOf(*array, file);
        }
    }
    return true;
}

std::unique_ptr<PDFObjectDictionary> BorderStyle::ToDictionary() const {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject("W", std::make_unique<PDFObjectReal>(width_));
    if (const char* name = StyleName(style_))
        dictionary->SetObject("S", std::make_unique<PDFObjectName>(name));
    dictionary->SetObject("D", RealArray(dash_));
    return dictionary;
}

std::unique_ptr<PDFObject> BorderStyle::ToIndirectObject(PDFFile& file) const {
    std::shared_ptr<PDFObjectReference> reference =
        file.AddIndirectObject(std::shared_ptr<PDFObject>(ToDictionary()));
    return reference->Clone();
}

void BorderStyle::SetWidth(float width) noexcept {
    if (width >= 0.0f)
        width_ = width;
}

void BorderStyle::SetDashPattern(int patternIndex) {
    dash_ = GetDashPattern(patternIndex);
}

int BorderStyle::GetDashPatternIndex() const {
    for (const auto& [index, pattern] : GetStartupDefaults().borderDashArrays) {
        if (pattern == dash_)
            return index;
    }
    return 0;
}

const BorderStyle::DashArray& BorderStyle::GetDashPattern(int patternIndex) {
    return GetBorderDashArray(patternIndex);
}

std::map<int, BorderStyle::DashArray> BorderStyle::GetDashPatterns() {
    const auto& arrays = GetStartupDefaults().borderDashArrays;
    return std::map<int, DashArray>(arrays.begin(), arrays.end());
}

const char* BorderStyle::StyleName(uint32_t style) noexcept {
    static constexpr const char* kNames[] = {"S", "D", "B", "I", "U"};
    return style <= Underline ? kNames[style] : nullptr;
}

}  // namespace Core
