#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cli/row_corrector.h"
#include "cli/table_reader.h"
#include "cli/table_schema.h"

namespace velmora::cli {

// Writes the corrected table: the input's cells as they were, quoted only where they need it,
// then the added cells, with the input's separator and line end.
class TableWriter {
  public:
    TableWriter(char separator, std::string_view lineEnd, bool interval);

    // The header with the added names; a byte-order mark in front when the input had one.
    void Header(const std::vector<std::string>& names, bool byteOrderMark, std::string& out) const;
    void Row(const RowBatch& batch, std::size_t row, const RowResult& result,
             std::string& out) const;
    // One cell, in quotes with any quote inside doubled where it holds the separator, a quote
    // or a line break.
    void Cell(std::string_view text, std::string& out) const;

  private:
    char separator_;
    std::string lineEnd_;
    bool interval_;
    std::array<bool, 256> special_{};
};

}  // namespace velmora::cli
