#pragma once

#include <string>
#include <string_view>

#include "engine/decimal.h"

namespace velmora::test {

// A decimal from a text such as "-1.25e-7": the engine's reading of the part before the exponent,
// then the exponent added.
inline Decimal DecimalOf(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    Decimal number = ReadDecimal(text.substr(0, e));
    if (e != std::string_view::npos && !number.digits.empty()) {
        number.exponent += std::stoll(std::string(text.substr(e + 1)));
    }
    return number;
}

}  // namespace velmora::test
