#include "engine/exact_r.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/binary.h"

namespace velmora::exact {

using boost::multiprecision::cpp_int;

Approx Normalize(DD x, std::int64_t e) {
    const int exponent =
        static_cast<int>((std::bit_cast<std::uint64_t>(x.hi) >> 52) & 0x7FF) - 1023;
    const double scale = base::Pow2(-exponent);
    return {{x.hi * scale, x.lo * scale}, e + exponent};
}

namespace {

// (x / 2^shift) truncated, below 2^111, as a double-double within 2^-104 relative.
DD Leading(const cpp_int& x, std::int64_t shift) {
    const cpp_int y = shift >= 0 ? cpp_int(x >> static_cast<unsigned>(shift))
                                 : cpp_int(x << static_cast<unsigned>(-shift));
    const auto top = static_cast<std::uint64_t>(y >> 58);
    const auto rest = static_cast<std::uint64_t>(y & ((cpp_int(1) << 58) - 1));
    return QuickTwoSum(static_cast<double>(top) * 0x1p58, static_cast<double>(rest));
}

BigDecimal Whole(const DecimalView& number) {
    if (number.Length() <= 19) return {number.integer, Length(number), number.exponent};
    return {IntegerOf(number.Digits()), Length(number), number.exponent};
}

// The first `keep` digits, raised by one unit in their last place when `up`: a bound below or
// above the number.
BigDecimal Cut(const DecimalView& number, std::size_t keep, bool up) {
    if (number.Length() <= keep) return Whole(number);
    std::string digits(number.head.substr(0, keep));
    if (digits.size() < keep) digits += number.tail.substr(0, keep - digits.size());
    BigDecimal cut{IntegerOf(digits), static_cast<Wide>(keep) + up,
                   number.exponent + Length(number) - static_cast<Wide>(keep)};
    if (up) ++cut.digits;
    return cut;
}

}  // namespace

// R^2 = n / d exactly, for t = a 10^-K < 1, S = b 10^beta, s = d 10^delta:
//   R^2 = (ab)^2 10^2g / ((10^2K - a^2) d^2 + (ab)^2 10^2g),  g = beta - delta.
// Where t is so small that u = 1 - t^2 differs from 1 by less than any comparison made here can
// see, u is taken as 1 (and g becomes h = g - K), so that 10^2K is never built, and R lies just
// above sqrt(n / d). With u = 1, (ab)^2 10^2h and d^2 10^-2h have below `bits` bits; taking u as 1
// moves R^2 up by less than 2 t^2 < 2 10^(2 (la - K)), while R^2 differs from the square of any
// number it is compared with (a quotient whose denominator is below 2^1130: 20000, or a power of
// two no smaller than the least double's quantum over 2^53) by at least 2^-(bits + 2261) unless
// the two are equal. So when 10^(2 (K - la)) > 2^(bits + 2270), no comparison can tell R from
// that value but by its lying above.
ExactSquare::ExactSquare(const BigDecimal& t, const BigDecimal& S, const BigDecimal& s) {
    const cpp_int ab = t.digits * S.digits;
    const cpp_int ab2 = ab * ab;
    cpp_int rest = s.digits * s.digits;
    Wide g = S.exponent - s.exponent;
    const Wide h = g + t.exponent;
    const Wide bits = 7 * (t.length + S.length + s.length + (h < 0 ? -h : h)) + 8;
    justAbove_ = 6 * (-t.exponent - t.length) >= bits + 2270;
    if (justAbove_) {
        g = h;
    } else {
        rest *= PowerOfTen(static_cast<std::uint64_t>(-2 * t.exponent)) - t.digits * t.digits;
    }
    // R^2 = ab2 10^2g / (rest + ab2 10^2g), the power of ten moved to whichever side keeps
    // everything an integer.
    if (g >= 0) {
        n_ = ab2 * PowerOfTen(static_cast<std::uint64_t>(2 * g));
        d_ = rest + n_;
    } else {
        n_ = ab2;
        d_ = rest * PowerOfTen(static_cast<std::uint64_t>(-2 * g)) + n_;
    }
}

int ExactSquare::Compare(const cpp_int& num, const cpp_int& den) const {
    const cpp_int left = n_ * den * den;
    const int order = left.compare(cpp_int(num * num * d_));
    if (order == 0) return justAbove_ ? 1 : 0;
    return order > 0 ? 1 : -1;
}

Approx ExactSquare::Approximate() const {
    auto sn = static_cast<std::int64_t>(boost::multiprecision::msb(n_)) - 109;
    const auto sd = static_cast<std::int64_t>(boost::multiprecision::msb(d_)) - 109;
    if ((sn - sd) % 2 != 0) --sn;
    return Normalize(SqrtDD(Div(Leading(n_, sn), Leading(d_, sd))), (sn - sd) / 2);
}

// R exactly, for comparisons. Numbers with long digit strings are first cut to 40 leading digits,
// which bound R from below and above within about 10^-38 (R grows with S and with t, and falls
// with s); only a comparison with a number that close to R needs all the digits as integers. For
// t the digits kept go 40 past its leading nines, so that 1 - t^2 is bounded as closely.
ExactR::ExactR(const DecimalView& t, const DecimalView& S, const DecimalView& s)
    : t_(t), S_(S), s_(s) {
    constexpr std::size_t kKept = 40;
    std::size_t nines = 0;
    if (Length(t) == -t.exponent) {
        const std::string_view leading = t.head.empty() ? t.tail : t.head;
        nines = std::min(leading.find_first_not_of('9'), leading.size());
    }
    const std::size_t keepT = nines + kKept;
    if (t.Length() > keepT || S.Length() > kKept || s.Length() > kKept) {
        lower_.emplace(Cut(t, keepT, false), Cut(S, kKept, false), Cut(s, kKept, true));
        upper_.emplace(Cut(t, keepT, true), Cut(S, kKept, true), Cut(s, kKept, false));
    }
}

int ExactR::Compare(const cpp_int& num, const cpp_int& den) {
    if (lower_) {
        if (lower_->Compare(num, den) >= 0) return 1;
        if (upper_->Compare(num, den) <= 0) return -1;
    }
    return Whole().Compare(num, den);
}

int ExactR::Compare(const cpp_int& m, std::int64_t x) {
    if (m <= 0) return 1;
    if (x >= 0) return Compare(cpp_int(m << static_cast<unsigned>(x)), cpp_int(1));
    return Compare(m, cpp_int(cpp_int(1) << static_cast<unsigned>(-x)));
}

Approx ExactR::Approximate() {
    return lower_ ? lower_->Approximate() : Whole().Approximate();
}

const ExactSquare& ExactR::Whole() {
    if (!whole_) whole_.emplace(exact::Whole(t_), exact::Whole(S_), exact::Whole(s_));
    return *whole_;
}

}  // namespace velmora::exact
