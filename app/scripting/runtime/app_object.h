#pragma once

#include <jsapi.h>

// The "App" class: the one "app" object that every document's scripts share.
namespace JSApi {

bool BuildAppTemplate(JSContext* cx);
const JSClass* GetAppInstanceTemplate();
// A new "App" object; its reserved slot holds a null host.
JSObject* NewAppObject(JSContext* cx);
void ReleaseAppTemplate();

}  // namespace JSApi
