#pragma once

#include <string_view>

#include "calculator/engine/register_engine.h"

// The keypad's keys by name: "0" to "9" and "00", "D1" to "D8", "PLU", "QTY", "RF" (ref/-),
// "VOID", "DISC" (-%), "TAXSHIFT", "ST", "RA", "PO", "TOTAL" (and "ENTER"), "CHECK", "CHARGE",
// "C", "CLEAR", "FEED". A run of digits presses each digit key.
namespace TillCalc {

// Presses the keys the name stands for; false for a name of no key.
bool PressKeyName(RegisterEngine& engine, std::string_view name);

}  // namespace TillCalc
