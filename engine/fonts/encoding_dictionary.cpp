/*
 * Builds the map from character codes to glyph names that a simple font's /Encoding entry
 * describes. A plain name goes straight to the named hook, while a dictionary first gets its base
 * table and then has the parsed /Differences written over it. Choices that vary with the font kind
 * come in through EncodingHooks, and no state is kept between calls.
 */
#include "engine/fonts/encoding_dictionary.h"

#include <stdexcept>
#include <string>

#include "engine/fonts/font_entries.h"
#include "engine/syntax/objects/pdf_objects.h"

namespace Core::EncodingDictionary {

EncodingMap LoadEncodingEntry(PDFObject& entry, PDFObjectResolver& file,
                              const EncodingHooks& hooks) {
    PDFObject* resolved = entry.Resolve(file);
    if (resolved != nullptr) {
        // A name given directly is not passed through completeBaseEncoding; that hook runs only
        // for a named /BaseEncoding.
        if (const auto* name = resolved->As<PDFObjectName>(file))
            return hooks.namedEncoding(name->GetValue());
        if (auto* dictionary = resolved->As<PDFObjectDictionary>(file))
            return LoadEncodingDictionary(*dictionary, file, hooks);
    }
    throw std::runtime_error("Bad Encoding entry in Font dictionary");
}

EncodingMap LoadEncodingDictionary(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                   const EncodingHooks& hooks) {
    const std::optional<std::string> type = FontEntries::OptionalName(dictionary, file, "Type");
    if (type && *type != "Encoding")
        throw std::runtime_error("Bad encoding type");
    EncodingMap encoding = LoadBaseEncoding(dictionary, file, hooks);
    if (auto* differences =
            FontEntries::Optional<PDFObjectArray>(dictionary, file, "Differences")) {
        // Assignment replaces a name the base already has for the code, where an insert would keep
        // the old one.
        for (auto& [code, name] : ParseDifferences(*differences, file))
            encoding[code] = std::move(name);
    }
    return encoding;
}

EncodingMap LoadBaseEncoding(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                             const EncodingHooks& hooks) {
    const std::optional<std::string> name =
        FontEntries::OptionalName(dictionary, file, "BaseEncoding");
    if (!name)
        return hooks.standardBaseEncoding();
    // This copy is what the completion hook changes, so the table behind the returned reference
    // keeps its contents.
    EncodingMap base = hooks.namedEncoding(*name);
    hooks.completeBaseEncoding(base);
    return base;
}

EncodingMap ParseDifferences(PDFObjectArray& differences, PDFObjectResolver& file) {
    EncodingMap map;
    const size_t count = differences.GetCount();
    size_t i = 0;
    while (i < count) {
        const int64_t value = differences.Get(i)->Require<PDFObjectInt>(file)->GetInteger();
        // The unsigned step keeps the low byte of any integer: 300 gives 44 and -1 gives 255.
        auto code = static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFF);
        ++i;
        while (i < count) {
            // An element that is not a name ends the run unconsumed, and the outer loop then
            // requires it to be an integer. In [10 20 /x] code 10 therefore gets no name and 20
            // gets x.
            const auto* name = differences.Get(i)->As<PDFObjectName>(file);
            if (name == nullptr)
                break;
            map[code] = name->GetValue();
            code = static_cast<uint8_t>(code + 1);  // 255 is followed by 0
            ++i;
        }
    }
    return map;
}

const EncodingMap* FindNamedEncoding(std::string_view name, bool knowsMacExpert) {
    if (name == "MacRomanEncoding")
        return &StandardEncodings::MacRoman();
    if (knowsMacExpert && name == "MacExpertEncoding")
        return &StandardEncodings::MacExpert();
    if (name == "WinAnsiEncoding")
        return &StandardEncodings::WinAnsi();
    return nullptr;
}

}  // namespace Core::EncodingDictionary
