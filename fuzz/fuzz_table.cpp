// libFuzzer target: arbitrary bytes as a table for velmora-correct, read in one piece or two,
// with a comma or semicolon, in batches of a few rows or of many, on worker threads or not. It
// never crashes; when the table is read to its end every input row is in the output, in its place,
// with its cells unchanged and either R or a reason; when it stops, the message names a line of the
// input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/table.h"

namespace {

using Record = std::vector<std::string>;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The records of a table, read a byte at a time the plainest way RFC 4180 allows, blank lines
// left out: an independent reading to hold the tool's scanner to. Empty when it cannot be read.
std::vector<Record> Records(std::string_view text, char separator, bool& readable) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<Record> records;
    Record record;
    std::string cell;
    bool inCell = false;  // the record has a cell under way (or a separator was seen)
    bool quoted = false;
    bool closed = false;  // a quoted cell's closing quote was seen
    readable = true;
    const auto endCell = [&] {
        record.push_back(cell);
        cell.clear();
        quoted = closed = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && !closed) {
            if (c == '"') {
                closed = true;
            } else {
                cell += c;
            }
            continue;
        }
        if (closed && c == '"') {
            cell += '"';
            closed = false;
            continue;
        }
        if (c == separator) {
            endCell();
            inCell = true;
        } else if (c == '\r' || c == '\n') {
            if (inCell || !cell.empty() || closed) {
                endCell();
                records.push_back(record);
            }
            record.clear();
            inCell = false;
        } else if (closed) {
            readable = false;
            return {};
        } else if (c == '"') {
            if (!cell.empty()) {
                readable = false;
                return {};
            }
            quoted = true;
            inCell = true;
        } else {
            cell += c;
            inCell = true;
        }
    }
    if (quoted && !closed) {
        readable = false;
        return {};
    }
    if (inCell || !cell.empty() || closed) {
        endCell();
        records.push_back(record);
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    velmora::cli::TableOptions options;
    options.separator = data[0] & 1 ? ';' : ',';
    options.fourDigits = (data[0] & 2) != 0;
    options.workers = (data[0] & 4) != 0 ? 2 : 0;
    if ((data[0] & 8) != 0) options.batch = {.batchBytes = 16, .batchCells = 8};
    const std::size_t split = data[1];
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string out;
    std::uint64_t failures = 0;
    velmora::cli::TableCorrector table(
        options,
        [&](std::string_view bytes) {
            out += bytes;
            return true;
        },
        [&](std::uint64_t, std::string_view message) {
            Require(!message.empty());
            ++failures;
        });
    const std::size_t first = std::min(split, input.size());
    const bool ok =
        table.Feed(input.substr(0, first)) && table.Feed(input.substr(first)) && table.Finish();
    const velmora::cli::TableSummary& summary = table.summary();
    Require(summary.read == summary.corrected + summary.failed);
    Require(failures <= summary.failed && (failures > 0) == (summary.failed > 0));
    Require(ok == table.error().empty());
    Require(!table.writeFailed());

    bool readable = false;
    const std::vector<Record> rows = Records(input, options.separator, readable);
    if (!ok) {
        Require(table.error().starts_with("line ") || table.error().starts_with("the table"));
        return 0;
    }

    // Read to its end: every row of the input is in the output, cell for cell.
    Require(readable);
    bool writtenReadable = false;
    const std::vector<Record> written = Records(out, options.separator, writtenReadable);
    Require(writtenReadable);
    Require(rows.size() == summary.read + 1);
    Require(written.size() == rows.size());
    const std::size_t width = rows[0].size();
    const bool interval = written[0].size() == width + 4;
    Require(written[0].size() == width + (interval ? 4 : 2));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Require(written[i].size() == written[0].size());
        Require(Record(written[i].begin(), written[i].begin() + width) == rows[i]);
        if (i == 0) continue;
        const bool corrected = !written[i][width].empty();
        Require(corrected == written[i].back().empty());
    }
    return 0;
}
