#include "engine/fonts/free_type.h"

#include <ft2build.h>
#include FT_FONT_FORMATS_H

#include <cstring>
#include <limits>

#include "engine/base/runtime/core_exception.h"
#include "engine/fonts/free_type_face.h"

namespace Core {

namespace {

// The formats whose faces the fonts can use.
bool IsAdmittedFormat(FT_Face face) {
    const char* format = FT_Get_Font_Format(face);
    return format != nullptr &&
           (std::strcmp(format, "TrueType") == 0 || std::strcmp(format, "Type 1") == 0 ||
            std::strcmp(format, "CFF") == 0);
}

}  // namespace

CFree_Type::CFree_Type() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        CORE_THROW(CFont_Exception, 71, "FreeType failed initialization");
    library_.reset(library, [](FT_Library held) { FT_Done_FreeType(held); });
}

CFree_Type::~CFree_Type() = default;

FT_Library CFree_Type::GetLibrary() const {
    return library_.get();
}

// Faces are opened and closed under the face lock: FreeType's library object is shared by all
// faces of this instance, which other threads may be using.
std::shared_ptr<FreeTypeFace> CFree_Type::OpenFace(const std::string& path) {
    if (!library_)
        return nullptr;
    Locker lock(FreeTypeFace::FaceLock());
    FT_Face face = nullptr;
    if (FT_New_Face(library_.get(), path.c_str(), 0, &face) != 0)
        return nullptr;
    return Admit(face);
}

std::shared_ptr<FreeTypeFace> CFree_Type::OpenMemoryFace(const void* data, size_t size) {
    if (!library_ || data == nullptr || size == 0 ||
        size > static_cast<size_t>(std::numeric_limits<FT_Long>::max())) {
        return nullptr;
    }
    Locker lock(FreeTypeFace::FaceLock());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_.get(), static_cast<const FT_Byte*>(data),
                           static_cast<FT_Long>(size), 0, &face) != 0) {
        return nullptr;
    }
    return Admit(face);
}

std::shared_ptr<FreeTypeFace> CFree_Type::OpenMemoryFace(const std::string& program) {
    return OpenMemoryFace(program.data(), program.size());
}

std::shared_ptr<FreeTypeFace> CFree_Type::Admit(FT_Face face) {
    if (!IsAdmittedFormat(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    // A nominal size of 1000/64 points at 72 dots per inch: scaled values in 26.6 fixed point
    // are then lengths in 1000 units per em.
    FT_Set_Char_Size(face, 1000, 1000, 72, 72);
    return std::shared_ptr<FreeTypeFace>(new FreeTypeFace(face, library_));
}

}  // namespace Core
