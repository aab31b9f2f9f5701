#pragma once

#include <jsapi.h>

// The "Event" class: what a field script learns of the trigger that runs it and answers through.
// Its twenty properties live on the prototype with their initial values (read-only where a
// script may not answer through them); the callers of a trigger define the values they set as
// the event's own properties. The two objects and three arrays of the prototype are shared by
// every event.
namespace JSApi {

// Builds the class in the entered shared realm; false when the engine failed.
bool BuildEventTemplate(JSContext* cx);
// A new event; null when the class is not built. The caller has entered a realm.
JSObject* NewEventObject(JSContext* cx);
void ReleaseEventTemplate();

}  // namespace JSApi
