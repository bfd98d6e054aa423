#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cli/table_reader.h"
#include "engine/confidence_level.h"

namespace velmora::cli {

struct TableOptions {
    char separator = ',';
    bool fourDigits = false;  // the window's ".0000" texts instead of the shortest exact ones
    ConfidenceLevel level;    // of the intervals
    // Threads that correct rows while this one reads on; with none, each batch of rows is
    // corrected as soon as it is read. The output is the same, row for row, either way.
    unsigned workers = 0;
    TableReader::Limits batch;  // how many bytes and cells of rows go to a worker at once
};

struct TableSummary {
    std::uint64_t read = 0;  // data rows written out
    std::uint64_t corrected = 0;
    std::uint64_t failed = 0;
};

// Reads a table with a header row (columns S and s, or u, and r, optionally n; any others pass
// through) as it streams in, and writes it out again row by row with R, R_lower and R_upper (when
// there is an n column) and error added, in batches of rows bounded by their size.
//
// A row whose numbers fail a rule, or whose required cells are empty or not numbers, keeps its
// place with empty results and the reason in the error column. A table that cannot be read on
// (a missing column, a ragged row, a broken quote) stops with an error that names its line, once
// the rows before it are written. A failed write stops at once, and the rows not written are not
// counted.
class TableCorrector {
  public:
    // Takes the next bytes of output; false when they could not be written.
    using Sink = std::function<bool(std::string_view)>;
    using FailureReport = std::function<void(std::uint64_t line, std::string_view message)>;

    TableCorrector(const TableOptions& options, Sink sink, FailureReport onFailure = {});
    ~TableCorrector();
    TableCorrector(const TableCorrector&) = delete;
    TableCorrector& operator=(const TableCorrector&) = delete;

    // Takes the next bytes of the input; false once the table cannot be read on or written.
    bool Feed(std::string_view bytes);
    // Ends the input and writes what is left; false when the table was not read and written to
    // its end.
    bool Finish();

    const TableSummary& summary() const;
    // Why the table could not be read on, naming the line; empty while it can.
    const std::string& error() const;
    bool writeFailed() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace velmora::cli
