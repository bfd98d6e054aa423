#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// The columns a table's header may name for the correction.
enum class Column : std::uint8_t { kS, kSpread, kU, kR, kN };
inline constexpr std::size_t kColumnCount = 5;
inline constexpr std::string_view kColumnNames[kColumnCount] = {"S", "s", "u", "r", "n"};
// The columns the output adds; R_lower and R_upper only with an n column.
inline constexpr std::string_view kAddedNames[] = {"R", "R_lower", "R_upper", "error"};

// Where a header put the correction's columns.
struct TableSchema {
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    std::size_t width = 0;
    std::array<std::size_t, kColumnCount> columns{kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};

    std::size_t at(Column column) const { return columns[static_cast<std::size_t>(column)]; }
    bool has(Column column) const { return at(column) != kAbsent; }
    bool ratio() const { return has(Column::kU); }
    bool interval() const { return has(Column::kN); }
};

struct SchemaReading {
    std::optional<TableSchema> schema;
    std::string error;  // why not, naming the line, what was found and what to do
};

// Finds the columns by their names, matched exactly, in the header read from line with the
// separator given.
SchemaReading ReadSchema(const std::vector<std::string>& header, std::uint64_t line,
                         char separator);

}  // namespace velmora::cli
