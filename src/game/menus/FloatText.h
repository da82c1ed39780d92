#pragma once
// Floats as the weapon pages print them: the general form of a single-precision value, seven
// significant digits, no trailing zeros, exponent form (1.234568E+07, 1E-05) only for very
// large or very small values.
#include <string>

namespace shelf {

/// `value` in the general form with 7 significant digits, halves rounded away from zero on
/// the value's exact decimal expansion; "NaN", "Infinity", "-Infinity"; zero of either sign "0".
std::string generalFloatText(float value);

/// The power a weapon page shows: speed × 100 + weight × 1000, each step rounded to single
/// precision (never fused into one multiply-add, whatever the target CPU offers).
float weaponPower(float bulletSpeed, float bulletWeight);

}  // namespace shelf
