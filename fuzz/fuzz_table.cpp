// libFuzzer target: arbitrary bytes as a table for velmora-correct, read in one piece or two,
// with a comma or semicolon. It never crashes, and when the table is read to its end every input
// row is in the output, in its place, with its cells unchanged and either R or a reason.
#include <csv.h>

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

// The records of a table as libcsv reads them with the tool's settings, blank lines left out.
struct Reader {
    std::vector<Record> records;
    Record current;

    static void OnField(void* data, std::size_t size, void* self) {
        static_cast<Reader*>(self)->current.emplace_back(static_cast<const char*>(data), size);
    }
    static void OnRecord(int, void* self) {
        auto& reader = *static_cast<Reader*>(self);
        if (!reader.current.empty()) reader.records.push_back(std::move(reader.current));
        reader.current.clear();
    }
};

int NoSpace(unsigned char) {
    return 0;
}

std::vector<Record> Records(std::string_view text, char separator) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL);
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_set_space_func(&parser, NoSpace);
    Reader reader;
    Require(csv_parse(&parser, text.data(), text.size(), Reader::OnField, Reader::OnRecord,
                      &reader) == text.size());
    Require(csv_fini(&parser, Reader::OnField, Reader::OnRecord, &reader) == 0);
    csv_free(&parser);
    return reader.records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    velmora::cli::TableOptions options;
    options.separator = data[0] & 1 ? ';' : ',';
    options.fourDigits = (data[0] & 2) != 0;
    const std::size_t split = data[1];
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    std::string out;
    std::uint64_t failures = 0;
    velmora::cli::TableCorrector table(
        options, [&](std::string_view bytes) { out += bytes; },
        [&](std::uint64_t, std::string_view message) {
            Require(!message.empty());
            ++failures;
        });
    const std::size_t first = std::min(split, input.size());
    const bool ok =
        table.Feed(input.substr(0, first)) && table.Feed(input.substr(first)) && table.Finish();
    const velmora::cli::TableSummary& summary = table.summary();
    Require(summary.read == summary.corrected + summary.failed);
    Require(failures == summary.failed);
    Require(ok == table.error().empty());
    if (!ok) return 0;

    // Read to its end: every row of the input is in the output, cell for cell.
    const std::vector<Record> rows = Records(input, options.separator);
    const std::vector<Record> written = Records(out, options.separator);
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
