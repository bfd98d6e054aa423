#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/coefficient.h"

namespace velmora::bench {

// Rows as bench/cli/make_table.cpp writes them (id, S, s, r, n of a meta-analysis): S from 5 to
// 20 and s from 2 to S with two decimals, r from -.95 to .95 with three, n from 20 to 800; one row
// in a hundred extreme (squares of S and s that overflow or underflow, r = .9999999999 with S far
// below s). The numbers as the table tool hands them to the engine.
inline std::vector<Coefficient> TableRows(std::size_t count) {
    std::mt19937_64 random(20261101);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> sample(20, 800);
    const auto fixed = [](double value, int decimals) {
        const double scale = decimals == 2 ? 100.0 : 1000.0;
        const auto units = static_cast<std::int64_t>(value * scale + (value < 0 ? -0.5 : 0.5));
        Decimal decimal = ReadDecimal(std::to_string(units < 0 ? -units : units));
        decimal.negative = units < 0;
        if (!decimal.digits.empty()) decimal.exponent -= decimals;
        return decimal;
    };
    const char* const extremes[][3] = {
        {"1e200", "1e-200", ".44"},     {"3e-170", "2e-170", ".3"}, {"1e170", "2e170", "-.5"},
        {"1", "100000", ".9999999999"}, {"2e-160", "1e160", ".25"}, {"99999999", ".0000001", ".44"},
    };
    const auto scientific = [](const std::string& text) {
        const std::size_t e = text.find('e');
        Decimal decimal = ReadDecimal(text.substr(0, e));
        if (e != std::string::npos) decimal.exponent += std::stoll(text.substr(e + 1));
        return decimal;
    };
    std::vector<Coefficient> rows;
    for (std::size_t i = 1; i <= count; ++i) {
        Coefficient row;
        if (i % 100 == 50) {
            const auto& extreme = extremes[(i / 100) % std::size(extremes)];
            row = {scientific(extreme[0]), scientific(extreme[1]), scientific(extreme[2])};
        } else {
            const double S = 5.0 + 15.0 * unit(random);
            row.S = fixed(S, 2);
            row.spread = fixed(2.0 + (S - 2.0) * unit(random), 2);
            row.r = fixed(-0.95 + 1.9 * unit(random), 3);
        }
        row.n = ReadDecimal(std::to_string(sample(random)));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace velmora::bench
