/*
 * Finds the letters of a text that the X server's keyboard map lacks, puts each on a symbol-less
 * key, and takes them off again at the end. The constructor plans against one copy of the server's
 * map, then changes the keys, then pumps GUI events until GDK's own keymap agrees. The destructor
 * runs the same change and wait in reverse, using the key and keysym lists filled at the start.
 */
#include "app/shell/gui_test_support/bound_letters.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstddef>

#include "app/shell/gui_test_support/gui_driver.h"

// Last: Xlib's macros (None, Status, Bool) would change the names of the headers above.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace GuiTest {

namespace {

Display* TestDisplay() {
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// The keysym of a character: Latin-1 as itself, any other as the Unicode keysym.
KeySym KeysymOf(gunichar character) {
    // For example é (U+00E9) gives 0xE9, while ł (U+0142) gives 0x01000142.
    return character >= 0x20 && character <= 0xff ? character : 0x01000000 | character;
}

// Whether the toolkit's map puts the keysym on the key.
bool Knows(unsigned long keysym, int code) {
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    const bool found =
        gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                          static_cast<guint>(keysym), &keys, &count);
    bool on = false;
    for (gint i = 0; found && i < count; ++i)
        on = on || static_cast<int>(keys[i].keycode) == code;
    // GDK allocates the array for the caller; it stays null when nothing was found, which g_free
    // accepts.
    g_free(keys);
    return on;
}

void Map(Display* display, int code, KeySym keysym) {
    // The same symbol stands unshifted and shifted, so the state of Shift doesn't change the
    // letter.
    KeySym symbols[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, code, 2, symbols, 1);
    // The server has made the change on return, but the toolkit learns of it only by handling
    // events, hence the waits on Knows.
    XSync(display, False);
}

}  // namespace

BoundLetters::BoundLetters(const std::string& utf8, std::chrono::milliseconds timeout) {
    Display* display = TestDisplay();
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(first), last - first + 1, &perCode);
    const auto symbolsOf = [&](int code) {
        // The map is one flat array with perCode entries a key: with first 8 and perCode 7, key 10
        // starts at entry 14.
        return map + static_cast<std::ptrdiff_t>(code - first) * perCode;
    };
    const auto onAKey = [&](KeySym keysym) {
        for (int code = first; code <= last; ++code) {
            const KeySym* symbols = symbolsOf(code);
            if (std::find(symbols, symbols + perCode, keysym) != symbols + perCode)
                return true;
        }
        return false;
    };
    bool enough = true;
    int free = last;
    for (const char* at = utf8.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
        const KeySym keysym = KeysymOf(g_utf8_get_char(at));
        // A repeated letter takes no second key.
        if (onAKey(keysym) || std::find(keysyms_.begin(), keysyms_.end(), keysym) != keysyms_.end())
            continue;
        while (free >= first && !std::all_of(symbolsOf(free), symbolsOf(free) + perCode,
                                             [](KeySym s) { return s == NoSymbol; }))
            --free;
        if (free < first) {
            enough = false;
            break;
        }
        // Stepping down here keeps a key from being picked twice, as the copied map still shows it
        // empty.
        codes_.push_back(free--);
        keysyms_.push_back(keysym);
    }
    XFree(map);
    for (size_t i = 0; i < codes_.size(); ++i)
        Map(display, codes_[i], keysyms_[i]);
    // When the keys ran out, the wait is skipped, though the letters already placed stay mapped
    // until destruction. With nothing to place, the condition holds at once.
    bound_ = enough && PumpUntil(
                           [&] {
                               for (size_t i = 0; i < codes_.size(); ++i) {
                                   if (!Knows(keysyms_[i], codes_[i]))
                                       return false;
                               }
                               return true;
                           },
                           timeout);
}

BoundLetters::~BoundLetters() {
    Display* display = TestDisplay();
    for (const int code : codes_)
        Map(display, code, NoSymbol);
    // The keys are free again for the next test's letters once the toolkit has seen it.
    PumpUntil(
        [&] {
            for (size_t i = 0; i < codes_.size(); ++i) {
                if (Knows(keysyms_[i], codes_[i]))
                    return false;
            }
            return true;
        },
        std::chrono::seconds(10));
}

}  // namespace GuiTest
