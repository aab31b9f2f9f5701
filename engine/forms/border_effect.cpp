#include "engine/forms/border_effect.h"

#include "engine/syntax/objects/pdf_objects.h"

namespace Core {

std::shared_ptr<BorderEffect> BorderEffect::CreateDefault() {
    auto effect = std::make_shared<BorderEffect>();
    effect->SetStyle(0);
    effect->SetIntensity(0);
    return effect;
}

bool BorderEffect::Load(const PDFObjectDictionary& dictionary, PDFObjectResolver& file) {
    if (const PDFObject* s = dictionary.GetObject("S")) {
        if (const PDFObjectName* name = s->AsName(file)) {
            if (name->GetValue() == "S")
                SetStyle(0);
            else if (name->GetValue() == "C")
                SetStyle(1);
        }
    }
    if (const PDFObject* i = dictionary.GetObject("I")) {
        if (const PDFObjectInt* number = i->AsInt(file)) {
            if (number->GetInteger() >= 0 && number->GetInteger() <= 2)
                SetIntensity(static_cast<uint32_t>(number->GetInteger()));
        }
    }
    return true;
}

std::unique_ptr<PDFObjectDictionary> BorderEffect::ToDictionary() const {
    auto dictionary = std::make_unique<PDFObjectDictionary>();
    if (style_ != nullptr && (*style_ == 0 || *style_ == 1))
        dictionary->SetObject("S", std::make_unique<PDFObjectName>(*style_ == 0 ? "S" : "C"));
    if (intensity_ != nullptr)
        dictionary->SetObject("I", std::make_unique<PDFObjectInt>(*intensity_));
    return dictionary;
}

bool BorderEffect::SetIntensity(uint32_t intensity) {
    if (intensity > 2)
        return false;
    intensity_ = std::make_shared<uint32_t>(intensity);
    return true;
}

}  // namespace Core
