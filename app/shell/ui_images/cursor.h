#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>

#include <wx/cursor.h>
#include <wx/image.h>

class wxWindow;

// The program's mouse cursors, one set per process, made on first use. Indexes: 0 arrow,
// 1 move, 2 I-beam, 3 cross, 4 hand (the toolkit's own); 5 open hand, 6 grabbing hand (a
// pressed link), 7 pointing hand (a link), 8 target, 9 pencil, 10 stamp (pictures beside the
// program; a missing one shows the arrow); 11 rotate and 12 to 19 resize arrows, drawn turned
// to an angle on demand. The set shows its cursor on the window it is attached to (the view
// under the mouse), else as the application's cursor. GUI thread only, but GetCurrentIndex.
class Cursor {
public:
    static constexpr int32_t kArrow = 0;
    static constexpr int32_t kLinkPressed = 6;
    static constexpr int32_t kLink = 7;
    static constexpr int32_t kOwnCount = 11;
    static constexpr int32_t kRotate = 11;
    static constexpr int32_t kFirstResize = 12;
    static constexpr int32_t kLastResize = 19;
    // The pictures that are turned, 16 x 16 pixels at 96 dpi.
    static constexpr int kPictureSize = 16;

    static Cursor& Instance();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The window that shows the cursor; null detaches (a view that goes).
    void Attach(wxWindow* window);
    void Detach(wxWindow* window);
    wxWindow* GetWindow() const noexcept { return window_; }

    // Remembers the index; the turned ones (11 to 19) need an angle and show nothing new here.
    void Set(int32_t index);
    // For 11 to 19 the picture turned by the angle in degrees, made again only when the index
    // or the angle changed; the others as Set.
    void SetRotated(int32_t index, float angle);
    // Shows the remembered cursor again (the window asks for its cursor).
    void Reapply();

    // The index last set; readable from any thread.
    int32_t GetCurrentIndex() const noexcept { return currentIndex_.load(); }
    int32_t GetCurrent() const noexcept { return GetCurrentIndex(); }
    // A locked set ignores Set (a window that shows a cursor of its own for a while).
    void SetLocked(bool locked) { locked_ = locked; }
    bool IsLocked() const noexcept { return locked_; }
    const wxCursor& Get(int32_t index) const { return GetCursor(index); }
    float GetAngle() const noexcept { return angle_; }
    // The cursor of the index as it is now (index 11 for every turned one).
    const wxCursor& GetCursor(int32_t index) const;
    // The cursor the window shows for the remembered index.
    const wxCursor& GetCurrentCursor() const;
    // How many turned cursors were made; what the tests count.
    uint64_t GetGeneratedCount() const noexcept { return generated_; }
    // The size of the last turned cursor.
    wxSize GetGeneratedSize() const noexcept { return generatedSize_; }

    // The picture turned by the angle about its centre, scaled by the screen's pixels per inch
    // over 96 (bicubic, anti-aliased), as an image with its hot spot at the centre.
    static wxImage TurnPicture(const wxImage& picture, float angle, wxSize dotsPerInch);
    // For tests: the screen's pixels per inch that the turned cursors are made for; (0, 0)
    // asks the display.
    void SetDotsPerInch(wxSize dotsPerInch) { dotsPerInch_ = dotsPerInch; }

    // The file of each own cursor, by index 5 to 10, and of the two turned pictures.
    static std::filesystem::path OwnCursorFile(int32_t index);
    static constexpr const char* kRotateFile = "vorla-rotate.png";
    static constexpr const char* kResizeFile = "vorla-resize.png";

private:
    Cursor();
    void Generate(int32_t index, float angle);
    void Apply(const wxCursor& cursor);
    wxSize DotsPerInch() const;

    std::array<wxCursor, 12> cursors_;
    wxImage rotatePicture_;
    wxImage resizePicture_;
    float angle_ = 0.0f;
    std::atomic<int32_t> currentIndex_{0};
    bool locked_ = false;
    wxWindow* window_ = nullptr;
    uint64_t generated_ = 0;
    wxSize generatedSize_;
    wxSize dotsPerInch_{0, 0};
};
