/*
 * Adds the program's alias file to fontconfig's current configuration and asks which installed
 * family a face name resolves to. That configuration is shared by the whole process, and
 * MatchFamily() queries it by passing null, so aliases count only once LoadFontAliases() has run.
 */
#include "app/skin_dialog/ui_fonts.h"

#include <fontconfig/fontconfig.h>

#include "platform/shell_folders/shell_folders.h"

namespace UiFonts {

bool LoadFontAliases(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) {
        return false;
    }
    FcConfig* config = FcConfigGetCurrent();
    return FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ==
           FcTrue;
}

std::filesystem::path DefaultAliasFile() {
    return Platform::ProgramFile().parent_path() / kAliasFileName;
}

std::string MatchFamily(const std::string& face) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
    if (pattern == nullptr) {
        return {};
    }
    // Matching needs both substitutions first; this one applies the aliases.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* value = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        family = reinterpret_cast<const char*>(value);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace UiFonts
