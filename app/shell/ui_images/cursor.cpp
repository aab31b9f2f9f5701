/*
 * Holds one process-wide set of mouse cursors, picked by index, and shows the chosen one on the
 * attached window or, without one, globally. Stock and PNG cursors are built once in the
 * constructor and shown by Set. The rotate and resize cursors depend on an angle, so SetRotated
 * has them drawn on demand by Generate, which turns a base picture with cairo and scales it to the
 * display's resolution. The turned kinds share the single slot kRotate, which holds only the last
 * one drawn. The current index and angle are remembered so that Reapply can show the same cursor
 * again.
 */
#include "app/shell/ui_images/cursor.h"

#include <cairo.h>
#include <wx/display.h>
#include <wx/imagpng.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <cmath>
#include <numbers>

#include "platform/shell_folders/shell_folders.h"

namespace {

// A picture file beside the program and its hot spot, the pixel that counts as the mouse position,
// measured from the top left corner.
struct OwnCursor {
    const char* file;
    int hotX;
    int hotY;
};

// Indexes 5 to 10, 32 x 32 pixels each.
constexpr OwnCursor kOwnCursors[] = {
    {"vorla-cursor-open-hand.png", 11, 5},     {"vorla-cursor-grabbing-hand.png", 16, 16},
    {"vorla-cursor-pointing-hand.png", 10, 3}, {"vorla-cursor-target.png", 16, 16},
    {"vorla-cursor-pencil.png", 6, 27},        {"vorla-cursor-stamp.png", 15, 15},
};

std::filesystem::path ProgramFolder() {
    return Platform::ProgramFile().parent_path();
}

// Gives an invalid image when the file is missing or unreadable, so callers test IsOk. The PNG
// handler is registered only if none is present yet, and wxImage then owns it.
wxImage LoadPicture(const std::filesystem::path& path) {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxImage image;
    if (std::filesystem::exists(path)) {
        image.LoadFile(wxString::FromUTF8(path.string()), wxBITMAP_TYPE_PNG);
    }
    // Gives pictures without transparency an alpha channel as well, so all loaded pictures have
    // the same form.
    if (image.IsOk() && !image.HasAlpha()) {
        image.InitAlpha();
    }
    return image;
}

// The rotate cursor and the resize cursors form one unbroken index range, from kRotate to
// kLastResize.
bool IsTurned(int32_t index) {
    return index >= Cursor::kRotate && index <= Cursor::kLastResize;
}

}  // namespace

// The first call loads the pictures and creates the cursors, so wxWidgets must be running by then.
Cursor& Cursor::Instance() {
    static Cursor cursor;
    return cursor;
}

// The table starts at index 5, so index 7 reads entry 2, the pointing hand. Other indexes give an
// empty path.
std::filesystem::path Cursor::OwnCursorFile(int32_t index) {
    if (index < 5 || index > 10) {
        return {};
    }
    return ProgramFolder() / kOwnCursors[index - 5].file;
}

Cursor::Cursor() {
    cursors_[0] = wxCursor(wxCURSOR_ARROW);
    cursors_[1] = wxCursor(wxCURSOR_SIZING);
    cursors_[2] = wxCursor(wxCURSOR_IBEAM);
    cursors_[3] = wxCursor(wxCURSOR_CROSS);
    cursors_[4] = wxCursor(wxCURSOR_HAND);
    for (int32_t index = 5; index <= 10; ++index) {
        wxImage image = LoadPicture(OwnCursorFile(index));
        if (!image.IsOk()) {
            // A missing picture leaves the arrow in its place.
            cursors_[static_cast<size_t>(index)] = cursors_[0];
            continue;
        }
        // The hot spot must be set before the wxCursor is made, since it is read from the image at
        // that moment.
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, kOwnCursors[index - 5].hotX);
        image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, kOwnCursors[index - 5].hotY);
        cursors_[static_cast<size_t>(index)] = wxCursor(image);
    }
    rotatePicture_ = LoadPicture(ProgramFolder() / kRotateFile);
    resizePicture_ = LoadPicture(ProgramFolder() / kResizeFile);
}

void Cursor::Attach(wxWindow* window) {
    window_ = window;
}

// Only the window now attached is let go; a late call from an earlier window leaves its successor
// in place.
void Cursor::Detach(wxWindow* window) {
    if (window_ == window) {
        window_ = nullptr;
    }
}

void Cursor::Set(int32_t index) {
    if (locked_) {
        return;
    }
    currentIndex_ = index;
    // A turned index is only recorded here, because its picture needs the angle that SetRotated
    // brings.
    if (IsTurned(index) || index < 0 || index > kLastResize) {
        return;
    }
    Apply(cursors_[static_cast<size_t>(index)]);
}

void Cursor::SetRotated(int32_t index, float angle) {
    if (!IsTurned(index)) {
        Set(index);
        return;
    }
    // Skips the costly drawing when neither the kind nor the angle has changed, as on repeated
    // mouse moves.
    if (index == currentIndex_.load() && angle == angle_) {
        return;
    }
    Generate(index, angle);
    currentIndex_ = index;
    angle_ = angle;
}

// A turned cursor is drawn anew, so it picks up a changed display resolution or window; a plain
// one is just set again.
void Cursor::Reapply() {
    if (IsTurned(currentIndex_)) {
        Generate(currentIndex_, angle_);
    } else if (currentIndex_ >= 0 && currentIndex_ < kRotate) {
        Apply(cursors_[static_cast<size_t>(currentIndex_)]);
    }
}

