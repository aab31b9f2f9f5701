#pragma once

#include <cairo.h>

#include <string>

#include "engine/render/graphics/font.h"

namespace Graphics {

// A font face found through the system's font configuration (its aliases and substitutes
// apply, so a family that is not installed gets the closest installed one), with a size in
// user-space units.
class CairoFont : public Font {
public:
    CairoFont(const std::u16string& family, float size);
    // A face of the family in the weight (100 to 900, 400 regular, 700 bold) and slant.
    CairoFont(const std::u16string& family, float size, int weight, bool italic);
    ~CairoFont() override;

    // Null when no font at all could be found; the last status then says why.
    cairo_font_face_t* GetFace() const { return face_; }
    float GetSize() const { return size_; }
    const std::u16string& GetFamily() const { return family_; }
    int GetWeight() const { return weight_; }
    bool IsItalic() const { return italic_; }
    cairo_status_t GetLastStatus() const { return status_; }
    bool IsUsable() const { return face_ != nullptr && size_ > 0.0f && size_ < 1.0e6f; }

private:
    std::u16string family_;
    float size_;
    int weight_ = 400;
    bool italic_ = false;
    cairo_font_face_t* face_ = nullptr;
    cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};

}  // namespace Graphics
