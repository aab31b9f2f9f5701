#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The engine shows a few texts of the program's own (annotation type names, the default name of
// a digital ID) in the user's UI language. It does not know the program's text tables: the host
// hands it the lookup once at start-up.
namespace Core {

// The text of a UI text id in the current UI language; empty for an unknown id.
using UITextLookup = std::function<std::u16string(uint32_t id)>;

// Sets the lookup for the whole process; an empty one answers empty texts. Set it before any
// thread looks texts up.
void SetUITextLookup(UITextLookup lookup);

// The text through the lookup; empty without one.
std::u16string LoadUIText(uint32_t id);

}  // namespace Core
