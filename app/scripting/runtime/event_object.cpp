/*
 * Builds the prototype behind script events from a table of names, initial values and write
 * rights, then hands out instances that inherit from it. One static template holds the result, so
 * the build comes before the first instance and the release after the last. A new event has no
 * properties from here of its own: a read falls through to the prototype until a caller defines
 * one.
 */
#include "app/scripting/runtime/event_object.h"

#include <js/Array.h>
#include <js/PropertyAndElement.h>

#include "app/scripting/runtime/class_template.h"

namespace JSApi {

namespace {

const JSClass kEventClass = {"Event", 0, nullptr, nullptr, nullptr, nullptr};

ClassTemplate& EventTemplate() {
    static ClassTemplate eventTemplate;
    return eventTemplate;
}

// Kinds rather than values, because strings, arrays and objects need a live context, while the
// table below is a compile-time constant.
enum class Initial { kEmptyText, kOne, kFalse, kTrue, kEmptyArray, kEmptyObject, kZero };

struct EventProperty {
    const char* name;
    Initial initial;
    // False blocks plain assignment on the events too, since script assignment respects an
    // inherited read-only property: `event.commitKey = 2` leaves 1. A caller has to define an own
    // property instead.
    bool writable;
};

// In the order scripts enumerate them.
constexpr EventProperty kProperties[] = {
    {"change", Initial::kEmptyText, true},      {"changeEx", Initial::kEmptyText, false},
    {"commitKey", Initial::kOne, false},        {"fieldFull", Initial::kFalse, false},
    {"keyDown", Initial::kFalse, false},        {"modifier", Initial::kFalse, false},
    {"name", Initial::kEmptyText, false},       {"rc", Initial::kTrue, true},
    {"richChange", Initial::kEmptyArray, true}, {"richChangeEx", Initial::kEmptyArray, true},
    {"richValue", Initial::kEmptyArray, true},  {"selEnd", Initial::kZero, true},
    {"selStart", Initial::kZero, true},         {"shift", Initial::kFalse, false},
    {"source", Initial::kEmptyObject, false},   {"target", Initial::kEmptyObject, false},
    {"targetName", Initial::kEmptyText, false}, {"type", Initial::kEmptyText, false},
    {"value", Initial::kEmptyText, true},       {"willCommit", Initial::kFalse, false},
};

bool InitialValue(JSContext* cx, Initial initial, JS::MutableHandleValue value) {
    switch (initial) {
        case Initial::kEmptyText:
            value.set(JS_GetEmptyStringValue(cx));
            return true;
        case Initial::kOne:
            value.setInt32(1);
            return true;
        case Initial::kZero:
            value.setInt32(0);
            return true;
        case Initial::kFalse:
            value.setBoolean(false);
            return true;
        case Initial::kTrue:
            value.setBoolean(true);
            return true;
        case Initial::kEmptyArray: {
            JSObject* array = JS::NewArrayObject(cx, 0);
            // A failed allocation stores null and answers false; the exception it leaves pending
            // is cleared by BuildEventTemplate.
            value.setObjectOrNull(array);
            return array != nullptr;
        }
        case Initial::kEmptyObject: {
            JSObject* object = JS_NewPlainObject(cx);
            value.setObjectOrNull(object);
            return object != nullptr;
        }
    }
    return false;
}

}  // namespace

bool BuildEventTemplate(JSContext* cx) {
    ClassTemplate& eventTemplate = EventTemplate();
    if (!eventTemplate.Build(cx, &kEventClass, nullptr, nullptr))
        return false;
    // Rooted because each definition below may allocate and so start a garbage collection.
    JS::RootedObject prototype(cx, eventTemplate.GetPrototype());
    JS::RootedValue value(cx);
    for (const EventProperty& property : kProperties) {
        const unsigned attributes = JSPROP_ENUMERATE | (property.writable ? 0 : JSPROP_READONLY);
        if (!InitialValue(cx, property.initial, &value) ||
            !JS_DefineProperty(cx, prototype, property.name, value, attributes)) {
            JS_ClearPendingException(cx);
            return false;
        }
    }
    return true;
}

JSObject* NewEventObject(JSContext* cx) {
    return EventTemplate().NewInstance(cx, nullptr);
}

void ReleaseEventTemplate() {
    EventTemplate().Release();
}

}  // namespace JSApi
