#include "cli/table_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velmora::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string LineText(std::uint64_t line) {
    return "line " + std::to_string(line);
}

}  // namespace

TableReader::TableReader(char separator, Limits limits)
    : separator_(separator), limits_(limits), batch_(std::make_unique<RowBatch>()) {
    for (const char c : {separator, '"', '\r', '\n'}) {
        plainStop_[static_cast<unsigned char>(c)] = true;
        quotedStop_[static_cast<unsigned char>(c)] = true;
    }
}

void TableReader::Feed(std::string_view bytes) {
    if (finished_ || !error_.empty()) return;
    if (!started_) {
        const std::size_t take = std::min(bytes.size(), kByteOrderMark.size() - start_.size());
        start_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (start_.size() < kByteOrderMark.size()) return;
        Start();
    }
    // A batch's bytes grow at once to its bound and the piece, not by doubling from nothing.
    std::string& into = batch_->bytes;
    if (into.size() + bytes.size() > into.capacity()) {
        into.reserve(std::max(
            {2 * into.capacity(), into.size() + bytes.size(), limits_.batchBytes + bytes.size()}));
    }
    into.append(bytes);
}

void TableReader::Finish() {
    if (!started_) Start();
    finished_ = true;
}

void TableReader::Start() {
    started_ = true;
    // A byte-order mark is taken off before reading; the output puts it back.
    byteOrderMark_ = start_ == kByteOrderMark;
    if (!byteOrderMark_) batch_->bytes.append(start_);
}

TableReader::Event TableReader::Next() {
    for (;;) {
        if (headerPending_) {
            headerPending_ = false;
            return Event::kHeader;
        }
        if (full_) return Event::kBatch;
        if (!error_.empty()) return Event::kError;
        if (ended_) return Event::kEnd;
        if (!started_) return Event::kNeedInput;
        if (Scan()) continue;
        if (!CellWithinLimit()) continue;
        if (!finished_) {
            DropIgnoredBytes();
            return Event::kNeedInput;
        }
        ended_ = true;
        if (EndInput() && headerRead_ && batch_->rows() > 0 && !full_) HandOff();
    }
}

std::unique_ptr<RowBatch> TableReader::TakeBatch() {
    return std::move(full_);
}

void TableReader::GiveBack(std::unique_ptr<RowBatch> batch) {
    batch->bytes.clear();
    batch->cells.clear();
    batch->starts.clear();
    spare_.push_back(std::move(batch));
}

