#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "convert/family_text_widths.h"

namespace Core {
class Repository;
class SystemFontList;
}  // namespace Core

namespace Converter {

// The installed family that stands for a PDF font name. PDF names fonts freely (PostScript
// names with style suffixes, subset tags), so names are compared without white space and
// punctuation; a name no family matches falls back to "Times New Roman" or "Arial". Answers
// are kept: the same request always gets the same family. One per conversion, on its thread.
class FontMapper {
public:
    // `systemFonts` is not owned and outlives the mapper.
    FontMapper(const std::set<std::u16string>& familyNames,
               const Core::SystemFontList* systemFonts);

    // An exact match of the normalised names, else the first family (by normalised name) that
    // contains the normalised request; else the family of the installed face whose PostScript
    // or styled name is the request ("DejaVuSerif-Bold" names a face of "DejaVu Serif"); else
    // the fallback of the serif flag.
    std::u16string MapFontName(const std::u16string& requested, bool serif);
    // The family a document names for a run of the text: MapFontName's, except that a family
    // of symbols gives way to the fallback of the serif flag when the text is all plain
    // characters (none of the private codes): the plain families hold them too, and a word
    // processor saves their names as they are, where it lists other fonts beside a symbol
    // family's name.
    std::u16string MapRunFamily(const std::u16string& requested, bool serif,
                                std::u16string_view text);
    // The family a document names for a run in a style: MapRunFamily's, or where the face that
    // family is set in lacks some of the run's characters, the installed family that holds them
    // all (FamilyTextWidths::FamilyHolding).
    std::u16string MapRunFamily(const std::u16string& requested, bool serif, bool bold, bool italic,
                                std::u16string_view text);

    const Core::SystemFontList* GetSystemFonts() const noexcept { return systemFonts_; }
    // How wide text comes out in the families the mapper answers.
    FamilyTextWidths& GetWidths() noexcept { return widths_; }

private:
    std::map<std::u16string, std::u16string> families_;
    // Normalised PostScript and styled names of the installed faces, to their families.
    std::map<std::u16string, std::u16string> faces_;
    std::map<std::u16string, std::u16string> cache_;
    const Core::SystemFontList* systemFonts_;
    FamilyTextWidths widths_;
};

// A mapper over the family names of the program's installed font list.
std::shared_ptr<FontMapper> MakeFontMapper();
// The font lookup of a conversion of a document whose resources are given: the mapper over the
// installed families (the document's own fonts are looked up through their names).
std::shared_ptr<FontMapper> CreateFontRepository(Core::Repository* repository);

// The name without the characters that the C locale counts as white space or punctuation;
// every character above 127 stays.
std::u16string NormaliseFontName(std::u16string_view name);

}  // namespace Converter
