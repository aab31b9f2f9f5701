#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace Core {

// The UI texts the engine shows, by id, from whatever the program has installed (the GUI's
// text tables); the engine does not depend on them. Empty until one is installed, and for ids
// the source lacks.
using UiTextSource = std::function<std::u16string(uint32_t id)>;
void SetUiTextSource(UiTextSource source);
std::u16string LoadUiText(uint32_t id);

}  // namespace Core
