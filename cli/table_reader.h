#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// One cell of a row: where its text lies in the batch's bytes (an empty one where it stands, at
// the separator or line end after it), and whether it needs quotes when written out again (it
// holds the separator, a quote or a line break).
struct Cell {
    std::size_t offset = 0;
    std::uint32_t size = 0;
    bool quote = false;
};

// Where a row starts, and whether any of its cells was quoted; a row without one lies in the
// bytes as it was written, its cells one separator apart.
struct RowStart {
    std::uint64_t line = 0;
    bool quoted = false;
};

// Whole rows as the reader found them: each row's cells as spans over the bytes they were read
// from, quoted cells already unquoted in place.
struct RowBatch {
    std::string bytes;
    std::vector<Cell> cells;       // width of them for each row
    std::vector<RowStart> starts;  // one for each row
    std::size_t width = 0;

    std::size_t rows() const { return starts.size(); }
    const Cell* Row(std::size_t row) const { return cells.data() + row * width; }
    std::string_view Text(const Cell& cell) const {
        return {bytes.data() + cell.offset, cell.size};
    }
};

// Reads a table as RFC 4180 writes it, as it streams in: cells separated by one byte, optionally
// quoted (then holding separators, doubled quotes and line breaks), rows ended by LF, CR LF or CR
// alone. Blanks belong to the cells; blank lines are skipped; lines are counted from 1, each CR,
// LF or CR LF ending one. The first row is the header, which fixes the width of every other row.
//
// Rows are handed on in batches bounded by their bytes and cells, not by their number, so memory
// stays flat however wide or long the table is.
class TableReader {
  public:
    // The longest cell read; a longer one almost always means a quote that is never closed.
    static constexpr std::size_t kCellLimit = std::size_t{16} << 20;
    // A header wider than this is not a table of coefficients; the bound keeps one line of
    // separators from taking memory without end.
    static constexpr std::size_t kColumnLimit = 65536;

    struct Limits {
        std::size_t batchBytes = std::size_t{256} << 10;
        std::size_t batchCells = std::size_t{32} << 10;
    };

    enum class Event {
        kNeedInput,  // every byte fed so far is read: Feed more, or Finish
        kHeader,     // the header row is read: header()
        kBatch,      // a batch of rows is full (or the last one at the end): TakeBatch()
        kEnd,        // the whole input is read
        kError,      // the table cannot be read on: error()
    };

    explicit TableReader(char separator, Limits limits);
    explicit TableReader(char separator) : TableReader(separator, Limits{}) {}

    // Takes the next bytes of the input; Next then reads through them.
    void Feed(std::string_view bytes);
    // No more input follows.
    void Finish();
    // Reads on to the next event.
    Event Next();

    // The header's cells, from kHeader on.
    const std::vector<std::string>& header() const { return header_; }
    std::uint64_t headerLine() const { return headerLine_; }
    // The header's line end, as the output should repeat it: "\n", "\r\n" or "\r". Settled once
    // the first row after the header is read, or at the end.
    std::string_view lineEnd() const { return lineEnd_; }
    // Whether the input began with a UTF-8 byte-order mark (taken off before reading).
    bool byteOrderMark() const { return byteOrderMark_; }

    // The full batch after kBatch; a spare one given back saves allocating the next.
    std::unique_ptr<RowBatch> TakeBatch();
    void GiveBack(std::unique_ptr<RowBatch> batch);

    const std::string& error() const { return error_; }

  private:
    enum class State : std::uint8_t { kCellStart, kUnquoted, kQuoted, kQuoteSeen };

    void Start();
    bool Scan();
    bool ScanPlainRows();
    std::uint32_t StopMask(const char* p) const;
    bool EndCell(std::size_t start, std::size_t end);
    bool EndRow();
    bool EndInput();
    bool CellWithinLimit();
    void DropIgnoredBytes();
    void HandOff();
    void Reserve(RowBatch& batch) const;
    bool Fail(std::string message);

    char separator_;
    Limits limits_;
    std::array<bool, 256> plainStop_{};   // bytes that end a run of an unquoted cell
    std::array<bool, 256> quotedStop_{};  // bytes that end a run inside quotes

    std::unique_ptr<RowBatch> batch_;
    std::unique_ptr<RowBatch> full_;
    std::vector<std::unique_ptr<RowBatch>> spare_;
    std::string start_;  // the first bytes, until it is known whether they hold a byte-order mark
    bool started_ = false;
    bool finished_ = false;
    bool ended_ = false;
    bool byteOrderMark_ = false;

    // Where reading stands in batch_->bytes: the bytes from scan_ on are not read yet.
    std::size_t scan_ = 0;
    State state_ = State::kCellStart;
    std::size_t cellStart_ = 0;
    std::size_t write_ = 0;  // the end of a quoted cell's unquoted text
    bool cellQuote_ = false;
    std::size_t rowCells_ = 0;  // cells of the current row, kept or not
    bool afterCR_ = false;
    bool rowQuoted_ = false;  // a cell of the current row was quoted
    std::uint64_t line_ = 1;
    std::uint64_t rowLine_ = 1;

    bool headerRead_ = false;
    bool headerPending_ = false;  // read, not yet announced
    std::vector<std::string> header_;
    std::uint64_t headerLine_ = 0;
    bool settleLineEnd_ = false;  // the header ended with CR: an LF next makes it CR LF
    std::string lineEnd_ = "\n";
    std::string error_;
};

}  // namespace velmora::cli
