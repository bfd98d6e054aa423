#include "cli/table_writer.h"

namespace velmora::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void AppendQuoted(std::string_view text, std::string& out) {
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

TableWriter::TableWriter(char separator, std::string_view lineEnd, bool interval)
    : separator_(separator), lineEnd_(lineEnd), interval_(interval) {
    for (const char c : {separator, '"', '\n', '\r'})
        special_[static_cast<unsigned char>(c)] = true;
}

void TableWriter::Cell(std::string_view text, std::string& out) const {
    for (const char c : text) {
        if (special_[static_cast<unsigned char>(c)]) return AppendQuoted(text, out);
    }
    out += text;
}

void TableWriter::Header(const std::vector<std::string>& names, bool byteOrderMark,
                         std::string& out) const {
    if (byteOrderMark) out += kByteOrderMark;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += separator_;
        // Without a mark, a first name that starts with a mark's bytes would open the output
        // and be read back as a mark, losing them.
        if (i == 0 && !byteOrderMark && names[0].starts_with(kByteOrderMark)) {
            AppendQuoted(names[0], out);
        } else {
            Cell(names[i], out);
        }
    }
    for (const std::string_view added : kAddedNames) {
        if (!interval_ && added.starts_with("R_")) continue;
        out += separator_;
        out += added;
    }
    out += lineEnd_;
}

void TableWriter::Row(const RowBatch& batch, std::size_t row, const RowResult& result,
                      std::string& out) const {
    const velmora::cli::Cell* cells = batch.Row(row);
    for (std::size_t i = 0; i < batch.width; ++i) {
        if (i > 0) out += separator_;
        // The reader knows which cells hold a byte that needs quotes.
        const std::string_view text = batch.Text(cells[i]);
        if (cells[i].quote) {
            AppendQuoted(text, out);
        } else {
            out += text;
        }
    }
    out += separator_;
    out += result.R;
    if (interval_) {
        out += separator_;
        out += result.lower;
        out += separator_;
        out += result.upper;
    }
    out += separator_;
    if (!result.ok) Cell(result.error, out);
    out += lineEnd_;
}

}  // namespace velmora::cli
