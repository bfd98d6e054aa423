#include "engine/confidence_level.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/big_float.h"
#include "engine/big_integer.h"
#include "engine/correction.h"
#include "engine/normal_quantile.h"

namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

// floor(log10 x) + 1 for x > 0: 0 for 0.1 to 0.999..., 1 for 1 to 9.99...
std::int64_t Magnitude(const Decimal& x) {
    return static_cast<std::int64_t>(x.digits.size()) + x.exponent;
}

// The decimal of x 10^exponent for an integer x > 0, in the normal form: no trailing zeros.
Decimal Normalized(const cpp_int& x, std::int64_t exponent) {
    Decimal decimal{false, DecimalText(x), exponent};
    const std::size_t last = decimal.digits.find_last_not_of('0');
    decimal.exponent += static_cast<std::int64_t>(decimal.digits.size() - 1 - last);
    decimal.digits.resize(last + 1);
    return decimal;
}

// Levels within 10^-300 of 0 or of 100 would take z beyond what its first guess, in doubles, can
// reach; no interval asks for them.
constexpr std::int64_t kClosest = -300;

}  // namespace

ConfidenceLevel::ConfidenceLevel() {
    // Worked out once: every table and every call without a level of its own starts here.
    static const ConfidenceLevel k95(Decimal{false, "95", 0});
    *this = k95;
}

ConfidenceLevel::ConfidenceLevel(Decimal percent) : percent_(std::move(percent)) {
    // z to the nearest double, and the rest: bounds tight enough that both ends round alike.
    for (int bits = 128;; bits *= 2) {
        const Bounds z = CriticalValueBounds(percent_, bits);
        z_ = NearestDouble(z.lo);
        if (z_ != NearestDouble(z.hi)) continue;
        zRest_ = NearestDouble(Subtract(z.lo, FromDouble(z_), 2 * bits, Toward::kDown));
        return;
    }
}

std::optional<ConfidenceLevel> ConfidenceLevel::FromPercent(const Decimal& percent) {
    if (percent.negative || percent.digits.empty() || Magnitude(percent) > 2 ||
        percent.digits.size() > kMaxSignificantDigits) {
        return std::nullopt;
    }
    if (Magnitude(percent) <= kClosest) return std::nullopt;
    if (Magnitude(percent) >= 1 && Magnitude(HundredMinus(percent)) <= kClosest) {
        return std::nullopt;  // 100 or beyond, or within 10^-300 of it
    }
    return ConfidenceLevel(percent);
}

std::optional<ConfidenceLevel> ConfidenceLevel::FromPercent(double percent) {
    if (!(percent > 0.0 && percent < 100.0)) return std::nullopt;
    // The double is m 2^e exactly, that is m 5^-e 10^e for e < 0.
    int exponent = 0;
    const double fraction = std::frexp(percent, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    cpp_int digits = mantissa;
    if (exponent >= 0) {
        digits <<= static_cast<unsigned>(exponent);
        return FromPercent(Normalized(digits, 0));
    }
    digits *= boost::multiprecision::pow(cpp_int(5), static_cast<unsigned>(-exponent));
    return FromPercent(Normalized(digits, exponent));
}

}  // namespace velmora
