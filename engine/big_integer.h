#pragma once

// Boost.Multiprecision's cpp_int, without the start-up cost of <iostream>.
//
// cpp_int.hpp includes <iostream>, and in GCC's library before version 13 every file that includes
// <iostream> carries a static object that sets up the eight standard streams when the program
// starts: in the window program that touched 0.4 MB of the C++ library's code before the first
// window, for streams the engine never uses. cpp_int's own stream operators need only <istream>
// and <ostream>, so <iostream> is kept out here.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
#include <boost/multiprecision/cpp_int.hpp>
#undef _GLIBCXX_IOSTREAM
#else
#include <boost/multiprecision/cpp_int.hpp>
#endif

namespace velmora {

// 10^n exactly, as 5^n shifted by n: the fives have 30 % fewer bits to multiply than the tens.
// Up to a few thousand, 5^n is built by one short multiplication for each 5^27 (the largest power
// of five in a limb), which costs less than squaring; beyond, squaring wins.
inline boost::multiprecision::cpp_int PowerOfTen(std::uint64_t n) {
    using boost::multiprecision::cpp_int;
    constexpr std::uint64_t kShortLimit = 4000;
    if (n > kShortLimit) {
        return boost::multiprecision::pow(cpp_int(5), static_cast<unsigned>(n))
               << static_cast<unsigned>(n);
    }
    constexpr std::uint64_t kFiveToThe27 = 7'450'580'596'923'828'125u;
    cpp_int fives = 1;
    std::uint64_t left = n;
    for (; left >= 27; left -= 27) fives *= kFiveToThe27;
    std::uint64_t rest = 1;
    for (; left > 0; --left) rest *= 5;
    fives *= rest;
    return fives << static_cast<unsigned>(n);
}

// The integer of a digit string. Its halves are joined by one multiplication, so that a long
// string costs about as much as a multiplication of its size rather than the square of its size.
inline boost::multiprecision::cpp_int IntegerOf(std::string_view digits) {
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string_view::npos) return 0;
    digits.remove_prefix(lead);  // a leading zero would make the text octal to cpp_int
    if (digits.size() <= 2000) return boost::multiprecision::cpp_int(std::string(digits));
    const std::size_t low = digits.size() / 2;
    return IntegerOf(digits.substr(0, digits.size() - low)) * PowerOfTen(low) +
           IntegerOf(digits.substr(digits.size() - low));
}

// The decimal digits of x >= 0, through chunks of nineteen digits: cpp_int's own str() would link
// the C++ library's stream and locale machinery.
inline std::string DecimalText(boost::multiprecision::cpp_int x) {
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000u;
    std::vector<std::uint64_t> chunks;
    while (x >= kChunk) {
        boost::multiprecision::cpp_int quotient;
        boost::multiprecision::cpp_int remainder;
        divide_qr(x, boost::multiprecision::cpp_int(kChunk), quotient, remainder);
        chunks.push_back(static_cast<std::uint64_t>(remainder));
        x = std::move(quotient);
    }
    std::string text = std::to_string(static_cast<std::uint64_t>(x));
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
        const std::string part = std::to_string(*chunk);
        text.append(19 - part.size(), '0').append(part);
    }
    return text;
}

}  // namespace velmora
