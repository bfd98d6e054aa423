#pragma once

#include <csv.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/confidence_level.h"

namespace velmora::cli {

struct TableOptions {
    char separator = ',';
    bool fourDigits = false;  // the window's ".0000" texts instead of the shortest exact ones
    ConfidenceLevel level;    // of the intervals
    // Threads that correct rows while this one reads on; with none, each batch of rows is
    // corrected as soon as it is read. The output is the same, row for row, either way.
    unsigned workers = 0;
};

struct TableSummary {
    std::uint64_t read = 0;  // data rows
    std::uint64_t corrected = 0;
    std::uint64_t failed = 0;
};

// Reads a table with a header row (columns S and s, or u, and r, optionally n; any others pass
// through) as it streams in, and writes it out again row by row with R, R_lower and R_upper (when
// there is an n column) and error added. Only the current row is held, so memory stays flat.
//
// A row whose numbers fail a rule, or whose required cells are empty or not numbers, keeps its
// place with empty results and the reason in the error column. A table that cannot be read on
// (a missing column, a ragged row, a broken quote) stops with an error that names its line.
class TableCorrector {
  public:
    using Sink = std::function<void(std::string_view)>;
    using FailureReport = std::function<void(std::uint64_t line, std::string_view message)>;

    // The longest cell read; a longer one almost always means a quote that is never closed.
    static constexpr std::size_t kCellLimit = std::size_t{16} << 20;

    TableCorrector(const TableOptions& options, Sink sink, FailureReport onFailure = {});
    ~TableCorrector();
    TableCorrector(const TableCorrector&) = delete;
    TableCorrector& operator=(const TableCorrector&) = delete;

    // Takes the next bytes of the input; false once the table cannot be read on.
    bool Feed(std::string_view bytes);
    // Ends the input and writes what is left; false when the table could not be read to its end.
    bool Finish();

    const TableSummary& summary() const { return summary_; }
    // Why the table could not be read on, naming the line; empty while it can.
    const std::string& error() const { return error_; }

  private:
    struct Field {
        std::size_t offset;
        std::size_t size;
    };
    struct Batch;
    struct Pool;

    static void OnField(void* data, std::size_t size, void* self);
    static void OnRecord(int terminator, void* self);

    bool Start();
    bool FeedLines(std::string_view bytes);
    void EndRecord(int terminator);
    void ReadHeader();
    void AddRow();
    void Dispatch();
    void Drain();
    void Emit(Batch& batch);
    void CorrectBatch(Batch& batch) const;
    std::string_view FieldText(std::size_t index) const;
    void Fail(std::string message);
    void Flush();

    TableOptions options_;
    Sink sink_;
    FailureReport onFailure_;
    csv_parser parser_{};

    std::string start_;  // the first bytes, until it is known whether they hold a byte-order mark
    bool started_ = false;
    bool headerRead_ = false;
    bool failed_ = false;
    std::uint64_t line_ = 1;        // the physical line being parsed
    std::uint64_t recordLine_ = 1;  // the line the current record starts on
    std::string lineEnd_;           // the input's own, from its first line
    std::vector<Field> fields_;
    std::size_t fieldCount_ = 0;  // cells in the current record, kept or not
    std::string cells_;           // the current record's cells, one after the other
    std::size_t width_ = 0;
    std::vector<std::size_t> columns_;            // S, s, u, r, n (npos where absent)
    std::string out_;                             // the output not handed to the sink yet
    std::unique_ptr<Batch> batch_;                // the rows being read
    std::deque<std::unique_ptr<Batch>> pending_;  // handed to the workers, in order
    std::vector<std::unique_ptr<Batch>> spare_;
    std::unique_ptr<Pool> pool_;
    TableSummary summary_;
    std::string error_;
};

}  // namespace velmora::cli
