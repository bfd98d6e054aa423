#include "cli/table.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "cli/coefficient.h"
#include "cli/strict_number.h"
#include "engine/correction.h"

namespace velmora::cli {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A header wider than this is not a table of coefficients; the bound keeps one line of
// separators from taking memory without end.
constexpr std::size_t kColumnLimit = 65536;
constexpr std::size_t kFlushSize = std::size_t{1} << 20;
constexpr std::size_t kBatchRows = 4096;
// How much of a bad cell a message quotes.
constexpr std::size_t kQuoteLimit = 40;

enum Column : std::size_t { kS, kSpread, kU, kR, kN, kColumnCount };
constexpr std::string_view kColumnNames[kColumnCount] = {"S", "s", "u", "r", "n"};
constexpr std::string_view kAddedNames[] = {"R", "R_lower", "R_upper", "error"};

// Cells keep every blank: a number with a blank around it is not a number.
int NoSpace(unsigned char) {
    return 0;
}

// libcsv grows its cell buffer by a fixed step. These two give it room in doublings instead, so a
// long cell costs few copies, while a short table takes only a small buffer: each block carries
// its capacity in front of it. Past the cell limit there is no more room.
constexpr std::size_t kBlockHeader = 16;

void* GrowCellBuffer(void* block, std::size_t size) {
    if (size > TableCorrector::kCellLimit) return nullptr;
    std::size_t capacity = 0;
    char* base = nullptr;
    if (block != nullptr) {
        base = static_cast<char*>(block) - kBlockHeader;
        std::memcpy(&capacity, base, sizeof capacity);
        if (size <= capacity) return block;
    }
    capacity = std::min(std::max(size, 2 * capacity), TableCorrector::kCellLimit);
    auto* grown = static_cast<char*>(std::realloc(base, kBlockHeader + capacity));
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, &capacity, sizeof capacity);
    return grown + kBlockHeader;
}

void FreeCellBuffer(void* block) {
    if (block != nullptr) std::free(static_cast<char*>(block) - kBlockHeader);
}

std::string Quoted(std::string_view text) {
    std::string shown;
    if (text.size() > kQuoteLimit) {
        std::size_t cut = kQuoteLimit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        shown.assign(text.substr(0, cut)).append("...");
    } else {
        shown.assign(text);
    }
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return "\"" + shown + "\"";
}

// The bytes that make a cell need quotes: the separator, the quote and the line ends.
struct QuoteBytes {
    bool needs[256] = {};
    explicit QuoteBytes(char separator) {
        for (const char c : {separator, '"', '\n', '\r'})
            needs[static_cast<unsigned char>(c)] = true;
    }
};

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Quotes only where the cell needs them, doubling any quote inside.
void AppendCell(std::string& out, std::string_view text, const QuoteBytes& special) {
    bool quote = false;
    for (const char c : text) quote |= special.needs[static_cast<unsigned char>(c)];
    if (!quote) {
        out += text;
        return;
    }
    AppendQuoted(out, text);
}

std::string LinePrefix(std::uint64_t line) {
    return "line " + std::to_string(line);
}

}  // namespace

// Rows as they were read, then their output, with what is needed to report them in order.
struct TableCorrector::Batch {
    std::string cells;
    std::vector<Field> fields;  // the table's width of them for each row
    std::vector<std::uint64_t> lines;
    std::string out;
    std::vector<std::pair<std::uint64_t, std::string>> failures;
    std::uint64_t corrected = 0;
    std::uint64_t failed = 0;
    bool done = false;  // guarded by the pool's mutex

    void Clear() {
        cells.clear();
        fields.clear();
        lines.clear();
        out.clear();
        failures.clear();
        corrected = failed = 0;
        done = false;
    }
};

struct TableCorrector::Pool {
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::deque<Batch*> queue;
    bool stop = false;
    std::vector<std::thread> threads;

    void Work(const TableCorrector& table) {
        for (;;) {
            Batch* batch = nullptr;
            {
                std::unique_lock lock(mutex);
                work.wait(lock, [this] { return stop || !queue.empty(); });
                if (stop) return;
                batch = queue.front();
                queue.pop_front();
            }
            table.CorrectBatch(*batch);
            {
                const std::lock_guard lock(mutex);
                batch->done = true;
            }
            finished.notify_all();
        }
    }
};

