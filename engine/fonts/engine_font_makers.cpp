#include "engine/fonts/font_factory.h"
#include "engine/fonts/true_type_font_resource.h"
#include "engine/fonts/type0_font_resource.h"
#include "engine/fonts/type1_font_resource.h"
#include "engine/fonts/type3_font_resource.h"

namespace Core {

namespace {

template <class Font>
std::shared_ptr<FontResource> Make(CFree_Type& freeType) {
    return std::make_shared<Font>(freeType);
}

// Without the page content layer a Type 3 font measures and decodes but draws nothing; the
// resource factory of a document that parses content enters one that parses its procedures.
std::shared_ptr<FontResource> MakeType3(CFree_Type& freeType) {
    return std::make_shared<Type3FontResource>(freeType, nullptr);
}

}  // namespace

// Each font class of this library enters its constructor here, beside the others.
const FontMakers& EngineFontMakers() {
    static const FontMakers makers = [] {
        FontMakers table;
        table.Set(FontClass::kType1, &Make<Type1FontResource>);
        table.Set(FontClass::kTrueType, &Make<TrueTypeFontResource>);
        table.Set(FontClass::kType3, &MakeType3);
        table.Set(FontClass::kType0OverCIDFontType0,
                  &Make<Type0FontResource<Type0CIDFontResource>>);
        table.Set(FontClass::kType0OverCIDFontType2,
                  &Make<Type0FontResource<Type2CIDFontResource>>);
        return table;
    }();
    return makers;
}

}  // namespace Core
