/*
 * Gives scripts the "Field" object and carries their reads and writes to the engine's form field.
 * Each object keeps a weak reference to its field in a reserved slot; the working accessors lock
 * it first, and when the field is gone or was never there they answer undefined and drop writes.
 * The natives here return true on every path, so a script sees no exception from them. The
 * template must be built before objects are made.
 */
#include "app/scripting/runtime/field_object.h"

#include <js/Array.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "app/scripting/runtime/class_template.h"
#include "app/scripting/runtime/document_script_context.h"
#include "app/scripting/runtime/field_events.h"
#include "app/scripting/runtime/script_engine.h"
#include "app/scripting/runtime/script_user_interface.h"
#include "app/scripting/runtime/script_values.h"
#include "app/scripting/runtime/script_watchdog.h"
#include "engine/forms/annotation.h"
#include "engine/forms/form_field.h"
#include "engine/forms/text_form_field.h"
#include "engine/forms/widget_annotation.h"

namespace JSApi {

namespace {

using FieldReference = std::weak_ptr<Core::FormField>;

// The slot holds a pointer to a heap-allocated weak reference, so a field object that a script
// keeps does not keep the field alive.
constexpr size_t kFieldSlot = 0;
// Single bits of the field flags; counted from 1, as PDF does, they are bits 13, 19 and 27.
constexpr int32_t kMultiline = 0x1000;
constexpr int32_t kEdit = 0x40000;
constexpr int32_t kCommitOnSelChange = 0x4000000;

// Frees the reference that NewFieldObject allocated. An object that was collected before its slot
// was filled still holds undefined there, which must not be read as a pointer.
void FinalizeField(JS::GCContext*, JSObject* object) {
    const JS::Value slot = JS::GetReservedSlot(object, kFieldSlot);
    if (!slot.isUndefined())
        delete static_cast<FieldReference*>(slot.toPrivate());
}

const JSClassOps kFieldClassOps = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, FinalizeField, nullptr, nullptr, nullptr,
};

// One reserved slot for the reference. Foreground finalization keeps the release of the weak
// pointer on the engine's main thread instead of a background sweep.
const JSClass kFieldClass = {
    "Field",         JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE,
    &kFieldClassOps, nullptr,
    nullptr,         nullptr};

ClassTemplate& FieldTemplate() {
    static ClassTemplate fieldTemplate;
    return fieldTemplate;
}

// The field of the call's holder; null when it stands for none.
std::shared_ptr<Core::FormField> Holder(const JS::CallArgs& args) {
    // A script can call an accessor with any `this`, so a plain value gives null here and a
    // foreign object is turned away by GetBoundField. The shared pointer returned keeps the field
    // alive for the rest of the call.
    return args.thisv().isObject() ? GetBoundField(&args.thisv().toObject()) : nullptr;
}

// Stands in as getter, setter and method for names that exist but do nothing. Reading gives
// undefined, and since the name is taken by an accessor, assigning does not create an ordinary
// property either.
bool Undefined(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// The bit is a template argument because a native is a bare function pointer with no room for
// data; each flag gets its own instance.
template <int32_t Bit>
bool GetFlag(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        args.rval().setUndefined();
    else
        args.rval().setBoolean((field->GetFlags() & Bit) != 0);
    return true;
}

template <int32_t Bit>
bool SetFlag(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (const std::shared_ptr<Core::FormField> field = Holder(args)) {
        const int32_t flags = field->GetFlags();
        // Touches its own bit and keeps the others: 0x41000 with multiline set to false becomes
        // 0x40000. A missing argument reads as undefined and clears the bit.
        field->SetFlags(ToBoolean(args.get(0)) ? flags | Bit : flags & ~Bit);
    }
    return true;
}

bool GetHidden(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    // The first widget speaks for the whole field, whereas SetHidden writes to all of them. A
    // field without widgets answers undefined, not false.
    const std::shared_ptr<Core::WidgetAnnotation> widget =
        field != nullptr ? field->GetFirstWidget() : nullptr;
    if (widget != nullptr)
        args.rval().setBoolean((widget->GetFlags() & Core::Annotation::kHidden) != 0);
    return true;
}

bool SetHidden(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        return true;
    const bool hide = ToBoolean(args.get(0));
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field->GetWidgets()) {
        const int32_t flags = widget->GetFlags();
        widget->SetFlags(hide ? flags | Core::Annotation::kHidden
                              : flags & ~Core::Annotation::kHidden);
    }
    return true;
}

bool GetName(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        args.rval().setUndefined();
    else
        args.rval().set(TextValue(cx, ScriptText(field->GetPartialName())));
    return true;
}

bool GetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        args.rval().setUndefined();
    else
        args.rval().set(TextValue(cx, field->GetValue()));
    return true;
}

