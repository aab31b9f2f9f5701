#pragma once

#include <string>

// The clipboard's text with the desktop's line ends as the caret's paragraph breaks; empty when
// it has none or cannot be opened.
std::u16string ReadClipboardText();
