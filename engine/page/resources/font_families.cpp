/*
 * Merges loaded fonts and installed files into one map: fonts set a handle's font, files set its
 * path, and both reach the same handle when name, kind and style agree.
 */
#include "engine/page/resources/font_families.h"

#include "engine/fonts/font_resource.h"
#include "engine/fonts/system_font_list.h"

namespace Core {

namespace {

// HandleOf uses the style as an array index, so values such as -1 or 7 must be dropped before it
// is called.
bool IsStyle(int32_t style) {
    return style >= kStyleRegular && style <= kStyleBoldItalic;
}

FontHandle& HandleOf(FontFamilyTable& table, const FontFamilyHandle& family, int32_t style) {
    std::shared_ptr<FontHandle>& handle = table[family][static_cast<size_t>(style)];
    // Slots start null, so a null slot still means that nothing has the style.
    if (handle == nullptr)
        handle = std::make_shared<FontHandle>();
    return *handle;
}

}  // namespace

FontFamilyTable BuildFontFamilyTable(const std::vector<std::shared_ptr<FontResource>>& fonts,
                                     const SystemFontList& installed) {
    FontFamilyTable table;
    for (const std::shared_ptr<FontResource>& font : fonts) {
        if (font == nullptr)
            continue;
        const int32_t style = font->GetStyle();
        if (!IsStyle(style))
            continue;
        HandleOf(table, font->GetName(), style).font = font;
    }
    for (const SystemFontEntry& entry : installed) {
        if (!IsStyle(entry.style))
            continue;
        HandleOf(table, FontFamilyHandle{entry.familyName, entry.kind}, entry.style).path =
            entry.path;
    }
    return table;
}

}  // namespace Core
