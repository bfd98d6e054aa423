#include "cli/table_writer.h"

namespace velmora::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char* PutQuoted(char* at, std::string_view text) {
    *at++ = '"';
    for (const char c : text) {
        if (c == '"') *at++ = '"';
        *at++ = c;
    }
    *at++ = '"';
    return at;
}

}  // namespace

TableWriter::TableWriter(char separator, std::string_view lineEnd, bool interval)
    : separator_(separator), lineEnd_(lineEnd), interval_(interval) {
    for (const char c : {separator, '"', '\n', '\r'})
        special_[static_cast<unsigned char>(c)] = true;
}

char* TableWriter::Cell(char* at, std::string_view text) const {
    for (const char c : text) {
        if (special_[static_cast<unsigned char>(c)]) return PutQuoted(at, text);
    }
    return OutputBuffer::Put(at, text);
}

void TableWriter::Header(const std::vector<std::string>& names, bool byteOrderMark,
                         OutputBuffer& out) const {
    std::size_t size = kByteOrderMark.size() + lineEnd_.size() + 64;
    for (const std::string& name : names) size += 2 * name.size() + 3;
    char* at = out.Room(size);
    if (byteOrderMark) at = OutputBuffer::Put(at, kByteOrderMark);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) *at++ = separator_;
        // Without a mark, a first name that starts with a mark's bytes would open the output
        // and be read back as a mark, losing them.
        if (i == 0 && !byteOrderMark && names[0].starts_with(kByteOrderMark)) {
            at = PutQuoted(at, names[0]);
        } else {
            at = Cell(at, names[i]);
        }
    }
    for (const std::string_view added : kAddedNames) {
        if (!interval_ && added.starts_with("R_")) continue;
        *at++ = separator_;
        at = OutputBuffer::Put(at, added);
    }
    out.Commit(OutputBuffer::Put(at, lineEnd_));
}

void TableWriter::Row(const RowBatch& batch, std::size_t row, const RowResult& result,
                      OutputBuffer& out) const {
    const velmora::cli::Cell* cells = batch.Row(row);
    // Room for the worst case: every cell quoted with every byte a quote.
    std::size_t size = result.R.size() + result.lower.size() + result.upper.size() +
                       2 * result.error.size() + lineEnd_.size() + batch.width + 8;
    for (std::size_t i = 0; i < batch.width; ++i) {
        size += cells[i].quote ? 2 * cells[i].size + 2 : cells[i].size;
    }
    char* at = out.Room(size);
    for (std::size_t i = 0; i < batch.width; ++i) {
        // The reader knows which cells hold a byte that needs quotes.
        const std::string_view text = batch.Text(cells[i]);
        at = cells[i].quote ? PutQuoted(at, text) : OutputBuffer::Put(at, text);
        *at++ = separator_;
    }
    at = OutputBuffer::Put(at, result.R);
    if (interval_) {
        *at++ = separator_;
        at = OutputBuffer::Put(at, result.lower);
        *at++ = separator_;
        at = OutputBuffer::Put(at, result.upper);
    }
    *at++ = separator_;
    if (!result.ok) at = Cell(at, result.error);
    out.Commit(OutputBuffer::Put(at, lineEnd_));
}

}  // namespace velmora::cli