bool SetValue(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (const std::shared_ptr<Core::FormField> field = Holder(args))
        StoreFieldValue(*field, ToText(cx, args.get(0)));
    return true;
}

bool GetCharLimit(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The cast gives null both for a missing field and for one that is not a text field, so one
    // test covers the two.
    const auto text = std::dynamic_pointer_cast<Core::TextFormField>(Holder(args));
    if (text == nullptr)
        args.rval().setUndefined();
    else
        args.rval().setInt32(text->GetMaxLength());
    return true;
}

bool SetCharLimit(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    if (const auto text = std::dynamic_pointer_cast<Core::TextFormField>(Holder(args))) {
        text->SetMaxLength(ToInt32(cx, args.get(0)));
        // The widgets lay their text out under the new limit.
        for (const std::shared_ptr<Core::WidgetAnnotation>& widget : text->GetWidgets()) {
            widget->UpdateAppearance();
            widget->SetModified(true);
        }
    }
    return true;
}

// The position is the border style code, "beveled" being 2. Getter and setter both rely on it, so
// reordering would change what the codes mean to scripts.
constexpr const char* kBorderStyleNames[] = {"solid", "dashed", "beveled", "inset", "underline"};

bool GetBorderStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    const std::shared_ptr<Core::WidgetAnnotation> widget =
        field != nullptr ? field->GetFirstWidget() : nullptr;
    if (widget == nullptr)
        return true;
    const int32_t code = widget->GetBorderStyleCode();
    // Guards the table, which has five names; a code outside it leaves the answer undefined.
    if (code >= 0 && code < 5)
        args.rval().set(BytesValue(cx, kBorderStyleNames[code]));
    return true;
}

bool SetBorderStyle(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        return true;
    // Exact names only; "solid" and anything else are code 0.
    const std::u16string name = ToText(cx, args.get(0));
    int32_t code = 0;
    // Starts at 1 because code 0 is the preset answer. "inset" gives 3, while "Inset" matches
    // nothing and stays 0.
    for (int32_t i = 1; i < 5; ++i) {
        const std::string_view known = kBorderStyleNames[i];
        // The names are plain ASCII bytes, so widening them one by one gives the UTF-16 text to
        // compare with.
        if (name == std::u16string(known.begin(), known.end()))
            code = i;
    }
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field->GetWidgets())
        widget->SetBorderStyleCode(code);
    return true;
}

bool GetTextColor(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    const std::shared_ptr<Core::WidgetAnnotation> widget =
        field != nullptr ? field->GetFirstWidget() : nullptr;
    if (widget == nullptr)
        return true;
    const uint32_t packed = widget->GetTextColor();
    // Rooted because creating the elements may start a garbage collection.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 4));
    if (array == nullptr) {
        JS_ClearPendingException(cx);
        return true;
    }
    JS::RootedValue element(cx, BytesValue(cx, "RGB"));
    JS_SetElement(cx, array, 0, element);
    // Red sits in bits 16 to 23, so the shifts are 16, 8 and 0. A packed 0xFF336699 gives 51, 102
    // and 153, which scripts see as 0.2, 0.4 and 0.6; the top byte is left out.
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t channel = (packed >> (16 - 8 * i)) & 0xFF;
        element.setDouble(channel / 255.0);
        JS_SetElement(cx, array, i + 1, element);
    }
    args.rval().setObject(*array);
    return true;
}

