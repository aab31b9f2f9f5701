#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>

#include "engine/fonts/character_encodings.h"

namespace Core {

// Turns the character codes of one charmap of a font program into Unicode values. Held only by
// shared pointers made from the concrete class, which destroy it as that class.
class CodeConverter {
public:
    virtual uint16_t Convert(uint32_t code) const = 0;

protected:
    CodeConverter() = default;
    ~CodeConverter() = default;
};

// Through a code table of CharacterEncodings; codes the table lacks pass through (low 16 bits).
class MapCodeConverter final : public CodeConverter {
public:
    explicit MapCodeConverter(const CodeTable* table) : table_(table) {}
    uint16_t Convert(uint32_t code) const override;

private:
    const CodeTable* table_;
};

// The low 16 bits of the code.
class IdentityCodeConverter final : public CodeConverter {
public:
    uint16_t Convert(uint32_t code) const override { return static_cast<uint16_t>(code); }
};

// The converter of a charmap's encoding tag; std::runtime_error "bad font encoding" for a tag
// without one (Adobe custom, old Latin-2, none).
std::shared_ptr<CodeConverter> CreateCodeConverter(FT_Encoding encoding);
std::shared_ptr<CodeConverter> CreateCodeConverter(FT_CharMap charmap);

}  // namespace Core
