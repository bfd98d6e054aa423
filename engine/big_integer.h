#pragma once

// Boost.Multiprecision's cpp_int, without the start-up cost of <iostream>.
//
// cpp_int.hpp includes <iostream>, and in GCC's library before version 13 every file that includes
// <iostream> carries a static object that sets up the eight standard streams when the program
// starts: in the window program that touched 0.4 MB of the C++ library's code before the first
// window, for streams the engine never uses. cpp_int's own stream operators need only <istream>
// and <ostream>, so <iostream> is kept out here.
#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
#include <boost/multiprecision/cpp_int.hpp>
#undef _GLIBCXX_IOSTREAM
#else
#include <boost/multiprecision/cpp_int.hpp>
#endif