TableCorrector::TableCorrector(const TableOptions& options, Sink sink, FailureReport onFailure)
    : options_(options), sink_(std::move(sink)), onFailure_(std::move(onFailure)) {
    csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
    csv_set_delim(&parser_, static_cast<unsigned char>(options_.separator));
    csv_set_space_func(&parser_, NoSpace);
    csv_set_realloc_func(&parser_, GrowCellBuffer);
    csv_set_free_func(&parser_, FreeCellBuffer);
    csv_set_blk_size(&parser_, 256);
    columns_.assign(kColumnCount, kNone);
    batch_ = std::make_unique<Batch>();
    if (options_.workers > 0) {
        pool_ = std::make_unique<Pool>();
        for (unsigned i = 0; i < options_.workers; ++i) {
            pool_->threads.emplace_back([this] { pool_->Work(*this); });
        }
    }
}

TableCorrector::~TableCorrector() {
    if (pool_) {
        {
            const std::lock_guard lock(pool_->mutex);
            pool_->stop = true;
        }
        pool_->work.notify_all();
        for (std::thread& thread : pool_->threads) thread.join();
    }
    csv_free(&parser_);
}

bool TableCorrector::Feed(std::string_view bytes) {
    if (failed_) return false;
    if (!started_) {
        const std::size_t take = std::min(bytes.size(), kByteOrderMark.size() - start_.size());
        start_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        if (start_.size() < kByteOrderMark.size()) return true;
        if (!Start()) return false;
    }
    return FeedLines(bytes);
}

bool TableCorrector::Start() {
    started_ = true;
    // A byte-order mark is taken off before reading and written back in front of the output.
    if (start_ == kByteOrderMark) {
        out_.append(kByteOrderMark);
        return true;
    }
    return FeedLines(start_);
}

bool TableCorrector::FeedLines(std::string_view bytes) {
    while (!bytes.empty()) {
        // One physical line at a time, so that every callback knows the line it is on.
        const std::size_t newline = bytes.find('\n');
        const std::size_t size = newline == std::string_view::npos ? bytes.size() : newline + 1;
        const std::size_t parsed = csv_parse(&parser_, bytes.data(), size, OnField, OnRecord, this);
        if (failed_) return false;
        if (parsed < size) {
            const std::string column = std::to_string(fieldCount_ + 1);
            if (csv_error(&parser_) == CSV_EPARSE && bytes[parsed] == '"') {
                Fail(LinePrefix(line_) + ", column " + column +
                     ": a quote inside an unquoted cell (quote the whole cell and "
                     "double the quote)");
            } else if (csv_error(&parser_) == CSV_EPARSE) {
                Fail(LinePrefix(line_) + ", column " + column +
                     ": text after the closing quote of a quoted cell");
            } else {
                Fail(LinePrefix(recordLine_) + ", column " + column +
                     ": a cell longer than 16 MiB (is a quote never closed?)");
            }
            return false;
        }
        if (newline != std::string_view::npos) ++line_;
        bytes.remove_prefix(size);
    }
    return true;
}

bool TableCorrector::Finish() {
    if (failed_) return false;
    if (!started_ && !Start()) return false;
    if (csv_fini(&parser_, OnField, OnRecord, this) != 0) {
        Fail(LinePrefix(recordLine_) + ", column " + std::to_string(fieldCount_ + 1) +
             ": a quoted cell is not closed before the end of the file");
        return false;
    }
    if (failed_) return false;
    if (!headerRead_) {
        Fail("the table is empty: it needs a header row naming its columns");
        return false;
    }
    Drain();
    Flush();
    return true;
}

void TableCorrector::OnField(void* data, std::size_t size, void* self) {
    auto& table = *static_cast<TableCorrector*>(self);
    if (table.failed_) return;
    ++table.fieldCount_;
    const auto* text = static_cast<const char*>(data);
    if (table.headerRead_) {
        // Straight into the batch; cells beyond the header's width are only counted, the row is
        // ragged whatever they hold.
        if (table.fieldCount_ > table.width_) return;
        Batch& batch = *table.batch_;
        batch.fields.push_back({batch.cells.size(), size});
        batch.cells.append(text, size);
        return;
    }
    if (table.fields_.size() >= kColumnLimit) return;
    table.fields_.push_back({table.cells_.size(), size});
    table.cells_.append(text, size);
}

