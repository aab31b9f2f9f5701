#pragma once

#include <functional>

class wxDialog;
class wxSizer;

// The OK and Cancel buttons of a small dialog, right-aligned: OK runs `onOk` and ends the
// dialog with 1, Cancel, Escape and the close box end it with 2.
wxSizer* MakeOkCancelRow(wxDialog& dialog, std::function<void()> onOk = {});
