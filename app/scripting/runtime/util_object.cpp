/*
 * Defines the script class behind "util" and its native methods. Each native converts its
 * arguments through the script_values helpers, leaves the formatting to util_format where it is
 * needed, and stores the result in rval. The natives return true throughout, so a script sees a
 * return value and no exception from them. Build, instance creation and release all work on one
 * shared template.
 */
#include "app/scripting/runtime/util_object.h"

#include <string>

#include "app/scripting/runtime/class_template.h"
#include "app/scripting/runtime/script_values.h"
#include "app/scripting/runtime/util_format.h"

namespace JSApi {

namespace {

const JSClass kUtilClass = {"Util", 0, nullptr, nullptr, nullptr, nullptr};

// Created on first use and kept until the process exits, so what it holds is let go by
// ReleaseUtilTemplate, not by the end of a scope.
ClassTemplate& UtilTemplate() {
    static ClassTemplate utilTemplate;
    return utilTemplate;
}

// Serves several method names: the call succeeds and gives undefined, whatever the arguments.
bool Nothing(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

bool Printf(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::u16string format = ToText(cx, args.get(0));
    std::u16string result;
    // Index of the next argument to use; 0 is the format itself.
    unsigned next = 1;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            result.push_back(format[i]);
            continue;
        }
        // A "%" without an argument left, or without a conversion after it, is dropped.
        if (next >= args.length())
            continue;
        // Whatever lies between "%" and the first of these characters belongs to the conversion.
        // If none follows, only the "%" is dropped and the text after it is copied as usual.
        const size_t end = format.find_first_of(u"%dfsx", i + 1);
        if (end == std::u16string::npos)
            continue;
        // A second "%" prints one percent sign and uses up no argument.
        if (format[end] == u'%') {
            result.push_back(u'%');
            i = end;
            continue;
        }
        const JS::HandleValue value = args[next++];
        const std::u16string_view conversion = std::u16string_view(format).substr(i + 1, end - i);
        const char16_t letter = format[end];
        // Only the conversion the letter needs is run, because converting an object can call its
        // script-defined toString or valueOf.
        result += FormatPrintfConversion(conversion, letter == u'f' ? ToNumber(cx, value) : 0.0,
                                         letter == u'd' || letter == u'x' ? ToInt32(cx, value) : 0,
                                         letter == u's' ? ToText(cx, value) : std::u16string());
        i = end;
    }
    args.rval().set(TextValue(cx, result));
    return true;
}

bool Printx(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The temporaries from ToText live until the whole statement ends, so the views passed to
    // FormatPrintx stay valid.
    args.rval().set(TextValue(cx, FormatPrintx(ToText(cx, args.get(0)), ToText(cx, args.get(1)))));
    return true;
}

bool Printd(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The result is unused, but the conversion can still run the argument's toString.
    ToText(cx, args.get(0));
    const std::u16string date = ToText(cx, args.get(1));
    args.rval().set(TextValue(cx, std::u16string_view(date).substr(0, 24)));
    return true;
}

// The enumerate flag lets scripts list these names with Object.keys on the prototype. The numbers
// only set each function's length property; missing arguments arrive as undefined.
const JSFunctionSpec kUtilMethods[] = {
    JS_FN("crackURL", Nothing, 0, JSPROP_ENUMERATE),
    JS_FN("iconStreamFromIcon", Nothing, 0, JSPROP_ENUMERATE),
    JS_FN("printd", Printd, 2, JSPROP_ENUMERATE),
    JS_FN("printf", Printf, 1, JSPROP_ENUMERATE),
    JS_FN("printx", Printx, 2, JSPROP_ENUMERATE),
    JS_FN("scand", Nothing, 0, JSPROP_ENUMERATE),
    JS_FN("spansToXML", Nothing, 0, JSPROP_ENUMERATE),
    JS_FN("streamFromString", Nothing, 0, JSPROP_ENUMERATE),
    JS_FN("stringFromStream", Nothing, 0, JSPROP_ENUMERATE),
    JS_FN("xmlToSpans", Nothing, 0, JSPROP_ENUMERATE),
    JS_FS_END,
};

}  // namespace

bool BuildUtilTemplate(JSContext* cx) {
    return UtilTemplate().Build(cx, &kUtilClass, nullptr, kUtilMethods);
}

JSObject* NewUtilObject(JSContext* cx) {
    return UtilTemplate().NewInstance(cx, nullptr);
}

void ReleaseUtilTemplate() {
    UtilTemplate().Release();
}

}  // namespace JSApi