// Reads on from scan_ until a row completes an event (true) or the bytes run out (false).
bool TableReader::Scan() {
    char* const b = batch_->bytes.data();
    const std::size_t n = batch_->bytes.size();
    while (scan_ < n) {
        if (state_ == State::kCellStart && !afterCR_ && headerRead_) {
            if (ScanPlainRows()) return true;
            if (scan_ == n) return false;
        }
        const char c = b[scan_];
        switch (state_) {
            case State::kCellStart: {
                if (afterCR_) {
                    afterCR_ = false;
                    if (c == '\n') {
                        // The LF of a CR LF pair: the same line end.
                        if (settleLineEnd_) lineEnd_ = "\r\n";
                        settleLineEnd_ = false;
                        ++scan_;
                        break;
                    }
                }
                settleLineEnd_ = false;
                if (rowCells_ == 0) rowLine_ = line_;
                if (c == '"') {
                    state_ = State::kQuoted;
                    rowQuoted_ = true;
                    cellStart_ = write_ = ++scan_;
                } else if (c == separator_) {
                    // An empty cell, where it stands: the writer relies on cells' places.
                    ++scan_;
                    if (!EndCell(scan_ - 1, scan_ - 1)) return true;
                } else if (c == '\r' || c == '\n') {
                    ++line_;
                    afterCR_ = c == '\r';
                    ++scan_;
                    // A line with no cells is blank; after a separator it ends an empty cell.
                    if (rowCells_ > 0 && (!EndCell(scan_ - 1, scan_ - 1) || EndRow())) return true;
                } else {
                    state_ = State::kUnquoted;
                    cellStart_ = scan_++;
                }
                break;
            }
            case State::kUnquoted: {
                std::size_t i = scan_;
                while (i < n && !plainStop_[static_cast<unsigned char>(b[i])]) ++i;
                scan_ = i;
                if (i == n) return false;
                const char stop = b[i];
                if (stop == '"') {
                    return Fail(LineText(line_) + ", column " + std::to_string(rowCells_ + 1) +
                                ": a quote inside an unquoted cell (quote the whole cell and "
                                "double the quote)");
                }
                state_ = State::kCellStart;
                ++scan_;
                if (!EndCell(cellStart_, i)) return true;
                if (stop != separator_) {
                    ++line_;
                    afterCR_ = stop == '\r';
                    if (EndRow()) return true;
                }
                break;
            }
            case State::kQuoted: {
                std::size_t i = scan_;
                while (i < n && !quotedStop_[static_cast<unsigned char>(b[i])]) ++i;
                if (i != scan_) {
                    if (write_ != scan_) std::memmove(b + write_, b + scan_, i - scan_);
                    write_ += i - scan_;
                    afterCR_ = false;
                }
                scan_ = i;
                if (i == n) return false;
                const char stop = b[i];
                ++scan_;
                if (stop == '"') {
                    state_ = State::kQuoteSeen;
                    afterCR_ = false;
                    break;
                }
                // The separator or a line break, kept in the cell.
                if (stop == '\r' || (stop == '\n' && !afterCR_)) ++line_;
                afterCR_ = stop == '\r';
                cellQuote_ = true;
                b[write_++] = stop;
                break;
            }
            case State::kQuoteSeen: {
                if (c == '"') {
                    // A doubled quote stands for one.
                    b[write_++] = '"';
                    cellQuote_ = true;
                    state_ = State::kQuoted;
                    ++scan_;
                    break;
                }
                if (c != separator_ && c != '\r' && c != '\n') {
                    return Fail(LineText(line_) + ", column " + std::to_string(rowCells_ + 1) +
                                ": text after the closing quote of a quoted cell");
                }
                state_ = State::kCellStart;
                ++scan_;
                if (!EndCell(cellStart_, write_)) return true;
                if (c != separator_) {
                    ++line_;
                    afterCR_ = c == '\r';
                    if (EndRow()) return true;
                }
                break;
            }
        }
    }
    return false;
}

// Keeps the cell in the row unless it lies beyond the header's width; false on an error.
bool TableReader::EndCell(std::size_t start, std::size_t end) {
    ++rowCells_;
    if (headerRead_ && rowCells_ <= batch_->width && end - start <= kCellLimit) [[likely]] {
        batch_->cells.push_back({start, static_cast<std::uint32_t>(end - start), cellQuote_});
        cellQuote_ = false;
        return true;
    }
    const bool quote = cellQuote_;
    cellQuote_ = false;
    if (end - start > kCellLimit) {
        Fail(LineText(rowLine_) + ", column " + std::to_string(rowCells_) +
             ": a cell longer than 16 MiB (is a quote never closed?)");
        return false;
    }
    if (!headerRead_ && rowCells_ > kColumnLimit) {
        Fail(LineText(rowLine_) + " (the header): more than " + std::to_string(kColumnLimit) +
             " columns");
        return false;
    }
    if (headerRead_ && rowCells_ > batch_->width) return true;
    batch_->cells.push_back({start, static_cast<std::uint32_t>(end - start), quote});
    return true;
}

