#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace GuiTest {

// Gives each letter of the text that no key of the test display's keyboard has a key of its own
// (a key without symbols) for the object's time, and waits until the toolkit has taken in the
// new map. xdotool then types the letter through the keymap. Otherwise it maps a spare key for
// each press and takes the mapping back at once, and a toolkit busy with the keys before reads
// the map late, finds nothing on the key (or the next letter's symbol) and loses the letter. On
// the GUI thread.
class BoundLetters {
public:
    explicit BoundLetters(const std::string& utf8,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10));
    ~BoundLetters();
    BoundLetters(const BoundLetters&) = delete;
    BoundLetters& operator=(const BoundLetters&) = delete;

    // Whether every such letter got a key and the toolkit knows it.
    bool IsBound() const noexcept { return bound_; }

private:
    std::vector<int> codes_;
    std::vector<unsigned long> keysyms_;
    bool bound_ = false;
};

}  // namespace GuiTest
