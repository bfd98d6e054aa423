#pragma once

#include <array>
#include <string_view>

namespace velmora::bench {

struct TypedInput {
    std::string_view S;
    std::string_view s;
    std::string_view r;
};

// Entries as a user types them, within the fields' length limits: everyday values, extreme
// ratios, |r| at and near 1, and one case where 1 - r^2 cancels and the exact value is needed.
inline constexpr std::array<TypedInput, 8> kTypedInputs = {{
    {"13", "9", ".44"},
    {"9", "13", "-.44"},
    {"2", "1", ".5"},
    {"1000", "1", ".9"},
    {"3", "7", "1"},
    {"99999999", ".0000001", ".44"},
    {"13", "9", ".00001"},
    {"51056.85", "53141820", ".999999"},
}};

}  // namespace velmora::bench
