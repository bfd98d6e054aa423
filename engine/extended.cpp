#include "engine/extended.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "base/binary.h"

namespace velmora::extended {

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && __LDBL_MANT_DIG__ == 64

namespace {

using Extended = long double;

// Whether the x87 rounds to nearest at its full 64 bits now. Some systems start threads with
// the precision cut to a double's, and a host may change the mode; the bounds below need both.
bool Available() {
    unsigned short control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    return (control & 0xF00) == 0x300;
}

// Every power of ten up to 10^27 is exact with a 64-bit significand (5^27 < 2^63).
constexpr Extended kPowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                     1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                     1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                     1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// floor(log2 |x|) of a normal double.
int BinaryExponent(double x) {
    return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FF) - 1023;
}

}  // namespace

// With t = a 10^-K, S = b 10^beta, s = d 10^delta and g = beta - delta, as the exact path has it:
//   |R| = P / sqrt(Q),  Q = M + P^2,
//   P = ab 10^max(g, 0),  M = (10^K - a)(10^K + a) d^2 10^max(-2g, 0).
// The literal's distance x = |L - |R|| follows from N = L^2 Q - P^2 = (L - |R|)(L + |R|) Q, which
// asks for no root and no division. For integers of at most 19 digits, K <= 27 and |g| <= 27
// every integer and power of ten is exact, and the roundings (u = 2^-64) are P 2u, P^2 5u, M 7u,
// Q 8u, L^2 Q 10u, so N lies within 15u P^2 + u |N| of its exact value. L's ulp is 2^(e - 52) >
// 2^-53 L, which makes 15u P^2 less than 0.01 ulp L Q; so where |N| <= 7 ulp L Q, x (2L - x) <=
// 7.01 ulp L and x < 3.51 ulp, within 4. |R| then lies in L's binade, as L is not within 2^-40
// of a power of two; where it is, its ulp is in doubt, and the caller decides.
//
// Both tests on L are taken on its bits: e from its biased exponent (which a negative L, with its
// sign bit above, never passes) and v = 1 + f 2^-52 from its 52 fraction bits f, where v > 1 +
// 2^-40 and v < 2 - 2^-40 say 2^12 < f < 2^52 - 2^12. Nothing here needs the stack's guard: the
// control word is its one store.
__attribute__((no_stack_protector)) bool KeepsLiteral(std::uint64_t a, std::int64_t K,
                                                      std::uint64_t b, std::uint64_t d,
                                                      std::int64_t g, double L) {
    if (K < 0 || K > 27 || g < -27 || g > 27 || !Available()) return false;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(L);
    const auto e = static_cast<int>(bits >> 52) - 1023;
    if (e < -970 || e > -1) return false;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    constexpr std::uint64_t kNearPower = std::uint64_t{1} << 12;
    if ((bits & kFraction) - (kNearPower + 1) >= kFraction - 2 * kNearPower) return false;

    const Extended A = kPowersOfTen[K];
    const auto whole = static_cast<Extended>(a);
    const auto D = static_cast<Extended>(d);
    Extended P = whole * static_cast<Extended>(b);
    Extended M = ((A - whole) * (A + whole)) * (D * D);
    if (g > 0) P *= kPowersOfTen[g];
    if (g < 0) M = M * kPowersOfTen[-g] * kPowersOfTen[-g];
    const Extended square = P * P;
    const Extended Q = M + square;
    const Extended l = L;
    const Extended N = l * l * Q - square;
    return std::fabs(N) <= 7 * static_cast<Extended>(base::Pow2(e - 52)) * l * Q;
}

// The chain in interval.cpp gives each end as the double nearest its double-double value V, within
// 2^-60 of the end E, relative. Here, with c = 10^K tanh h / |a - 10^K tanh h| (how much the
// difference magnifies the error of tanh h), the same formula in extended precision gives W within
// (14 + 4c) u of E: tanh h and cosh h are within 2^-95 of theirs and cost 1u each to take in,
// C = b cosh h 10^max(g, 0) 3u, a -+ 10^K tanh h u + 2cu and 3u, N = C D 5u + 2cu, Q 4u, N^2 + Q
// 12u + 4cu, its root 7u + 2cu, N / root 13u + 4cu. Where no halfway point between doubles lies
// within (2^-60 + (14 + 4c) u) |W| of W, none lies between V and E either, and V's nearest double
// is W's.
std::optional<Interval> CommonEnds(const Hyperbolic& half, std::uint64_t digits, std::int64_t K,
                                   std::uint64_t b, std::uint64_t d, std::int64_t g) {
    if (K < 0 || K > 15 || g < -11 || g > 15 || b >= kPowersOfTenInteger[15] ||
        d >= kPowersOfTenInteger[15] || !Available()) {
        return std::nullopt;
    }
    const Extended A = kPowersOfTen[K];
    const auto a = static_cast<Extended>(digits);
    const Extended tA =
        (static_cast<Extended>(half.tanh.hi) + static_cast<Extended>(half.tanh.lo)) * A;
    const Extended lower = a - tA;
    const Extended upper = a + tA;
    // Where the difference cancels deeply the chain itself may step aside; then it decides.
    if (!(std::fabs(lower) >= tA * 0x1p-10L)) return std::nullopt;
    Extended C = (static_cast<Extended>(half.cosh.hi) + static_cast<Extended>(half.cosh.lo)) *
                 static_cast<Extended>(b);
    if (g > 0) C *= kPowersOfTen[g];
    const auto D = static_cast<Extended>(d);
    Extended Q = ((A - a) * (A + a)) * (D * D);
    if (g < 0) Q *= kPowersOfTen[-2 * g];
    const auto magnified = static_cast<double>(tA / std::fabs(lower));
    const double bound = 0x1p-60 + (15.0 + 5.0 * magnified) * 0x1p-64;

    // The nearest double to W = N / sqrt(Q + N^2), where the bound settles it.
    const auto end = [&](Extended difference) -> std::optional<double> {
        const Extended N = C * difference;
        const Extended W = N / std::sqrt(Q + N * N);
        const auto nearest = static_cast<double>(W);
        const double size = std::fabs(nearest);
        if (!(size >= 0x1p-1000)) return std::nullopt;
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(size);
        // Half the gap to the next double on either side; below a power of two the gap halves.
        double halfGap = base::Pow2(BinaryExponent(size) - 53);
        if ((bits & ((std::uint64_t{1} << 52) - 1)) == 0) halfGap *= 0.5;
        const auto off = static_cast<double>(std::fabs(W - nearest));  // exact: they are close
        if (!(halfGap - off > bound * size)) return std::nullopt;
        return nearest;
    };
    const std::optional<double> first = end(lower);
    if (!first) return std::nullopt;
    const std::optional<double> second = end(upper);
    if (!second) return std::nullopt;
    return Interval{*first, *second};
}

#else

bool KeepsLiteral(std::uint64_t, std::int64_t, std::uint64_t, std::uint64_t, std::int64_t, double) {
    return false;
}

std::optional<Interval> CommonEnds(const Hyperbolic&, std::uint64_t, std::int64_t, std::uint64_t,
                                   std::uint64_t, std::int64_t) {
    return std::nullopt;
}

#endif

}  // namespace velmora::extended