// Ends the row just read; true when it completes an event (or fails).
bool TableReader::EndRow() {
    const std::size_t cells = rowCells_;
    rowCells_ = 0;
    const bool quoted = rowQuoted_;
    rowQuoted_ = false;
    if (!headerRead_) {
        headerRead_ = true;
        headerPending_ = true;
        headerLine_ = rowLine_;
        for (const Cell& cell : batch_->cells) header_.emplace_back(batch_->Text(cell));
        batch_->width = cells;
        batch_->cells.clear();
        Reserve(*batch_);
        batch_->bytes.erase(0, scan_);
        scan_ = 0;
        lineEnd_ = afterCR_ ? "\r" : "\n";
        settleLineEnd_ = afterCR_;
        return true;
    }
    if (cells != batch_->width) {
        batch_->cells.resize(batch_->rows() * batch_->width);
        return Fail(LineText(rowLine_) + ": " + std::to_string(cells) +
                    (cells == 1 ? " cell" : " cells") + " where the header has " +
                    std::to_string(batch_->width) + " columns");
    }
    batch_->starts.push_back({rowLine_, quoted});
    if (batch_->cells.size() < limits_.batchCells && scan_ < limits_.batchBytes) return false;
    HandOff();
    return true;
}

// The end of the input ends the row it is in; false on an error.
bool TableReader::EndInput() {
    switch (state_) {
        case State::kQuoted:
            return !Fail(LineText(rowLine_) + ", column " + std::to_string(rowCells_ + 1) +
                         ": a quoted cell is not closed before the end of the file");
        case State::kUnquoted:
            if (!EndCell(cellStart_, scan_)) return false;
            break;
        case State::kQuoteSeen:
            if (!EndCell(cellStart_, write_)) return false;
            break;
        case State::kCellStart:
            if (rowCells_ == 0) return true;
            if (!EndCell(scan_, scan_)) return false;
            break;
    }
    state_ = State::kCellStart;
    EndRow();
    return error_.empty();
}

// The cell being read, not yet ended, may not outgrow the limit either; false on an error.
bool TableReader::CellWithinLimit() {
    std::size_t size = 0;
    if (state_ == State::kUnquoted) size = scan_ - cellStart_;
    if (state_ == State::kQuoted || state_ == State::kQuoteSeen) size = write_ - cellStart_;
    if (size <= kCellLimit) return true;
    return !Fail(LineText(rowLine_) + ", column " + std::to_string(rowCells_ + 1) +
                 ": a cell longer than 16 MiB (is a quote never closed?)");
}

// A row longer than the header is only counted past its width, so the bytes of those cells need
// not be kept while the rest of the row streams in.
void TableReader::DropIgnoredBytes() {
    if (!headerRead_ || rowCells_ < batch_->width) return;
    std::size_t keep = scan_;
    if (state_ != State::kCellStart) keep = cellStart_;
    batch_->bytes.resize(keep);
    scan_ = cellStart_ = write_ = keep;
}

void TableReader::HandOff() {
    full_ = std::move(batch_);
    if (spare_.empty()) {
        batch_ = std::make_unique<RowBatch>();
    } else {
        batch_ = std::move(spare_.back());
        spare_.pop_back();
    }
    batch_->width = full_->width;
    Reserve(*batch_);
    batch_->bytes.assign(full_->bytes, scan_);
    full_->bytes.resize(scan_);
    scan_ = 0;
}

// Room for a whole batch's cells and rows at once, so that they are added without the vectors
// growing: a batch ends at the first row end past its cells' bound, and each row has its width.
void TableReader::Reserve(RowBatch& batch) const {
    batch.cells.reserve(limits_.batchCells + batch.width);
    batch.starts.reserve(limits_.batchCells / batch.width + 1);
}

bool TableReader::Fail(std::string message) {
    error_ = std::move(message);
    // The whole rows before go on as a last batch.
    if (headerRead_ && !full_) {
        batch_->cells.resize(batch_->rows() * batch_->width);
        if (batch_->rows() > 0) {
            full_ = std::move(batch_);
            batch_ = std::make_unique<RowBatch>();
            batch_->width = full_->width;
        }
    }
    return true;
}

}  // namespace velmora::cli
