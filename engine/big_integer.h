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
