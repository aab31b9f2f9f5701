#include "setup/setup_system.h"

#include <cctype>
#include <string_view>

namespace Setup {
namespace {

struct LocaleLanguage {
    const char* locale;  // Language, or language and territory.
    uint32_t id;
};

// The locales of the languages the texts and transforms are made for; a language named without
// its territory takes the first entry of that language.
constexpr LocaleLanguage kLocales[] = {
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en", 1033},
    {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de", 1031},    {"es_ES", 1034},
    {"es_MX", 2058}, {"es", 1034},    {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084},
    {"fr_CH", 4108}, {"fr", 1036},    {"it_IT", 1040}, {"it_CH", 2064}, {"it", 1040},
    {"pt_BR", 1046}, {"pt_PT", 2070}, {"pt", 2070},    {"nl_NL", 1043}, {"nl_BE", 2067},
    {"nl", 1043},    {"zh_TW", 1028}, {"zh_CN", 2052}, {"zh", 2052},    {"cs", 1029},
    {"da", 1030},    {"el", 1032},    {"fi", 1035},    {"he", 1037},    {"hu", 1038},
    {"ja", 1041},    {"ko", 1042},    {"nb", 1044},    {"no", 1044},    {"pl", 1045},
    {"ru", 1049},    {"sk", 1051},    {"sv", 1053},    {"th", 1054},    {"tr", 1055},
    {"et", 1061},
};

}  // namespace

uint32_t LanguageIdOfLocale(const std::string& locale) {
    // "de_DE.UTF-8@euro" → "de_DE".
    std::string_view name = locale;
    name = name.substr(0, name.find_first_of(".@"));
    const std::string_view language = name.substr(0, name.find('_'));
    for (const LocaleLanguage& entry : kLocales) {
        if (name == entry.locale)
            return entry.id;
    }
    for (const LocaleLanguage& entry : kLocales) {
        if (language == entry.locale)
            return entry.id;
    }
    return 1033;
}

}  // namespace Setup
