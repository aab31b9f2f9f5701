#include "engine/base/runtime/unicode_library.h"

#include <dlfcn.h>

#include <string>

// Only the names and types: the calls go through the library opened below. The names carry
// the library's version, as the renaming header gives them.
#include <unicode/utypes.h>

#define VORLA_ICU_NAME_TEXT(name) #name
#define VORLA_ICU_NAME(name) VORLA_ICU_NAME_TEXT(name)

struct UNormalizer2;

namespace Core::Unicode {
namespace {

struct Library {
    UChar32 (*toLower)(UChar32) = nullptr;
    UBool (*isAlpha)(UChar32) = nullptr;
    const UNormalizer2* nfc = nullptr;
    UChar32 (*composePair)(const UNormalizer2*, UChar32, UChar32) = nullptr;
};

template <typename Function>
void Find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
}

Library Open() {
    Library functions;
    // The version the engine was built against, by its full name, never a search of other
    // versions; it stays open until the process ends.
    const std::string name = "libicuuc.so." + std::to_string(U_ICU_VERSION_MAJOR_NUM);
    void* library = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return functions;
    }
    Find(library, VORLA_ICU_NAME(u_tolower), functions.toLower);
    Find(library, VORLA_ICU_NAME(u_isalpha), functions.isAlpha);
    Find(library, VORLA_ICU_NAME(unorm2_composePair), functions.composePair);
    const UNormalizer2* (*nfcInstance)(UErrorCode*) = nullptr;
    Find(library, VORLA_ICU_NAME(unorm2_getNFCInstance), nfcInstance);
    if (nfcInstance != nullptr) {
        UErrorCode status = U_ZERO_ERROR;
        const UNormalizer2* nfc = nfcInstance(&status);
        functions.nfc = U_SUCCESS(status) ? nfc : nullptr;
    }
    return functions;
}

const Library& Functions() {
    // Initialised once, also when text is read on several threads at once.
    static const Library functions = Open();
    return functions;
}

// Latin-1, the modifier letters, the combining accents and the blocks of symbols that hold no
// letter and no case (punctuation: quotes, dashes, bullets; arrows, mathematical operators,
// technical symbols; box drawing and shapes; private use) are answered here, so that text of
// western languages never opens the library, which takes about a megabyte once mapped.
bool IsLatin1(int32_t codePoint) {
    return codePoint >= 0 && codePoint <= 0xFF;
}

// The spacing modifier letters (the accents TeX sets apart among them) have no case either.
bool IsModifierLetter(int32_t codePoint) {
    return codePoint >= 0x02B0 && codePoint <= 0x02FF;
}

bool ModifierIsLetter(int32_t codePoint) {
    return codePoint <= 0x02C1 || (codePoint >= 0x02C6 && codePoint <= 0x02D1) ||
           (codePoint >= 0x02E0 && codePoint <= 0x02E4) || codePoint == 0x02EC ||
           codePoint == 0x02EE;
}

bool IsCaselessSymbol(int32_t codePoint) {
    return (codePoint >= 0x0300 && codePoint <= 0x036F) ||
           (codePoint >= 0x2000 && codePoint <= 0x206F) ||
           (codePoint >= 0x2190 && codePoint <= 0x23FF) ||
           (codePoint >= 0x2500 && codePoint <= 0x25FF) ||
           (codePoint >= 0xE000 && codePoint <= 0xF8FF);
}

int32_t Latin1Lower(int32_t codePoint) {
    const bool upper = (codePoint >= 'A' && codePoint <= 'Z') ||
                       (codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7);
    return upper ? codePoint + 0x20 : codePoint;
}

bool Latin1Letter(int32_t codePoint) {
    return (codePoint >= 'A' && codePoint <= 'Z') || (codePoint >= 'a' && codePoint <= 'z') ||
           codePoint == 0xAA || codePoint == 0xB5 || codePoint == 0xBA ||
           (codePoint >= 0xC0 && codePoint <= 0xFF && codePoint != 0xD7 && codePoint != 0xF7);
}

}  // namespace

int32_t ToLower(int32_t codePoint) {
    if (IsLatin1(codePoint))
        return Latin1Lower(codePoint);
    if (IsCaselessSymbol(codePoint) || IsModifierLetter(codePoint))
        return codePoint;
    const Library& library = Functions();
    return library.toLower != nullptr ? library.toLower(codePoint) : codePoint;
}

bool IsAlpha(int32_t codePoint) {
    if (IsLatin1(codePoint))
        return Latin1Letter(codePoint);
    if (IsModifierLetter(codePoint))
        return ModifierIsLetter(codePoint);
    if (IsCaselessSymbol(codePoint))
        return false;
    const Library& library = Functions();
    return library.isAlpha != nullptr && library.isAlpha(codePoint) != 0;
}

int32_t ComposePair(int32_t base, int32_t mark) {
    const Library& library = Functions();
    if (library.composePair == nullptr || library.nfc == nullptr) {
        return -1;
    }
    return library.composePair(library.nfc, base, mark);
}

}  // namespace Core::Unicode
