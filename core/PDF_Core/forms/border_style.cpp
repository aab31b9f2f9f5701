/*
 * Reads a /BS dictionary into width, style and dash array and writes them back. Load changes only
 * what it finds in usable form, so the rest keeps its earlier or default value. ToDictionary
 * writes width and style even when they are defaults.
 */
#include "forms/border_style.h"

#include <string>

#include "forms/annotation_numbers.h"
#include "objects/pdf_objects.h"

namespace Core {

bool BorderStyle::Load(const PDFObjectDictionary& dictionary, PDFObjectResolver& file) {
    if (const PDFObject* w = dictionary.GetObject("W")) {
        if (const PDFObjectNumber* number = w->AsNumber(file))
            SetWidth(static_cast<float>(number->GetReal()));
    }
    if (const PDFObject* s = dictionary.GetObject("S")) {
        if (const PDFObjectName* name = s->AsName(file)) {
            // The position in the list is the Style code, so "B" at index 2 gives kBeveled; the
            // order has to match the enum.
            static constexpr const char* kNames[] = {"S", "D", "B", "I", "U"};
            for (int32_t i = 0; i < 5; ++i) {
                if (name->GetValue() == kNames[i])
                    style_ = i;
            }
        }
    }
    // Tested after S, which may just have set the style. A dashed style without D keeps dash_,
    // initially [3].
    if (style_ == kDashed) {
        if (const PDFObject* d = dictionary.GetObject("D")) {
            if (const PDFObjectArray* array = d->AsArray(file))
                dash_ = NumbersOf(*array, file);
        }
    }
    return true;
}

std::unique_ptr<PDFObjectDictionary> BorderStyle::ToDictionary() const {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    dictionary->SetObject("W", MakeNumber(width_));
    dictionary->SetObject("S", std::make_unique<PDFObjectName>(StyleName(style_)));
    if (style_ == kDashed)
        dictionary->SetObject("D", MakeNumberArray(dash_));
    return dictionary;
}

void BorderStyle::SetWidth(float width) noexcept {
    // NaN fails this comparison too, so it is ignored like a negative width.
    if (width >= 0.0f)
        width_ = width;
}

const char* BorderStyle::StyleName(int32_t style) noexcept {
    switch (style) {
        case kDashed:
            return "D";
        case kBeveled:
            return "B";
        case kInset:
            return "I";
        case kUnderline:
            return "U";
        default:
            return "S";
    }
}

}  // namespace Core
