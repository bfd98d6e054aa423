#include "cli/table_writer.h"

#include <algorithm>
#include <cstring>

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
    : separator_(separator),
      lineEndSize_(std::min(lineEnd.size(), lineEnd_.size())),
      interval_(interval) {
    lineEnd.copy(lineEnd_.data(), lineEndSize_);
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
    out.Commit(OutputBuffer::Put(at, std::string_view(lineEnd_.data(), lineEndSize_)));
}

void TableWriter::Row(const RowBatch& batch, std::size_t row, const RowResult& result,
                      OutputBuffer& out) const {
    const velmora::cli::Cell* cells = batch.Row(row);
    const std::size_t width = batch.width;
    const std::size_t added = result.R.size() + result.lower.size() + result.upper.size() +
                              2 * result.error.size() + lineEnd_.size() + 8;
    char* at;
    if (!batch.starts[row].quoted) {
        // No cell was quoted, so none needs quotes, and the cells lie in the bytes one separator
        // apart: the row is written as those bytes at once.
        const std::size_t first = cells[0].offset;
        const std::size_t span = cells[width - 1].offset + cells[width - 1].size - first;
        at = OutputBuffer::Put(out.Room(span + added),
                               std::string_view(batch.bytes.data() + first, span));
        *at++ = separator_;
    } else {
        // Room for the worst case: every cell quoted with every byte a quote.
        std::size_t size = added + width;
        for (std::size_t i = 0; i < width; ++i) {
            size += cells[i].quote ? 2 * cells[i].size + 2 : cells[i].size;
        }
        at = out.Room(size);
        for (std::size_t i = 0; i < width; ++i) {
            // The reader knows which cells hold a byte that needs quotes.
            const std::string_view cell = batch.Text(cells[i]);
            at = cells[i].quote ? PutQuoted(at, cell) : OutputBuffer::Put(at, cell);
            *at++ = separator_;
        }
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
    std::memcpy(at, lineEnd_.data(), lineEnd_.size());
    out.Commit(at + lineEndSize_);
}

}  // namespace velmora::cli
