#pragma once

#include <functional>
#include <string_view>

#include "engine/fonts/standard_encodings.h"

namespace Core {

class PDFObject;
class PDFObjectArray;
class PDFObjectDictionary;
class PDFObjectResolver;

// What a simple font kind decides while its /Encoding entry is read: the tables it knows by
// name (a name it does not know gives an empty table), what it does to a named /BaseEncoding
// before use, and the base of a dictionary without /BaseEncoding.
struct EncodingHooks {
    std::function<const EncodingMap&(std::string_view name)> namedEncoding;
    std::function<void(EncodingMap& base)> completeBaseEncoding;
    std::function<EncodingMap()> standardBaseEncoding;
};

// Reading the /Encoding entry of a simple font into an encoding map. Every result is a map of
// its own; the failures are std::runtime_error "Bad Encoding entry in Font dictionary" (an
// entry neither a name nor a dictionary), "Bad encoding type" (a /Type other than /Encoding)
// and "Bad object type" (an entry or a /Differences code of the wrong kind).
namespace EncodingDictionary {

// A name, a dictionary or a reference to one of them.
EncodingMap LoadEncodingEntry(PDFObject& entry, PDFObjectResolver& file,
                              const EncodingHooks& hooks);
// The base with /Differences laid over it.
EncodingMap LoadEncodingDictionary(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                                   const EncodingHooks& hooks);
// The named /BaseEncoding passed through the hook, or the kind's standard base without one.
EncodingMap LoadBaseEncoding(PDFObjectDictionary& dictionary, PDFObjectResolver& file,
                             const EncodingHooks& hooks);
// [code name name ... code name ...]: each run of names counts up from its code, modulo 256;
// a code takes the low 8 bits of its integer.
EncodingMap ParseDifferences(PDFObjectArray& differences, PDFObjectResolver& file);

// The predefined table of the name among MacRomanEncoding, MacExpertEncoding (only when the
// kind knows it) and WinAnsiEncoding; null for any other name, StandardEncoding included.
const EncodingMap* FindNamedEncoding(std::string_view name, bool knowsMacExpert);

}  // namespace EncodingDictionary
}  // namespace Core
