#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <jsapi.h>

// Conversions between the engine's values and the program's texts and numbers, with the
// engine's own conversion rules (ToString, ToNumber, ToInt32, ToBoolean). A conversion that
// throws (an object whose toString throws) gives the empty or zero answer and leaves no
// exception behind.
namespace JSApi {

// The string form of the value as UTF-16.
std::u16string ToText(JSContext* cx, JS::HandleValue value);
// The value's string form with every unit above 0x7F made "?": the engine's 8-bit view.
std::string ToAscii(JSContext* cx, JS::HandleValue value);
double ToNumber(JSContext* cx, JS::HandleValue value);
int32_t ToInt32(JSContext* cx, JS::HandleValue value);
bool ToBoolean(JS::HandleValue value);

// A new string of the text; null when out of memory.
JSString* NewText(JSContext* cx, std::u16string_view text);
// A string value of the text (the empty string when out of memory).
JS::Value TextValue(JSContext* cx, std::u16string_view text);
// A string value of Latin-1 bytes, one unit per byte.
JS::Value BytesValue(JSContext* cx, std::string_view bytes);

}  // namespace JSApi
