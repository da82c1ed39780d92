// The power on the weapon pages: single-precision arithmetic, printed in the general form with
// seven significant digits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/menus/FloatText.h"

namespace shelf::test {
namespace {

TEST(WeaponPower, IsComputedInSinglePrecisionStepByStep) {
  // 0.3f × 100 rounds to 30.000002; adding 20 lands exactly halfway between two floats and
  // rounds to the even one, 50.
  EXPECT_EQ(0.3f * 100.0f, 30.000002f);
  EXPECT_EQ(weaponPower(0.3f, 0.02f), 50.0f);
  EXPECT_EQ(generalFloatText(weaponPower(0.3f, 0.02f)), "50");
  EXPECT_EQ(generalFloatText(weaponPower(0.25f, 0.015f)), "40");
  EXPECT_EQ(generalFloatText(weaponPower(0.35f, 0.021f)), "56");
}

struct FloatCase {
  float value;
  const char* text;
};

class GeneralFloatText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(GeneralFloatText, PrintsSevenSignificantDigits) {
  EXPECT_EQ(generalFloatText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GeneralFloatText,
    ::testing::Values(FloatCase{30.000002f, "30"},          // shorter than its shortest round trip
                      FloatCase{1.0f / 3.0f, "0.3333333"},  // 0.3333333432674408
                      FloatCase{2.0f / 3.0f, "0.6666667"}, FloatCase{123.456789f, "123.4568"},  // 123.456787109375
                      FloatCase{56.5f, "56.5"}, FloatCase{-2.5f, "-2.5"}, FloatCase{100.0f, "100"},
                      FloatCase{123456.75f, "123456.8"},  // an exact half: away from zero
                      FloatCase{499999.97f, "500000"},    // rounding carries into a new digit
                      FloatCase{1234567.9f, "1234568"}, FloatCase{12345678.0f, "1.234568E+07"}, FloatCase{1e7f, "1E+07"},
                      FloatCase{0.0001f, "0.0001"}, FloatCase{0.00001f, "1E-05"}, FloatCase{0.1f, "0.1"}, FloatCase{0.0f, "0"},
                      FloatCase{-0.0f, "0"}, FloatCase{std::numeric_limits<float>::infinity(), "Infinity"},
                      FloatCase{-std::numeric_limits<float>::infinity(), "-Infinity"}, FloatCase{std::nanf(""), "NaN"}));

}  // namespace
}  // namespace shelf::test
