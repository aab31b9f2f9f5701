/*
 * Works out which of the tab list's buttons are enabled, starting from the states passed in and
 * overwriting those a rule covers.
 */
#include "app/ribbon/custom_tab/tab_buttons.h"

TabButtonStates UpdateTabButtonStates(int selection, int count, TabButtonStates states) {
    if (selection == -1) {
        states.moveUp = false;
        states.moveDown = false;
    } else if (selection == 0) {
        states.moveUp = false;
        if (count >= 2)
            states.moveDown = true;
    } else if (selection == count - 1 && count > 1) {
        states.moveDown = false;
        states.moveUp = true;
    } else {
        states.moveUp = true;
        states.moveDown = true;
    }
    // These follow the count alone: selection -1 with 3 entries leaves both on.
    states.remove = count > 0;
    states.clear = count > 0;
    return states;
}
