/*
 * Maps UI face names to installed fonts through fontconfig and puts a face on a window.
 * LoadFontAliases adds rules to the current configuration, which MatchFamily then queries, so the
 * aliases count only once loaded. ApplyFace goes through the toolkit's native font description
 * instead and hands the fonts it made back to the caller.
 */
#include "app/dialogs/skin_dialog/ui_fonts.h"

#include <fontconfig/fontconfig.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/window.h>

#include "app/dialogs/skin_dialog/wx_strings.h"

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
    // Alias rules apply here, then defaults fill what is still unset; FcFontMatch expects both to
    // be done first. With the aliases loaded, "MS Mincho" can come out as "IPAMincho".
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string family;
    FcChar8* value = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) {
        // Copies the name now, since value points into match, which is destroyed below.
        family = reinterpret_cast<const char*>(value);
    }
    if (match != nullptr) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

bool ApplyFace(wxWindow* window, std::u16string_view face, std::unique_ptr<wxFont>& normal,
               std::unique_ptr<wxFont>& bold) {
    if (window == nullptr) {
        return false;
    }
    wxFont base = window->GetFont();
    if (!base.IsOk()) {
        base = *wxNORMAL_FONT;
    }
    // The face is set on the native description: the toolkit's own face setter accepts only
    // installed families, not the aliases that map the UI faces to them.
    wxNativeFontInfo info = *base.GetNativeFontInfo();
    if (!info.SetFaceName(ToWxString(std::u16string(face)))) {
        return false;
    }
    wxFont made(info);
    if (!made.IsOk()) {
        return false;
    }
    // The outputs are written only past the last check, so a failure leaves the caller's fonts as
    // they were.
    normal = std::make_unique<wxFont>(made);
    bold = std::make_unique<wxFont>(made.Bold());
    window->SetFont(*normal);
    for (wxWindow* child : window->GetChildren()) {
        child->SetFont(*normal);
    }
    window->Refresh();
    return true;
}

}  // namespace UiFonts