// A component times 255, truncated toward zero, its low 8 bits; a component that is no number
// gives 0.
uint32_t Channel(JSContext* cx, JS::HandleObject array, uint32_t index) {
    JS::RootedValue element(cx);
    if (!JS_GetElement(cx, array, index, &element)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    const double scaled = ToNumber(cx, element) * 255.0;
    // Not a number and the infinities have to go before the cast, whose result would be undefined
    // for them.
    if (!std::isfinite(scaled))
        return 0;
    // Goes through a signed integer because converting a negative double straight to unsigned is
    // undefined. 0.5 gives 127 and 1 gives 255; values outside the range wrap, not clamp: 2 is 510
    // and gives 254, -1 is -255 and gives 1.
    return static_cast<uint32_t>(static_cast<int64_t>(std::trunc(scaled)) & 0xFF);
}

bool SetTextColor(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    const std::shared_ptr<Core::WidgetAnnotation> first =
        field != nullptr ? field->GetFirstWidget() : nullptr;
    if (first == nullptr)
        return true;
    // 0xAARRGGBB, blue in the low byte; an unknown space keeps the first widget's colour.
    uint32_t packed = first->GetTextColor();
    if (args.get(0).isObject()) {
        // Indexing the arguments directly is allowed here because get(0) has just shown that there
        // is one.
        JS::RootedObject array(cx, &args[0].toObject());
        JS::RootedValue space(cx);
        if (!JS_GetElement(cx, array, 0, &space))
            JS_ClearPendingException(cx);
        const std::u16string name = ToText(cx, space);
        if (name == u"RGB") {
            // ["RGB", 1, 0.5, 0] packs to 0xFFFF7F00 here and goes to the widgets as 0x007FFF.
            packed = 0xFF000000u | Channel(cx, array, 1) << 16 | Channel(cx, array, 2) << 8 |
                     Channel(cx, array, 3);
        } else if (name == u"G") {
            // One component for all three channels: ["G", 0.5] packs to 0xFF7F7F7F. GetTextColor
            // later reports it as "RGB", since the space is not kept.
            const uint32_t gray = Channel(cx, array, 1);
            packed = 0xFF000000u | gray << 16 | gray << 8 | gray;
        }
    }
    // The widgets take the colour with red in the low byte.
    const uint32_t red = (packed >> 16) & 0xFF;
    const uint32_t green = (packed >> 8) & 0xFF;
    const uint32_t blue = packed & 0xFF;
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field->GetWidgets())
        widget->SetTextColor(red | green << 8 | blue << 16);
    return true;
}

bool GetArray(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        return true;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    if (array == nullptr) {
        JS_ClearPendingException(cx);
        return true;
    }
    JS::RootedValue element(cx);
    uint32_t index = 0;
    const auto add = [&](const std::shared_ptr<Core::FormField>& member) {
        // The index moves on only after an object was made, so a failure shortens the array
        // instead of leaving a hole. The raw pointer goes straight into the rooted element, as
        // storing it may start a collection.
        JSObject* object = NewFieldObject(cx, member);
        if (object == nullptr)
            return;
        element.setObject(*object);
        JS_SetElement(cx, array, index++, element);
    };
    // A field without kids answers with an array of itself, otherwise with its direct kids and not
    // their descendants. The objects are new at each call, so comparing them with === against an
    // earlier field object gives false even for the same field.
    if (field->GetFirstKid() == nullptr) {
        add(field);
    } else {
        for (std::shared_ptr<Core::FormField> kid = field->GetFirstKid(); kid != nullptr;
             kid = field->GetNextKid(kid.get()))
            add(kid);
    }
    args.rval().setObject(*array);
    return true;
}