void TableCorrector::OnRecord(int terminator, void* self) {
    auto& table = *static_cast<TableCorrector*>(self);
    if (!table.failed_ && table.fieldCount_ > 0) table.EndRecord(terminator);
    // A record with no cells is a blank line or the line feed of a CR LF pair.
    table.recordLine_ = terminator == '\n' ? table.line_ + 1 : table.line_;
    table.fields_.clear();
    table.cells_.clear();
    table.fieldCount_ = 0;
}

void TableCorrector::EndRecord(int terminator) {
    if (!headerRead_) {
        lineEnd_ = terminator == '\r' ? "\r\n" : "\n";
        ReadHeader();
    } else {
        AddRow();
    }
}

std::string_view TableCorrector::FieldText(std::size_t index) const {
    return std::string_view(cells_).substr(fields_[index].offset, fields_[index].size);
}

void TableCorrector::ReadHeader() {
    const std::string where = LinePrefix(recordLine_) + " (the header): ";
    if (fieldCount_ > kColumnLimit) {
        return Fail(where + "more than " + std::to_string(kColumnLimit) + " columns");
    }
    width_ = fields_.size();
    for (std::size_t i = 0; i < width_; ++i) {
        const std::string_view name = FieldText(i);
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            if (name != kColumnNames[column]) continue;
            if (columns_[column] != kNone) {
                return Fail(where + "two columns are named " + std::string(name) + " (" +
                            std::to_string(columns_[column] + 1) + " and " + std::to_string(i + 1) +
                            ")");
            }
            columns_[column] = i;
        }
        for (const std::string_view added : kAddedNames) {
            if (name == added) {
                return Fail(where + "column " + std::to_string(i + 1) + " is named " +
                            std::string(name) + " already, a name the results take; rename it");
            }
        }
    }
    const bool deviations = columns_[kS] != kNone || columns_[kSpread] != kNone;
    if (deviations && columns_[kU] != kNone) {
        return Fail(where +
                    "give the standard deviations S and s or their ratio u, "
                    "not both");
    }
    for (const Column required : {kS, kSpread, kR}) {
        if (required != kR && columns_[kU] != kNone) continue;
        if (columns_[required] == kNone) {
            return Fail(where + "no column named " + std::string(kColumnNames[required]) +
                        " (a table needs columns S, s and r, or u and r; n is optional)");
        }
    }

    for (std::size_t i = 0; i < width_; ++i) {
        if (i > 0) out_ += options_.separator;
        // A first cell that starts with a byte-order mark's bytes (after blank lines, which the
        // output leaves out) would open the output and be read back as a mark, losing them.
        if (out_.empty() && FieldText(i).starts_with(kByteOrderMark)) {
            AppendQuoted(out_, FieldText(i));
            continue;
        }
        AppendCell(out_, FieldText(i), QuoteBytes(options_.separator));
    }
    for (const std::string_view added : kAddedNames) {
        if (columns_[kN] == kNone && added.starts_with("R_")) continue;
        out_ += options_.separator;
        out_ += added;
    }
    out_ += lineEnd_;
    headerRead_ = true;
}

void TableCorrector::AddRow() {
    Batch& batch = *batch_;
    if (fieldCount_ != width_) {
        const std::size_t first = batch.lines.size() * width_;
        if (batch.fields.size() > first) batch.cells.resize(batch.fields[first].offset);
        batch.fields.resize(first);
        return Fail(LinePrefix(recordLine_) + ": " + std::to_string(fieldCount_) +
                    (fieldCount_ == 1 ? " cell" : " cells") + " where the header has " +
                    std::to_string(width_) + " columns");
    }
    ++summary_.read;
    batch.lines.push_back(recordLine_);
    if (batch.lines.size() >= kBatchRows || batch.cells.size() >= kFlushSize) Dispatch();
}

