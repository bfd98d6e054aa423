/*
 * Turns a percentage into a range-checked confidence level and its normal critical value. A double
 * is first rewritten as the decimal it equals exactly, then takes the same path as a decimal:
 * range check, then the private constructor, which computes the quantile.
 */
#include "engine/confidence_level.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/big_integer.h"

namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

cpp_int Power(unsigned base, std::int64_t exponent) {
    return boost::multiprecision::pow(cpp_int(base), static_cast<unsigned>(exponent));
}

// floor(log10 x) + 1 for x > 0: 0 for 0.1 to 0.999..., 1 for 1 to 9.99...
std::int64_t Magnitude(const Decimal& x) {
    // Relies on digits without leading zeros: 99.9 is "999" with exponent -1, giving 2.
    return static_cast<std::int64_t>(x.digits.size()) + x.exponent;
}

// The decimal of x 10^exponent for an integer x > 0, in the normal form: no trailing zeros.
Decimal Normalized(const cpp_int& x, std::int64_t exponent) {
    Decimal decimal{false, DecimalText(x), exponent};
    const std::size_t last = decimal.digits.find_last_not_of('0');
    // Each zero dropped raises the exponent by one, so "500" with exponent -1 becomes "5" with
    // exponent 1.
    decimal.exponent += static_cast<std::int64_t>(decimal.digits.size() - 1 - last);
    decimal.digits.resize(last + 1);
    return decimal;
}

// 100 - x exactly, for 1 <= x < 100.
Decimal Complement(const Decimal& x) {
    // An exponent of at most 0 keeps both powers below whole: 99.9 gives 10^3 - 999 = 1, hence
    // 0.1.
    const std::int64_t exponent = std::min<std::int64_t>(x.exponent, 0);
    return Normalized(
        Power(10, 2 - exponent) - cpp_int(x.digits) * Power(10, x.exponent - exponent), exponent);
}

}  // namespace

ConfidenceLevel::ConfidenceLevel() : ConfidenceLevel(Decimal{false, "95", 0}) {}

ConfidenceLevel::ConfidenceLevel(Decimal percent) : percent_(std::move(percent)) {
    const boost::math::normal_distribution<> normal;
    if (Magnitude(percent_) >= 1) {
        // Half the remainder lies in each tail: 95 gives 5 / 200 = 0.025.
        const double tail = ToDouble(Complement(percent_)) / 200.0;
        z_ = boost::math::quantile(boost::math::complement(normal, tail));
    } else {
        z_ = boost::math::quantile(normal, 0.5 + ToDouble(percent_) / 200.0);
    }
}

std::optional<ConfidenceLevel> ConfidenceLevel::FromPercent(const Decimal& percent) {
    // Empty digits mean zero; a magnitude above 2 means 100 or more.
    if (percent.negative || percent.digits.empty() || Magnitude(percent) > 2) return std::nullopt;
    return ConfidenceLevel(percent);
}

std::optional<ConfidenceLevel> ConfidenceLevel::FromPercent(double percent) {
    // Written as a negation so that NaN is refused too.
    if (!(percent > 0.0 && percent < 100.0)) return std::nullopt;
    // The double is m 2^e exactly, that is m 5^-e 10^e for e < 0.
    int exponent = 0;
    const double fraction = std::frexp(percent, &exponent);
    // The fraction has at most 53 bits, so scaling by 2^53 leaves a whole number.
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    cpp_int digits = mantissa;
    if (exponent >= 0) {
        digits <<= static_cast<unsigned>(exponent);
        return FromPercent(Normalized(digits, 0));
    }
    digits *= Power(5, -exponent);
    return FromPercent(Normalized(digits, exponent));
}

}  // namespace velmora
