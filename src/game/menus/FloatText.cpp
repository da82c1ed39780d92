#include "game/menus/FloatText.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace shelf {

std::string generalFloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";
  constexpr int kDigits = 7;

  // Every float has a finite decimal expansion of at most ~112 significant digits; 120 after
  // the point in exponent form is exact, so the rounding below sees the true value.
  const std::string exact = fmt::format("{:.120e}", std::fabs(double(value)));
  const size_t e = exact.find('e');
  std::string digits = exact.substr(0, 1) + exact.substr(2, e - 2);
  int exponent = std::atoi(exact.c_str() + e + 1);

  std::string kept = digits.substr(0, kDigits);
  if (digits[kDigits] >= '5') {  // half away from zero
    int i = kDigits - 1;
    while (i >= 0 && kept[size_t(i)] == '9') kept[size_t(i--)] = '0';
    if (i < 0) {
      kept.insert(kept.begin(), '1');
      kept.pop_back();
      ++exponent;
    } else {
      ++kept[size_t(i)];
    }
  }
  while (kept.size() > 1 && kept.back() == '0') kept.pop_back();

  std::string out = value < 0 ? "-" : "";
  if (exponent > -5 && exponent < kDigits) {
    if (exponent < 0) {
      out += "0." + std::string(size_t(-exponent - 1), '0') + kept;
    } else if (int(kept.size()) <= exponent + 1) {
      out += kept + std::string(size_t(exponent + 1) - kept.size(), '0');
    } else {
      out += kept.substr(0, size_t(exponent + 1)) + "." + kept.substr(size_t(exponent + 1));
    }
  } else {
    out += kept.front();
    if (kept.size() > 1) out.append(".").append(kept, 1);
    out += fmt::format("E{}{:02}", exponent < 0 ? '-' : '+', std::abs(exponent));
  }
  return out;
}

float weaponPower(float bulletSpeed, float bulletWeight) {
  // volatile keeps each product a rounded float of its own: a fused multiply-add would skip
  // the rounding of the first product and change the last digit of some powers.
  volatile float speedPart = bulletSpeed * 100.0f;
  volatile float weightPart = bulletWeight * 1000.0f;
  return speedPart + weightPart;
}

}  // namespace shelf
