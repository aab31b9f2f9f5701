#pragma once

namespace Platform {

// Whether the key (a toolkit key code) was down when the input now being handled happened, not
// at this moment: on a busy machine the user may have let go of Shift before the Tab that came
// with it is read. Shift, Ctrl and Alt come from the event being handled; other keys, and any
// key outside an event, from the keyboard now. GUI thread only.
bool IsKeyDownAtInput(int key);

}  // namespace Platform