const wxCursor& Cursor::GetCursor(int32_t index) const {
    if (index < 0 || index > kLastResize) {
        return cursors_[0];
    }
    // Every turned index maps to the shared slot kRotate.
    return cursors_[static_cast<size_t>(std::min(index, kRotate))];
}

const wxCursor& Cursor::GetCurrentCursor() const {
    return GetCursor(currentIndex_);
}

void Cursor::Apply(const wxCursor& cursor) {
    if (window_ != nullptr) {
        window_->SetCursor(cursor);
    } else {
        wxSetCursor(cursor);
    }
}

// Preset values win if both are positive; otherwise the window's display is asked, or the first
// display if there is none, with 96 as the last resort.
wxSize Cursor::DotsPerInch() const {
    if (dotsPerInch_.GetWidth() > 0 && dotsPerInch_.GetHeight() > 0) {
        return dotsPerInch_;
    }
    const int display = window_ != nullptr ? wxDisplay::GetFromWindow(window_) : wxNOT_FOUND;
    const wxSize ppi =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetPPI();
    return ppi.GetWidth() > 0 && ppi.GetHeight() > 0 ? ppi : wxSize(96, 96);
}

wxImage Cursor::TurnPicture(const wxImage& picture, float angle, wxSize dotsPerInch) {
    if (!picture.IsOk()) {
        return {};
    }
    // Pictures are drawn for 96 dots per inch: 32 pixels become 32 * 144 / 96 = 48 at 144.
    const int width = picture.GetWidth() * dotsPerInch.GetWidth() / 96;
    const int height = picture.GetHeight() * dotsPerInch.GetHeight() / 96;
    if (width <= 0 || height <= 0) {
        return {};
    }
    // The picture as a premultiplied ARGB source.
    cairo_surface_t* source =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.GetWidth(), picture.GetHeight());
    cairo_surface_flush(source);
    {
        unsigned char* data = cairo_image_surface_get_data(source);
        const int stride = cairo_image_surface_get_stride(source);
        const unsigned char* rgb = picture.GetData();
        const unsigned char* alpha = picture.HasAlpha() ? picture.GetAlpha() : nullptr;
        for (int y = 0; y < picture.GetHeight(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
            for (int x = 0; x < picture.GetWidth(); ++x) {
                const size_t i = static_cast<size_t>(y) * picture.GetWidth() + x;
                const uint32_t a = alpha != nullptr ? alpha[i] : 255u;
                // Cairo expects colours already multiplied by alpha: red 200 at alpha 128 is
                // stored as 200 * 128 / 255 = 100.
                const uint32_t r = rgb[3 * i] * a / 255u;
                const uint32_t g = rgb[3 * i + 1] * a / 255u;
                const uint32_t b = rgb[3 * i + 2] * a / 255u;
                row[x] = a << 24 | r << 16 | g << 8 | b;
            }
        }
    }
    // Cairo must be told that the pixels were written directly, or it may use stale contents.
    cairo_surface_mark_dirty(source);

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(target);
    // Turned about the centre of the scaled picture, the best filter (bicubic-like), smoothed.
    cairo_set_antialias(context, CAIRO_ANTIALIAS_BEST);
    // Cairo applies these steps to the picture in reverse order: scale, move the centre to the
    // origin, turn, move back. The target keeps the unturned size, so anything turned past its
    // edges is cut off.
    cairo_translate(context, width / 2.0, height / 2.0);
    cairo_rotate(context, static_cast<double>(angle) * std::numbers::pi / 180.0);
    cairo_translate(context, -width / 2.0, -height / 2.0);
    cairo_scale(context, static_cast<double>(width) / picture.GetWidth(),
                static_cast<double>(height) / picture.GetHeight());
    cairo_set_source_surface(context, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_BEST);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(target);

    wxImage image(width, height);
    image.InitAlpha();
    const unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const uint32_t pixel = row[x];
            const uint32_t a = pixel >> 24;
            alpha[i] = static_cast<unsigned char>(a);
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = pixel >> (16 - 8 * c) & 0xFFu;
                // Undoes the multiplication, as wxImage keeps plain colours: 100 at alpha 128
                // gives 100 * 255 / 128 = 199. Fully transparent pixels would divide by zero and
                // become black; the cap keeps rounding from overflowing a byte.
                rgb[3 * i + c] =
                    static_cast<unsigned char>(a == 0 ? 0 : std::min(255u, v * 255u / a));
            }
        }
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(source);
    // The centre is the one point that turning leaves in place, so the cursor doesn't shift with
    // the angle.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, width / 2);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, height / 2);
    return image;
}

void Cursor::Generate(int32_t index, float angle) {
    const wxImage& picture = index == kRotate ? rotatePicture_ : resizePicture_;
    const wxImage turned = TurnPicture(picture, angle, DotsPerInch());
    if (!turned.IsOk()) {
        // Nothing could be drawn: the previous cursor stays.
        return;
    }
    ++generated_;
    generatedSize_ = turned.GetSize();
    // Replaces the previously drawn cursor, whichever turned kind it was.
    cursors_[kRotate] = wxCursor(turned);
    Apply(cursors_[kRotate]);
}
