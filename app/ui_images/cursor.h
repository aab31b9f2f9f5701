#pragma once

#include <wx/cursor.h>

#include <array>
#include <atomic>

// The program's cursors by index: 0 the arrow, 1 the move cross, 2 the text beam, 3 the cross,
// 4 the hand; 6 a pressed link and 7 a link under the pointer, drawn by the program. Indexes 11
// to 19 name tool states that have no cursor of their own.
class Cursor {
public:
    static constexpr int kArrow = 0;
    static constexpr int kLinkPressed = 6;
    static constexpr int kLink = 7;

    static Cursor& Instance();

    // Remembers the index and, for 0 to 10, makes its cursor the current one, unless the set is
    // locked. An index without a cursor yet shows the arrow.
    void Set(int index);
    // The index last set; readable from any thread.
    int GetCurrent() const { return current_.load(); }

    void SetLocked(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }

    const wxCursor& Get(int index) const;

    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

private:
    Cursor();

    std::array<wxCursor, 11> cursors_;
    std::atomic<int> current_{0};
    bool locked_ = false;
};
