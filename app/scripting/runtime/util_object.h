#pragma once

#include <jsapi.h>

// The "Util" class: the one "util" object with the formatting methods.
namespace JSApi {

bool BuildUtilTemplate(JSContext* cx);
JSObject* NewUtilObject(JSContext* cx);
void ReleaseUtilTemplate();

}  // namespace JSApi
