#include "convert/converter_constants.h"

#include "convert/replace_all.h"

namespace Converter {

const ConverterConstants& GetConverterConstants() {
    static const ConverterConstants constants{
        u"index.htm",
        u"pg_index.htm",
        u"BorderStyle",
        u"s",
        u"excel.exe",
        {u"bosa_sdm_XL9", u"#32770", u"NUIDialog", u"NewDlgClass"},
        10214,
        u"winword.exe",
        {u"bosa_sdm_msword", u"#32770", u"NUIDialog", u"bosa_sdm_Microsoft Office Word 12.0",
         u"bosa_sdm_Microsoft Office Word 11.0"},
        9510,
        u"Templates/Standard.dotx",
        u"Templates/Standard.dot",
        // "&pos;" (not "&apos;") gives one quote and "&quot;" two, as the converter's output
        // has always had them.
        {{u"&pos;", u"\""},
         {u"&quot;", u"\"\""},
         {u"&gt;", u">"},
         {u"&lt;", u"<"},
         {u"&amp;", u"&"}},
    };
    return constants;
}

void ReplaceEntities(std::u16string& text) {
    for (const auto& [entity, replacement] : GetConverterConstants().entities)
        ReplaceAll(text, entity, replacement);
}

const std::u16string& GetWordTemplate(std::u16string_view versionText) {
    int32_t major = 0;
    size_t digits = 0;
    while (digits < versionText.size() && digits < 6 && versionText[digits] >= u'0' &&
           versionText[digits] <= u'9') {
        major = major * 10 + (versionText[digits] - u'0');
        ++digits;
    }
    if (digits == 0)
        major = 12;
    const ConverterConstants& constants = GetConverterConstants();
    return major >= 12 ? constants.wordTemplate : constants.oldWordTemplate;
}

}  // namespace Converter
