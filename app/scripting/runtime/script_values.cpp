/*
 * Moves values between script and program in both directions, with ToAscii built on ToText, and
 * TextValue and BytesValue on NewText. Failed conversions clear the pending exception here, so a
 * caller of the To functions cannot tell a failure from a real empty or zero result.
 */
#include "app/scripting/runtime/script_values.h"

#include <js/Conversions.h>
#include <js/String.h>

namespace JSApi {

std::u16string ToText(JSContext* cx, JS::HandleValue value) {
    JS::RootedString string(cx, JS::ToString(cx, value));
    if (string == nullptr) {
        JS_ClearPendingException(cx);
        return {};
    }
    // The copy writes through a range over this buffer, so the buffer must already have the
    // string's full length.
    std::u16string text(JS_GetStringLength(string), u'\0');
    if (!JS_CopyStringChars(cx, mozilla::Range<char16_t>(text.data(), text.size()), string)) {
        JS_ClearPendingException(cx);
        return {};
    }
    return text;
}

std::string ToAscii(JSContext* cx, JS::HandleValue value) {
    const std::u16string text = ToText(cx, value);
    std::string bytes;
    bytes.reserve(text.size());
    for (const char16_t unit : text)
        bytes.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    return bytes;
}

double ToNumber(JSContext* cx, JS::HandleValue value) {
    double number = 0.0;
    if (!JS::ToNumber(cx, value, &number)) {
        JS_ClearPendingException(cx);
        return 0.0;
    }
    return number;
}

int32_t ToInt32(JSContext* cx, JS::HandleValue value) {
    int32_t number = 0;
    // Wraps modulo 2^32 instead of clamping: 4294967295 gives -1, and NaN gives 0.
    if (!JS::ToInt32(cx, value, &number)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    return number;
}

bool ToBoolean(JS::HandleValue value) {
    return JS::ToBoolean(value);
}

// The returned pointer is not rooted; root or store it before anything that can collect garbage.
JSString* NewText(JSContext* cx, std::u16string_view text) {
    JSString* string = JS_NewUCStringCopyN(cx, text.data(), text.size());
    if (string == nullptr)
        JS_ClearPendingException(cx);
    return string;
}

JS::Value TextValue(JSContext* cx, std::u16string_view text) {
    JSString* string = NewText(cx, text);
    return string != nullptr ? JS::StringValue(string) : JS_GetEmptyStringValue(cx);
}

JS::Value BytesValue(JSContext* cx, std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    // Going through unsigned char keeps byte 0xE9 at U+00E9; a signed char would widen to U+FFE9.
    for (const char byte : bytes)
        text.push_back(static_cast<unsigned char>(byte));
    return TextValue(cx, text);
}

}  // namespace JSApi