void TableCorrector::Dispatch() {
    if (batch_->lines.empty()) return;
    if (!pool_) {
        CorrectBatch(*batch_);
        Emit(*batch_);
        batch_->Clear();
        return;
    }
    {
        const std::lock_guard lock(pool_->mutex);
        pool_->queue.push_back(batch_.get());
    }
    pool_->work.notify_one();
    pending_.push_back(std::move(batch_));
    if (spare_.empty()) {
        batch_ = std::make_unique<Batch>();
    } else {
        batch_ = std::move(spare_.back());
        spare_.pop_back();
    }

    // Batches leave in the order they were read; a few wait at most, so memory stays flat.
    const std::size_t limit = 2 * pool_->threads.size() + 1;
    while (!pending_.empty()) {
        {
            std::unique_lock lock(pool_->mutex);
            if (pending_.size() > limit) {
                pool_->finished.wait(lock, [this] { return pending_.front()->done; });
            } else if (!pending_.front()->done) {
                break;
            }
        }
        Emit(*pending_.front());
        pending_.front()->Clear();
        spare_.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
}

void TableCorrector::Drain() {
    Dispatch();
    while (!pending_.empty()) {
        {
            std::unique_lock lock(pool_->mutex);
            pool_->finished.wait(lock, [this] { return pending_.front()->done; });
        }
        Emit(*pending_.front());
        pending_.pop_front();
    }
}

void TableCorrector::Emit(Batch& batch) {
    Flush();
    sink_(batch.out);
    summary_.corrected += batch.corrected;
    summary_.failed += batch.failed;
    if (onFailure_) {
        for (const auto& [line, message] : batch.failures) onFailure_(line, message);
    }
}

// Runs on the worker threads: it reads only the batch and what the header fixed.
void TableCorrector::CorrectBatch(Batch& batch) const {
    const char separator = options_.separator;
    const QuoteBytes special(separator);
    const bool interval = columns_[kN] != kNone;
    const auto number = [&](double value, const std::string* window) {
        batch.out += separator;
        if (options_.fourDigits) {
            batch.out += window ? *window : FormatResult(value);
            return;
        }
        char text[32];
        batch.out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
    };

    for (std::size_t row = 0; row < batch.lines.size(); ++row) {
        const Field* fields = batch.fields.data() + row * width_;
        const auto cell = [&](std::size_t column) {
            return std::string_view(batch.cells).substr(fields[column].offset, fields[column].size);
        };
        const std::uint64_t line = batch.lines[row];

        std::string problem;
        Coefficient coefficient{.ratio = columns_[kU] != kNone};
        const auto read = [&](Column column, Number& into) {
            if (!problem.empty()) return;
            const std::string_view text = cell(columns_[column]);
            if (std::optional<Number> number = ReadStrictNumber(text)) {
                into = std::move(*number);
                return;
            }
            problem = LinePrefix(line) + ", column " + std::string(kColumnNames[column]) +
                      (text.empty() ? " is empty" : ": " + Quoted(text) + " is not a number");
        };
        if (coefficient.ratio) {
            read(kU, coefficient.spread);
        } else {
            read(kS, coefficient.S);
            read(kSpread, coefficient.spread);
        }
        read(kR, coefficient.r);
        // An n left empty, or NA as R writes a missing value, gives R without an interval.
        if (interval && cell(columns_[kN]) != "" && cell(columns_[kN]) != "NA") {
            coefficient.n.emplace();
            read(kN, *coefficient.n);
        }
        Corrected corrected;
        if (problem.empty()) corrected = CorrectCoefficient(coefficient, options_.level);

        for (std::size_t i = 0; i < width_; ++i) {
            if (i > 0) batch.out += separator;
            AppendCell(batch.out, cell(i), special);
        }
        if (problem.empty() && corrected.ok) {
            ++batch.corrected;
            number(corrected.R, &corrected.text);
            if (interval && corrected.interval) {
                number(corrected.interval->lower, nullptr);
                number(corrected.interval->upper, nullptr);
            } else if (interval) {
                batch.out.append(2, separator);
            }
            batch.out += separator;
        } else {
            ++batch.failed;
            batch.out.append(interval ? 4 : 2, separator);
            if (problem.empty()) {
                AppendCell(batch.out, corrected.message, special);
                batch.failures.emplace_back(line, LinePrefix(line) + ": " + corrected.message);
            } else {
                AppendCell(batch.out, problem, special);
                batch.failures.emplace_back(line, std::move(problem));
            }
        }
        batch.out += lineEnd_;
    }
}

void TableCorrector::Fail(std::string message) {
    // The rows before the one that stops the table are written first, in order.
    Drain();
    failed_ = true;
    error_ = std::move(message);
    Flush();
}

void TableCorrector::Flush() {
    if (!out_.empty()) sink_(out_);
    out_.clear();
}

}  // namespace velmora::cli
