#pragma once

// Which of the editor's buttons work for the tab list's selection (-1 for none) and count. A
// move button that the rule leaves alone keeps the state it had.
struct TabButtonStates {
    bool moveUp = false;
    bool moveDown = false;
    bool remove = false;
    bool clear = false;
};

TabButtonStates UpdateTabButtonStates(int selection, int count, TabButtonStates previous);
