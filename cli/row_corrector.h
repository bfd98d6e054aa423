#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/strict_number.h"
#include "cli/table_reader.h"
#include "cli/table_schema.h"
#include "engine/coefficient.h"
#include "engine/confidence_level.h"
#include "engine/double_chars.h"

namespace velmora::cli {

// The cells a row gains: R, and with an n column R_lower and R_upper, or the reason in error.
struct RowResult {
    bool ok = false;
    std::string_view R;
    std::string_view lower;  // empty where n is empty or NA
    std::string_view upper;
    std::string error;         // the error cell, when !ok
    bool cellProblem = false;  // error names the line and the cell already (else a rule failed)
};

// Corrects one row of a table: the cells in, the cells to add out. The numbers are read in place
// from the cells and it keeps its scratch texts from row to row, so a table's rows take no
// allocation; one corrector per thread.
class RowCorrector {
  public:
    RowCorrector(const TableSchema& schema, bool fourDigits, const ConfidenceLevel& level);
    RowCorrector(const RowCorrector&) = delete;
    RowCorrector& operator=(const RowCorrector&) = delete;

    // cells holds the row's width of texts; line names the row in a message. The result's texts
    // stay valid until the next call.
    const RowResult& Correct(std::span<const std::string_view> cells, std::uint64_t line);
    // The same for a row of a batch as the reader gives it, its cells read where they lie.
    const RowResult& Correct(const RowBatch& batch, std::size_t row);

  private:
    // cell(i) is the text of the row's cell i.
    template <typename CellText>
    const RowResult& CorrectRow(const CellText& cell, std::uint64_t line);
    [[gnu::always_inline]] bool Read(std::string_view text, Column column, DecimalView& into,
                                     std::uint64_t line);
    // The message for a cell that is not a number, kept out of the way of the rows that are.
    [[gnu::noinline, gnu::cold]] void Refuse(std::string_view text, Column column,
                                             NumberProblem problem, std::uint64_t line);
    std::string_view Text(double value, char* buffer);
    // The engine's quick values for the numbers read, where it settles them.
    std::optional<CorrectedValues> Quick() const;

    TableSchema schema_;
    bool fourDigits_;
    ConfidenceLevel level_;
    CoefficientView coefficient_;  // the engine's: the numbers viewed in the row's cells
    RowResult result_;
    std::string fourDigitTexts_[3];
    char texts_[3][kShortestTextSize];
};

}  // namespace velmora::cli