bool BrowseForFileToSubmit(JSContext*, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    ScriptUserInterface* userInterface = GetScriptUserInterface();
    // Works for text fields and needs a user interface; without either the call does nothing.
    if (field == nullptr || field->GetKind() != Core::FormField::kText || userInterface == nullptr)
        return true;
    std::optional<std::u16string> chosen;
    {
        // The time the user spends choosing must not count against the script's limit. The scope
        // closes before the value is stored, so the clock runs again from there.
        ScriptWatchdog::PauseScope pause(GetWatchdog());
        chosen = userInterface->ChooseFileToSubmit();
    }
    // No choice leaves the field alone. The test is on the optional, so a chosen but empty text
    // would still be stored.
    if (chosen)
        StoreFieldValue(*field, *chosen);
    return true;
}

bool ButtonSetCaption(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    const std::shared_ptr<Core::FormField> field = Holder(args);
    if (field == nullptr)
        return true;
    const std::u16string caption = ToText(cx, args.get(0));
    // A widget whose caption is the same already stays as it is.
    for (const std::shared_ptr<Core::WidgetAnnotation>& widget : field->GetWidgets())
        widget->SetNormalCaption(caption);
    return true;
}

// A getter and setter pair that accepts assignments silently, even in strict mode.
#define VORLA_FIELD_NOTHING(name) JS_PSGS(name, Undefined, Undefined, JSPROP_ENUMERATE)
// Has a getter alone: assignment is ignored in ordinary scripts and throws a TypeError in strict
// ones.
#define VORLA_FIELD_READ_ONLY(name) JS_PSG(name, Undefined, JSPROP_ENUMERATE)

