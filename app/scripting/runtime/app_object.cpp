/*
 * Provides the "app" object that scripts see: a prototype with the methods, built once, and
 * instances that carry the accessors. Most members are placeholders that answer undefined; the
 * viewer identity, alert, beep and getString do real work. BuildAppTemplate has to succeed before
 * NewAppObject can return an object. The template and the user interface pointer are
 * function-local statics shared by all callers, and alert and beep cope with that pointer being
 * null. The native functions here return true on every path, so an unsuitable argument ends in a
 * default result and not in a failed call.
 */
#include "app/scripting/runtime/app_object.h"

#include <js/Object.h>

#include <map>
#include <string>
#include <vector>

#include "app/scripting/runtime/class_template.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/scripting/runtime/script_user_interface.h"
#include "app/scripting/runtime/script_values.h"
#include "app/scripting/runtime/script_watchdog.h"
#include "common/localization/localization.h"

namespace JSApi {

namespace {

// One reserved slot is declared because NewAppObject writes slot 0.
const JSClass kAppClass = {"App",  JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr,
                           nullptr};

ClassTemplate& AppTemplate() {
    static ClassTemplate appTemplate;
    return appTemplate;
}

// Returns a reference to the pointer, so SetScriptUserInterface can assign through it. It is null
// until then, and nothing here deletes what it points to.
ScriptUserInterface*& UserInterface() {
    static ScriptUserInterface* userInterface = nullptr;
    return userInterface;
}

// Serves as getter, setter and method alike. As a setter it drops the value, so after
// app.fullscreen = true the property still reads undefined.
bool Undefined(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

bool ViewerType(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().set(TextValue(cx, u"Exchange-Pro"));
    return true;
}

bool ViewerVariation(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().set(TextValue(cx, u"Full"));
    return true;
}

bool ViewerVersion(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(12);
    return true;
}

// The script's arguments are message, an unread second one, button type and title. The interface
// reports the id of the pressed button, which is translated to the script's own numbers; the
// result stays undefined without an interface or for an id not listed.
bool Alert(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    // get(0) yields undefined when the argument is missing, so alert() shows the text "undefined".
    const std::u16string message = ToText(cx, args.get(0));
    std::vector<int32_t> buttons;
    // Fewer than three arguments mean a single button, id 1. A type that is given but not listed,
    // such as 9, leaves the list empty.
    if (args.length() < 3) {
        buttons = {1};
    } else {
        switch (ToInt32(cx, args[2])) {
            case 1:
                buttons = {1, 2};
                break;
            case 2:
                buttons = {6, 7};
                break;
            case 3:
                buttons = {6, 7, 2};
                break;
            default:
                break;
        }
    }
    // The trailing space stays when no title is given; with 'T' the title becomes "JavaScript T".
    std::u16string title = u"JavaScript ";
    if (args.length() > 3)
        title += ToText(cx, args[3]);
    ScriptUserInterface* userInterface = UserInterface();
    if (userInterface == nullptr)
        return true;
    int32_t pressed = 0;
    {
        // The user's time does not count against the script.
        ScriptWatchdog::PauseScope pause(GetWatchdog());
        pressed = userInterface->Alert(title, message, buttons);
    }
    // Button ids and script results differ: with type 3 the box offers 6, 7 and 2, and pressing 7
    // gives the script 3, pressing 6 gives 4.
    switch (pressed) {
        case 1:
            args.rval().setInt32(1);
            break;
        case 2:
            args.rval().setInt32(2);
            break;
        case 7:
            args.rval().setInt32(3);
            break;
        case 6:
            args.rval().setInt32(4);
            break;
        default:
            break;
    }
    return true;
}

bool Beep(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    // Null means no sound: beep(7) matches no case and stays silent, while beep() without
    // arguments rings the bell.
    const char* sound = nullptr;
    if (args.length() == 0) {
        sound = "bell";
    } else {
        switch (ToInt32(cx, args[0])) {
            case 0:
                sound = "dialog-error";
                break;
            case 1:
                sound = "dialog-warning";
                break;
            case 2:
                sound = "dialog-question";
                break;
            case 3:
                sound = "dialog-information";
                break;
            default:
                break;
        }
    }
    if (sound != nullptr && UserInterface() != nullptr)
        UserInterface()->PlaySound(sound);
    return true;
}

// Ties a key that scripts pass to getString to the id of its localized text.
struct ScriptText {
    const char16_t* key;
    uint32_t textId;
};

// Two keys may share one id: IDS_INVALID_DATE and IDS_INVALID_DATE2 both load 7306 and so read the
// same.
constexpr ScriptText kScriptTexts[] = {
    {u"IDS_GREATER_THAN", 7302},  {u"IDS_GT_AND_LT", 7303},    {u"IDS_LESS_THAN", 7304},
    {u"IDS_INVALID_MONTH", 7305}, {u"IDS_INVALID_DATE", 7306}, {u"IDS_INVALID_DATE2", 7306},
    {u"IDS_INVALID_VALUE", 7307}, {u"IDS_AM", 7308},           {u"IDS_PM", 7309},
    {u"IDS_MONTH_INFO", 7310},
};

// Built at the first use, in the UI language of that moment, and kept.
std::map<std::u16string, std::u16string>& ScriptTextTable() {
    static std::map<std::u16string, std::u16string> table = [] {
        std::map<std::u16string, std::u16string> texts;
        for (const ScriptText& text : kScriptTexts)
            texts.emplace(text.key, Localization::LoadText(text.textId));
        // This text has no id and is the same in every UI language.
        texts.emplace(u"IDS_STARTUP_CONSOLE_MSG", u"Startup console msg");
        return texts;
    }();
    return table;
}

// The key is the second argument and the first is never read. A lone argument is therefore not
// taken as the key: getString('IDS_AM') answers an empty text.
bool GetString(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() < 2) {
        args.rval().set(JS_GetEmptyStringValue(cx));
        return true;
    }
    // A key not in the table joins it with an empty text.
    const std::u16string& text = ScriptTextTable()[ToText(cx, args[1])];
    args.rval().set(TextValue(cx, text));
    return true;
}

// Without a setter an assignment is ignored in ordinary code and throws a TypeError in strict
// code.
#define VORLA_APP_GETTER(name) JS_PSG(name, Undefined, JSPROP_ENUMERATE)
// With a setter the assignment succeeds in strict code too, and the value is dropped.
#define VORLA_APP_IGNORED(name) JS_PSGS(name, Undefined, Undefined, JSPROP_ENUMERATE)

// Scripts enumerate the accessors in this order, so a new entry shifts the positions of those
// after it. JS_PS_END must stay last, since the engine reads up to it.
const JSPropertySpec kAppProperties[] = {
    VORLA_APP_GETTER("activeDocs"),
    VORLA_APP_IGNORED("calculate"),
    VORLA_APP_GETTER("constants"),
    VORLA_APP_IGNORED("focusRect"),
    VORLA_APP_GETTER("formsVersion"),
    VORLA_APP_GETTER("fromPDFConverters"),
    VORLA_APP_GETTER("fs"),
    VORLA_APP_IGNORED("fullscreen"),
    VORLA_APP_IGNORED("language"),
    VORLA_APP_GETTER("media"),
    VORLA_APP_GETTER("monitors"),
    VORLA_APP_GETTER("numPlugIns"),
    VORLA_APP_IGNORED("openInPlace"),
    VORLA_APP_GETTER("platform"),
    VORLA_APP_GETTER("plugIns"),
    VORLA_APP_GETTER("printColorProfiles"),
    VORLA_APP_GETTER("printerNames"),
    VORLA_APP_IGNORED("runtimeHighlight"),
    VORLA_APP_IGNORED("runtimeHighlightColor"),
    VORLA_APP_GETTER("thermometer"),
    VORLA_APP_IGNORED("toolbar"),
    VORLA_APP_IGNORED("toolbarHorizontal"),
    VORLA_APP_IGNORED("toolbarVertical"),
    JS_PSG("viewerType", ViewerType, JSPROP_ENUMERATE),
    JS_PSG("viewerVariation", ViewerVariation, JSPROP_ENUMERATE),
    JS_PSG("viewerVersion", ViewerVersion, JSPROP_ENUMERATE),
    JS_PS_END,
};

// The 0 is only the function's length property; scripts may pass any number of arguments.
#define VORLA_APP_METHOD(name) JS_FN(name, Undefined, 0, JSPROP_ENUMERATE)

// These go on the prototype, not on the instance, so Object.keys(app) does not list them.
const JSFunctionSpec kAppMethods[] = {
    VORLA_APP_METHOD("addMenuItem"),
    VORLA_APP_METHOD("addSubMenu"),
    VORLA_APP_METHOD("addToolButton"),
    JS_FN("alert", Alert, 4, JSPROP_ENUMERATE),
    JS_FN("beep", Beep, 1, JSPROP_ENUMERATE),
    VORLA_APP_METHOD("beginPriv"),
    VORLA_APP_METHOD("browseForDoc"),
    VORLA_APP_METHOD("clearInterval"),
    VORLA_APP_METHOD("clearTimeOut"),
    VORLA_APP_METHOD("endPriv"),
    VORLA_APP_METHOD("execDialog"),
    VORLA_APP_METHOD("execMenuItem"),
    VORLA_APP_METHOD("getNthPlugInName"),
    VORLA_APP_METHOD("getPath"),
    JS_FN("getString", GetString, 2, JSPROP_ENUMERATE),
    VORLA_APP_METHOD("goBack"),
    VORLA_APP_METHOD("goForward"),
    VORLA_APP_METHOD("hideMenuItem"),
    VORLA_APP_METHOD("hideToolbarButton"),
    VORLA_APP_METHOD("launchURL"),
    VORLA_APP_METHOD("listMenuItems"),
    VORLA_APP_METHOD("listToolbarButtons"),
    VORLA_APP_METHOD("mailGetAddrs"),
    VORLA_APP_METHOD("mailMsg"),
    VORLA_APP_METHOD("newDoc"),
    VORLA_APP_METHOD("newFDF"),
    VORLA_APP_METHOD("popUpMenu"),
    VORLA_APP_METHOD("popUpMenuEx"),
    VORLA_APP_METHOD("removeToolButton"),
    VORLA_APP_METHOD("response"),
    VORLA_APP_METHOD("setInterval"),
    VORLA_APP_METHOD("setTimeOut"),
    VORLA_APP_METHOD("trustedFunction"),
    VORLA_APP_METHOD("trustPropagatorFunction"),
    JS_FS_END,
};

}  // namespace

// Keeps the bare pointer, so the caller must pass null before the interface is destroyed. With
// null, alert returns undefined and beep does nothing.
void SetScriptUserInterface(ScriptUserInterface* userInterface) {
    UserInterface() = userInterface;
}

ScriptUserInterface* GetScriptUserInterface() {
    return UserInterface();
}

// The null parent makes the prototype an ordinary object of the current realm, so a realm has to
// be entered before this call.
bool BuildAppTemplate(JSContext* cx) {
    return AppTemplate().Build(cx, &kAppClass, nullptr, kAppMethods);
}

const JSClass* GetAppInstanceTemplate() {
    return &kAppClass;
}

// Null when the template is not built or the engine failed. The pointer returned is not rooted:
// the caller has to root it before anything that can collect garbage.
JSObject* NewAppObject(JSContext* cx) {
    JSObject* app = AppTemplate().NewInstance(cx, kAppProperties);
    if (app != nullptr)
        JS::SetReservedSlot(app, 0, JS::PrivateValue(nullptr));
    return app;
}

// From here on NewAppObject returns null until BuildAppTemplate succeeds again.
void ReleaseAppTemplate() {
    AppTemplate().Release();
}

}  // namespace JSApi
