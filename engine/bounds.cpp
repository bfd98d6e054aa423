#include "engine/bounds.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/big_integer.h"

namespace velmora {

namespace {

using boost::multiprecision::cpp_int;

const BigFloat& Least(const BigFloat& a, const BigFloat& b) {
    return Compare(a, b) <= 0 ? a : b;
}

const BigFloat& Greatest(const BigFloat& a, const BigFloat& b) {
    return Compare(a, b) >= 0 ? a : b;
}

// 10^k for k >= 0, rounded toward one side: exact integers while they are small, squarings
// rounded outward beyond.
BigFloat PowerOfTenToward(std::uint64_t k, int bits, Toward toward) {
    if (k <= 1024) return Rounded({velmora::PowerOfTen(k), 0}, bits, toward);
    const int working = bits + 72;  // 64 squarings at most, each losing at most a bit
    BigFloat power = Integer(1);
    BigFloat square = Integer(10);
    for (; k != 0; k >>= 1) {
        if (k & 1) power = Multiply(power, square, working, toward);
        if (k > 1) square = Multiply(square, square, working, toward);
    }
    return Rounded(power, bits, toward);
}

// e^x - 1 for x >= 0, rounded toward one side: the series of x / 2^s, whose terms are all positive,
// then e^2y - 1 = v (2 + v) s times.
BigFloat ExpMinusOneToward(const BigFloat& x, int bits, Toward toward) {
    if (Sign(x) == 0) return x;
    const Wide reduction = 12 + bits / 32;
    const Wide halvings = std::max<Wide>(0, TopBit(x) + reduction);
    const int working = bits + static_cast<int>(halvings) + 16;
    const BigFloat y = Scaled(x, -halvings);
    BigFloat term = y;
    BigFloat sum = y;
    // y < 2^-reduction, so each term is below 2^-reduction of the one before, and what follows a
    // term is less than twice it.
    for (std::int64_t i = 2;; ++i) {
        term = Divide(Multiply(term, y, working, toward), Integer(i), working, toward);
        if (TopBit(term) < TopBit(sum) - working - 2) {
            if (toward == kUp) sum = Add(sum, Scaled(term, 1), working, kUp);
            break;
        }
        sum = Add(sum, term, working, toward);
    }
    for (Wide i = 0; i < halvings; ++i) {
        sum = Multiply(sum, Add(sum, Integer(2), working, toward), working, toward);
    }
    return Rounded(sum, bits, toward);
}

// atan(1/k) 2^w within `slack` units, for an integer k > 1: the alternating series
// sum (-1)^i / ((2i + 1) k^(2i + 1)), each term floored.
cpp_int ArcTangentOfInverse(unsigned k, unsigned w, cpp_int& slack) {
    cpp_int power = 1;
    power <<= w;
    power /= k;
    const unsigned square = k * k;
    cpp_int sum = 0;
    std::uint64_t terms = 0;
    for (unsigned i = 0; power != 0; ++i, ++terms) {
        const cpp_int term = power / (2 * i + 1);
        if (i % 2 == 0) {
            sum += term;
        } else {
            sum -= term;
        }
        power /= square;
    }
    // Each term is less than 2 units below its exact value, and so is the rest of the series.
    slack = 2 * terms + 2;
    return sum;
}

}  // namespace

Bounds Add(const Bounds& a, const Bounds& b, int bits) {
    return {velmora::Add(a.lo, b.lo, bits, kDown), velmora::Add(a.hi, b.hi, bits, kUp)};
}

Bounds Subtract(const Bounds& a, const Bounds& b, int bits) {
    return {velmora::Subtract(a.lo, b.hi, bits, kDown), velmora::Subtract(a.hi, b.lo, bits, kUp)};
}

Bounds Multiply(const Bounds& a, const Bounds& b, int bits) {
    if (Sign(a.lo) >= 0 && Sign(b.lo) >= 0) {
        return {velmora::Multiply(a.lo, b.lo, bits, kDown),
                velmora::Multiply(a.hi, b.hi, bits, kUp)};
    }
    const BigFloat* const as[] = {&a.lo, &a.hi};
    const BigFloat* const bs[] = {&b.lo, &b.hi};
    Bounds product{velmora::Multiply(a.lo, b.lo, bits, kDown),
                   velmora::Multiply(a.lo, b.lo, bits, kUp)};
    for (const BigFloat* x : as) {
        for (const BigFloat* y : bs) {
            product.lo = Least(product.lo, velmora::Multiply(*x, *y, bits, kDown));
            product.hi = Greatest(product.hi, velmora::Multiply(*x, *y, bits, kUp));
        }
    }
    return product;
}

Bounds Divide(const Bounds& a, const Bounds& b, int bits) {
    // a / b is increasing in a and, for b > 0, decreasing in b where a >= 0, increasing where a <
    // 0.
    const BigFloat& forLow = Sign(a.lo) >= 0 ? b.hi : b.lo;
    const BigFloat& forHigh = Sign(a.hi) >= 0 ? b.lo : b.hi;
    return {velmora::Divide(a.lo, forLow, bits, kDown), velmora::Divide(a.hi, forHigh, bits, kUp)};
}

Bounds SquareRoot(const Bounds& a, int bits) {
    return {velmora::SquareRoot(a.lo, bits, kDown), velmora::SquareRoot(a.hi, bits, kUp)};
}

Bounds PowerOfTen(Wide k, int bits) {
    if (k >= 0) {
        const auto n = static_cast<std::uint64_t>(k);
        return {PowerOfTenToward(n, bits, kDown), PowerOfTenToward(n, bits, kUp)};
    }
    const auto n = static_cast<std::uint64_t>(-k);
    const BigFloat one = Integer(1);
    return {velmora::Divide(one, PowerOfTenToward(n, bits + 2, kUp), bits, kDown),
            velmora::Divide(one, PowerOfTenToward(n, bits + 2, kDown), bits, kUp)};
}

Bounds Magnitude(const DecimalView& x, int bits) {
    if (x.Length() == 0) return Exactly(Integer(0));
    const cpp_int digits = x.Length() <= 19 ? cpp_int(x.integer) : IntegerOf(x.Digits());
    if (x.exponent >= 0 && x.exponent <= 1024) {
        const BigFloat exact{digits * velmora::PowerOfTen(static_cast<std::uint64_t>(x.exponent)),
                             0};
        return {Rounded(exact, bits, kDown), Rounded(exact, bits, kUp)};
    }
    return Multiply(Exactly({digits, 0}), PowerOfTen(x.exponent, bits + 2), bits);
}

Bounds ExpMinusOne(const Bounds& x, int bits) {
    return {ExpMinusOneToward(x.lo, bits, kDown), ExpMinusOneToward(x.hi, bits, kUp)};
}

Bounds Pi(int bits) {
    // pi = 16 atan(1/5) - 4 atan(1/239) (Machin), in units of 2^-w.
    const auto w = static_cast<unsigned>(bits + 16);
    cpp_int slackA;
    cpp_int slackB;
    const cpp_int a = ArcTangentOfInverse(5, w, slackA);
    const cpp_int b = ArcTangentOfInverse(239, w, slackB);
    const Wide e = -static_cast<Wide>(w);
    const BigFloat lo{16 * (a - slackA) - 4 * (b + slackB), e};
    const BigFloat hi{16 * (a + slackA) - 4 * (b - slackB), e};
    return {Rounded(lo, bits, kDown), Rounded(hi, bits, kUp)};
}

bool Within(const Bounds& x, int bits) {
    if (Sign(x.lo) != Sign(x.hi) || Sign(x.lo) == 0) return false;
    const BigFloat width = velmora::Subtract(x.hi, x.lo, 64, kUp);
    if (Sign(width) == 0) return true;
    const BigFloat& smaller = Sign(x.lo) > 0 ? x.lo : x.hi;
    return TopBit(width) + bits < TopBit(smaller);
}

}  // namespace velmora