// Handed over for each new object, unlike the methods, which go in once at the build. The engine
// reads up to JS_PS_END, so new entries belong above it.
const JSPropertySpec kFieldProperties[] = {
    VORLA_FIELD_NOTHING("alignment"),
    JS_PSGS("borderStyle", GetBorderStyle, SetBorderStyle, JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("buttonAlignX"),
    VORLA_FIELD_NOTHING("buttonAlignY"),
    VORLA_FIELD_NOTHING("buttonFitBounds"),
    VORLA_FIELD_NOTHING("buttonScaleHow"),
    VORLA_FIELD_NOTHING("buttonScaleWhen"),
    VORLA_FIELD_NOTHING("calcOrderIndex"),
    JS_PSGS("charLimit", GetCharLimit, SetCharLimit, JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("comb"),
    JS_PSGS("commitOnSelChange", GetFlag<kCommitOnSelChange>, SetFlag<kCommitOnSelChange>,
            JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("currentValueIndices"),
    VORLA_FIELD_NOTHING("defaultStyle"),
    VORLA_FIELD_NOTHING("defaultValue"),
    VORLA_FIELD_NOTHING("doNotScroll"),
    VORLA_FIELD_NOTHING("doNotSpellCheck"),
    VORLA_FIELD_NOTHING("delay"),
    VORLA_FIELD_NOTHING("display"),
    VORLA_FIELD_READ_ONLY("doc"),
    JS_PSGS("editable", GetFlag<kEdit>, SetFlag<kEdit>, JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("exportValues"),
    VORLA_FIELD_NOTHING("fileSelect"),
    VORLA_FIELD_NOTHING("fillColor"),
    JS_PSGS("hidden", GetHidden, SetHidden, JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("highlight"),
    VORLA_FIELD_NOTHING("lineWidth"),
    JS_PSGS("multiline", GetFlag<kMultiline>, SetFlag<kMultiline>, JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("multipleSelection"),
    JS_PSG("name", GetName, JSPROP_ENUMERATE),
    VORLA_FIELD_READ_ONLY("numItems"),
    VORLA_FIELD_READ_ONLY("page"),
    VORLA_FIELD_NOTHING("password"),
    VORLA_FIELD_NOTHING("print"),
    VORLA_FIELD_NOTHING("radiosInUnison"),
    VORLA_FIELD_NOTHING("readonly"),
    VORLA_FIELD_NOTHING("rect"),
    VORLA_FIELD_NOTHING("required"),
    VORLA_FIELD_NOTHING("richText"),
    VORLA_FIELD_NOTHING("richValue"),
    VORLA_FIELD_NOTHING("rotation"),
    VORLA_FIELD_NOTHING("strokeColor"),
    VORLA_FIELD_NOTHING("style"),
    VORLA_FIELD_NOTHING("submitName"),
    JS_PSGS("textColor", GetTextColor, SetTextColor, JSPROP_ENUMERATE),
    VORLA_FIELD_NOTHING("textFont"),
    VORLA_FIELD_NOTHING("textSize"),
    VORLA_FIELD_READ_ONLY("type"),
    VORLA_FIELD_NOTHING("userName"),
    JS_PSGS("value", GetValue, SetValue, JSPROP_ENUMERATE),
    VORLA_FIELD_READ_ONLY("valueAsString"),
    JS_PS_END,
};

#define VORLA_FIELD_METHOD(name) JS_FN(name, Undefined, 0, JSPROP_ENUMERATE)

// The number is what scripts read as the function's `length`; it does not limit the arguments, so
// a native has to cope with missing ones. JS_FS_END must stay last.
const JSFunctionSpec kFieldMethods[] = {
    JS_FN("browseForFileToSubmit", BrowseForFileToSubmit, 0, JSPROP_ENUMERATE),
    VORLA_FIELD_METHOD("buttonGetCaption"),
    VORLA_FIELD_METHOD("buttonGetIcon"),
    VORLA_FIELD_METHOD("buttonImportIcon"),
    JS_FN("buttonSetCaption", ButtonSetCaption, 1, JSPROP_ENUMERATE),
    VORLA_FIELD_METHOD("buttonSetIcon"),
    VORLA_FIELD_METHOD("checkThisBox"),
    VORLA_FIELD_METHOD("clearItems"),
    VORLA_FIELD_METHOD("defaultIsChecked"),
    VORLA_FIELD_METHOD("deleteItemAt"),
    JS_FN("getArray", GetArray, 0, JSPROP_ENUMERATE),
    VORLA_FIELD_METHOD("getItemAt"),
    VORLA_FIELD_METHOD("getLock"),
    VORLA_FIELD_METHOD("insertItemAt"),
    VORLA_FIELD_METHOD("isBoxChecked"),
    VORLA_FIELD_METHOD("isDefaultChecked"),
    VORLA_FIELD_METHOD("setAction"),
    VORLA_FIELD_METHOD("setFocus"),
    VORLA_FIELD_METHOD("setItems"),
    VORLA_FIELD_METHOD("setLock"),
    VORLA_FIELD_METHOD("signatureGetModifications"),
    VORLA_FIELD_METHOD("signatureGetSeedValue"),
    VORLA_FIELD_METHOD("signatureInfo"),
    VORLA_FIELD_METHOD("signatureSetSeedValue"),
    VORLA_FIELD_METHOD("signatureSign"),
    VORLA_FIELD_METHOD("signatureValidate"),
    JS_FS_END,
};

}  // namespace

bool BuildFieldTemplate(JSContext* cx) {
    return FieldTemplate().Build(cx, &kFieldClass, nullptr, kFieldMethods);
}

// The object owns the new reference until FinalizeField deletes it. A null field gets an empty
// reference, giving a working object whose reads answer undefined. The result is not rooted, so
// the caller has to store or root it before the next allocation.
JSObject* NewFieldObject(JSContext* cx, const std::shared_ptr<Core::FormField>& field) {
    JSObject* object = FieldTemplate().NewInstance(cx, kFieldProperties);
    if (object != nullptr)
        JS::SetReservedSlot(object, kFieldSlot, JS::PrivateValue(new FieldReference(field)));
    return object;
}

void ReleaseFieldTemplate() {
    FieldTemplate().Release();
}

std::shared_ptr<Core::FormField> GetBoundField(JSObject* object) {
    // The class is compared before the slot is read, since another class may have no such slot or
    // keep something else in it.
    if (object == nullptr || JS::GetClass(object) != &kFieldClass)
        return nullptr;
    const JS::Value slot = JS::GetReservedSlot(object, kFieldSlot);
    if (slot.isUndefined())
        return nullptr;
    // Null here means that the field has been destroyed while the script object lived on, or that
    // the object was made for none.
    return static_cast<FieldReference*>(slot.toPrivate())->lock();
}

}  // namespace JSApi
