#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <memory>
#include <string>

namespace Core {

class FreeTypeFace;

// One FreeType library instance and the faces opened through it. Each user owns its own (a
// document's font repository, the system font list while it is built). The library lives until
// the instance and every face opened through it are gone.
class CFree_Type {
public:
    // Throws CFont_Exception (71) "FreeType failed initialization".
    CFree_Type();
    ~CFree_Type();
    CFree_Type(const CFree_Type&) = delete;
    CFree_Type& operator=(const CFree_Type&) = delete;

    // A TrueType, Type 1 or CFF program from a file (path bytes) or from memory; any other
    // format, or bytes FreeType cannot open, give an empty pointer. A memory face reads the
    // bytes in place: the caller keeps them alive and unchanged while the face exists.
    std::shared_ptr<FreeTypeFace> OpenFace(const std::string& path);
    std::shared_ptr<FreeTypeFace> OpenMemoryFace(const void* data, size_t size);
    std::shared_ptr<FreeTypeFace> OpenMemoryFace(const std::string& program);

    // Null once released.
    FT_Library GetLibrary() const;

private:
    std::shared_ptr<FT_LibraryRec_> library_;

    std::shared_ptr<FreeTypeFace> Admit(FT_Face face);
};

}  // namespace Core
