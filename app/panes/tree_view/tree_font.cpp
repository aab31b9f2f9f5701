/*
 * Holds a font description for tree labels and lends out a drawing face that is built on demand
 * and then kept. WithWeight and WithStyle return new fonts, so a variant starts without a face and
 * builds its own.
 */
#include "app/panes/tree_view/tree_font.h"

#include <wx/font.h>
#include <wx/settings.h>

#include "app/shell/ui_images/gui_metrics.h"
#include "engine/render/graphics/cairo_font.h"
#include "platform/utf8/utf8.h"

TreeFont::TreeFont(std::u16string family, float pixelSize, int weight, bool italic, bool underline,
                   bool strikeOut)
    : family_(std::move(family)),
      pixelSize_(pixelSize),
      weight_(weight),
      italic_(italic),
      underline_(underline),
      strikeOut_(strikeOut) {}

int TreeFont::GetStyle() const noexcept {
    // Weight 700 with italic gives 1 | 2 = 3; weight 500 sets no bold bit.
    return (weight_ >= 600 ? kBold : 0) | (italic_ ? kItalic : 0) | (underline_ ? kUnderline : 0) |
           (strikeOut_ ? kStrikeOut : 0);
}

std::shared_ptr<TreeFont> TreeFont::WithWeight(int weight) const {
    return WithStyle(weight, italic_);
}

std::shared_ptr<TreeFont> TreeFont::WithStyle(int weight, bool italic) const {
    return std::make_shared<TreeFont>(family_, pixelSize_, weight, italic, underline_, strikeOut_);
}

std::shared_ptr<Graphics::CairoFont> TreeFont::GetFace() const {
    // The flag is set before the attempt, so an unusable face is tried once and later calls return
    // null without another try.
    if (!faceTried_) {
        faceTried_ = true;
        auto face = std::make_shared<Graphics::CairoFont>(family_, pixelSize_, weight_, italic_);
        if (face->IsUsable()) {
            face_ = std::move(face);
        }
    }
    return face_;
}

std::shared_ptr<TreeFont> TreeFont::StandardGuiFont() {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const std::u16string family = Platform::Utf8::Decode(font.GetFaceName().utf8_string());
    // Points to pixels at the screen's vertical resolution.
    const float pixels = static_cast<float>(font.GetFractionalPointSize()) *
                         static_cast<float>(ScreenPixelsPerInch().y) / 72.0f;
    // A 9 point font on a screen of 96 pixels per inch comes out at 9 * 96 / 72 = 12 pixels.
    return std::make_shared<TreeFont>(family, pixels, font.GetNumericWeight(),
                                      font.GetStyle() == wxFONTSTYLE_ITALIC, font.GetUnderlined(),
                                      font.GetStrikethrough());
}
