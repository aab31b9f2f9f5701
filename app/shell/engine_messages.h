#pragma once

#include <cstdint>

namespace JSApi {

// The engine's notification callback: the UI text of the code (with 0x10000 set) in the error
// report box, when there is one. The engine may call from any thread; the box is shown on the
// GUI thread.
void OnEngineMessage(int32_t code);

}  // namespace JSApi
