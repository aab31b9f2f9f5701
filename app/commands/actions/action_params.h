#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <wx/string.h>

#include "engine/fonts/font_attributes.h"

// What commands and their controls pass each other. A receiver knows a value only by the
// dynamic type of the object: a Params<T> of the type it expects; anything else carries no value
// for it.
class ActionParams {
public:
    virtual ~ActionParams() = default;
};

template <typename T>
class Params : public ActionParams {
public:
    Params() : value() {}
    explicit Params(T v) : value(std::move(v)) {}
    T value;
};

// A colour between ribbon controls and actions: a colour reference in the low 24 bits (red in
// the lowest byte); a control that picked a colour sets the top byte to 0xFF, 0 is no colour. A
// type of its own, so that the run-time test tells it from a plain 32-bit number.
struct ColorRef {
    uint32_t value = 0;
    friend bool operator==(ColorRef, ColorRef) = default;
};

// The parameters of whoever has nothing to pass.
const ActionParams& EmptyParams();

namespace ActionParamDefaults {
// The zero value of each value type, one object per type for the life of the process.
template <typename T>
const T& Zero() {
    static const Params<T> zero;
    return zero.value;
}
}  // namespace ActionParamDefaults

// The value of `parameters` when it is a Params<T>, else the zero value of T. Nobody writes
// into a default: it is handed out as const.
template <typename T>
const T& GetParamValue(const ActionParams& parameters) {
    if (const auto* typed = dynamic_cast<const Params<T>*>(&parameters))
        return typed->value;
    return ActionParamDefaults::Zero<T>();
}

// The text pair of edit and label controls.
using TextPair = std::pair<wxString, wxString>;
