/*
 * Streams delimited text through TableCorrector and checks the bytes written, the summary, the row
 * failures and the final error. Input goes in through Feed in pieces of any size and Finish ends
 * it; output leaves through a callback that stops the run by returning false, and a second
 * callback hears of failed rows. A row that cannot be corrected stays in the output with its
 * reason, while a fault in the table's structure ends the run. RunEveryWay repeats an input over
 * pieces, batches and workers, which may not change the answer.
 */
#include "cli/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/coefficient.h"
#include "cli/table_reader.h"
#include "engine/correction.h"

namespace velmora::cli {
namespace {

// What one run left behind. A failed row goes into failures and the summary but leaves ok true; ok
// turns false, with error set, when the table itself cannot be read on.
struct Result {
    std::string out;
    bool ok = false;
    std::string error;
    TableSummary summary;
    std::vector<std::string> failures;
};

// The whole input in pieces of the given size, so that every boundary is crossed somewhere.
Result CorrectTable(std::string_view input, TableOptions options = {}, std::size_t piece = 0) {
    Result result;
    TableCorrector table(
        options,
        [&](std::string_view bytes) {
            result.out += bytes;
            return true;
        },
        [&](std::uint64_t, std::string_view message) { result.failures.emplace_back(message); });
    bool ok = true;
    // Piece 0 stands for the whole input at once. The extra 1 keeps the step above zero for an
    // empty input, where the loop does not run and Finish alone reports the empty table.
    if (piece == 0) piece = input.size() + 1;
    for (std::size_t at = 0; ok && at < input.size(); at += piece) {
        ok = table.Feed(input.substr(at, piece));
    }
    // Finish is called only when every Feed succeeded; otherwise the error is the one Feed left.
    result.ok = ok && table.Finish();
    result.error = table.error();
    result.summary = table.summary();
    return result;
}

// Each input's output, whole and fed a byte at a time, inline and on worker threads, a row or
// many to a batch.
Result RunEveryWay(std::string_view input, TableOptions options = {}) {
    // The reference run uses the caller's options unchanged; the twelve combinations below are
    // each compared with it.
    const Result whole = CorrectTable(input, options);
    for (const unsigned workers : {0u, 2u}) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{0}}) {
            for (const std::size_t batch : {std::size_t{1}, std::size_t{1} << 20}) {
                options.workers = workers;
                options.batch = {.batchBytes = batch, .batchCells = batch};
                const Result other = CorrectTable(input, options, piece);
                EXPECT_EQ(other.out, whole.out)
                    << "workers " << workers << ", pieces of " << piece << ", batches " << batch;
                EXPECT_EQ(other.error, whole.error);
                // Compares the order too: with two workers the failures must still arrive in the
                // order of the rows.
                EXPECT_EQ(other.failures, whole.failures);
                EXPECT_EQ(other.summary.read, whole.summary.read);
            }
        }
    }
    return whole;
}

TEST(TableCorrector, AddsResultsAndPassesEveryOtherColumnThrough) {
    // The quoted line break makes four lines of three rows, and doubled quotes come out doubled
    // again. An r of -1 stays -1, and equal S and s leave r as it was.
    const Result result = RunEveryWay(
        "id,S,s,r,label\n"
        "7,13,9,.44,\"Smith, \"\"early\"\" study\"\n"
        "8,13,9,-1,\"two\nlines\"\n"
        "9,10,10,.44,\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.out,
              "id,S,s,r,label,R,error\n"
              "7,13,9,.44,\"Smith, \"\"early\"\" study\",0.5776987997673668,\n"
              "8,13,9,-1,\"two\nlines\",-1,\n"
              "9,10,10,.44,,0.44,\n");
    EXPECT_EQ(result.summary.read, 3u);
    EXPECT_EQ(result.summary.corrected, 3u);
}

// Rows are copied through whole where their cells lie as written; empty cells at either end,
// cells that were quoted without needing it and quoted empty cells must not be taken for that.
TEST(TableCorrector, PassesEmptyAndNeedlesslyQuotedCellsThrough) {
    // A line of separators alone is a row, not a blank line, and fails on its first needed column.
    // Needless quotes are dropped on the way out, so "b" becomes b and a quoted empty cell becomes
    // an empty one. The row that ends in CR LF is written with LF, the header's line end.
    const Result result = RunEveryWay(
        "x,S,s,r\n"
        ",,,\n"
        "\"\",13,9,.44\n"
        "a,13,9,\n"
        ",13,\"9\",.44\r\n"
        "\"b\",\"13\",9,\".44\"\n");
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.out,
              "x,S,s,r,R,error\n"
              ",,,,,\"line 2, column S is empty\"\n"
              ",13,9,.44,0.5776987997673668,\n"
              "a,13,9,,,\"line 4, column r is empty\"\n"
              ",13,9,.44,0.5776987997673668,\n"
              "b,13,9,.44,0.5776987997673668,\n");
}

TEST(TableCorrector, KeepsByteOrderMarkLineEndsAndSeparator) {
    TableOptions semicolons;
    semicolons.separator = ';';
    semicolons.fourDigits = true;
    // The mark goes out once, ahead of the header; the blank line vanishes; and "A;B" keeps its
    // quotes because it contains the separator. The ratio 0.6923 is about 9/13, which is why R
    // matches the other tests' .5777, and a ratio of 1 leaves .6 as it is.
    const Result result = RunEveryWay(
        "\xEF\xBB\xBFstudy;u;r;n\r\n\"A;B\";0.6923;.44;120\r\n\r\nC;1;.6;100\r\n", semicolons);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.out,
              "\xEF\xBB\xBFstudy;u;r;n;R;R_lower;R_upper;error\r\n"
              "\"A;B\";0.6923;.44;120;.5777;.3922;.7115;\r\n"
              "C;1;.6;100;.6000;.4575;.7125;\r\n");

    // Without a mark, a first cell that starts with its bytes after a blank line keeps them when
    // the output is read back: the output cannot start with them bare.
    const Result cell = RunEveryWay("\n\xEF\xBB\xBFid,S,s,r\nA,13,9,.44\n");
    EXPECT_TRUE(cell.ok) << cell.error;
    EXPECT_EQ(cell.out,
              "\"\xEF\xBB\xBFid\",S,s,r,R,error\n"
              "A,13,9,.44,0.5776987997673668,\n");
}

TEST(TableCorrector, FailedRowsKeepTheirPlaceWithTheReason) {
    const Result result = RunEveryWay(
        "S,s,r,n\n"
        "0,9,5,120\n"
        "13,9,.44,3\n"
        "13,9,.44,\n"
        "13,9,.44,NA\n"
        "13, 9,.44,120\n"
        "13,9,,120\n"
        "13,9,.44,12O\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.out,
              "S,s,r,n,R,R_lower,R_upper,error\n"
              "0,9,5,120,,,,Unrestricted standard deviation must be > 0.00\n"
              "13,9,.44,3,,,,Sample size n must be a whole number of at least 4\n"
              "13,9,.44,,0.5776987997673668,,,\n"
              "13,9,.44,NA,0.5776987997673668,,,\n"
              "13, 9,.44,120,,,,\"line 6, column s: \"\" 9\"\" is not a number\"\n"
              "13,9,,120,,,,\"line 7, column r is empty\"\n"
              "13,9,.44,12O,,,,\"line 8, column n: \"\"12O\"\" is not a number\"\n");
    EXPECT_EQ(result.summary.read, 7u);
    EXPECT_EQ(result.summary.corrected, 2u);
    EXPECT_EQ(result.summary.failed, 5u);
    ASSERT_EQ(result.failures.size(), 5u);
    EXPECT_EQ(result.failures[0], "line 2: Unrestricted standard deviation must be > 0.00");
    EXPECT_EQ(result.failures[3], "line 7, column r is empty");
}

TEST(TableCorrector, StopsWithTheLineWhereTheTableBreaks) {
    const struct {
        std::string input;
        std::string error;
        std::string out;
    } cases[] = {
        {"S,s\n13,9\n", "line 1 (the header): no column named r", ""},
        {"S,s,r,u\n", "line 1 (the header): give the standard deviations S and s or their ratio",
         ""},
        {"S,s,r,r\n", "line 1 (the header): two columns are named r (3 and 4)", ""},
        {"S,s,r,R\n", "line 1 (the header): column 4 is named R already", ""},
        {"", "the table is empty", ""},
        {"\n\n", "the table is empty", ""},
        {"S,s,r\n13,9,.44\n13,9\n13,9,.5\n", "line 3: 2 cells where the header has 3 columns",
         "S,s,r,R,error\n13,9,.44,0.5776987997673668,\n"},
        {"S,s,r\r\n13,9,.44,1\r\n", "line 2: 4 cells where the header has 3 columns",
         "S,s,r,R,error\r\n"},
        {"S,s,r\n13,9,\".44\n", "line 2, column 3: a quoted cell is not closed before the end",
         "S,s,r,R,error\n"},
        {"S,s,r\n\"x\ny\",9,4\"4\n", "line 3, column 3: a quote inside an unquoted cell",
         "S,s,r,R,error\n"},
        {"S,s,r\n13,\"9\" ,.44\n", "line 2, column 2: text after the closing quote",
         "S,s,r,R,error\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Result result = RunEveryWay(c.input);
        EXPECT_FALSE(result.ok);
        // Only the start is compared, since some messages go on with advice.
        EXPECT_TRUE(result.error.starts_with(c.error)) << result.error;
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(TableCorrector, AnUnclosedQuoteCannotTakeMemoryWithoutEnd) {
    std::string input = "S,s,r\n13,9,\"";
    // The quote never closes, so the cell would grow as long as input came. The size limit has to
    // end it, and its message must win over the one for a quote left open at the end.
    input.append(TableReader::kCellLimit + 10, 'x');
    const Result result = CorrectTable(input);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.starts_with("line 2, column 3: a cell longer than 16 MiB"))
        << result.error;
}

// Lines ended by CR alone are lines: messages count them, and the output keeps them.
TEST(TableCorrector, CountsAndKeepsLinesEndedByCarriageReturnAlone) {
    const Result rows = RunEveryWay("S,s,r\r13,9,.44\r\r\"a\rb\",9,.44\r13,0,.44\r");
    EXPECT_TRUE(rows.ok) << rows.error;
    EXPECT_EQ(rows.out,
              "S,s,r,R,error\r13,9,.44,0.5776987997673668,\r\"a\rb\",9,.44,,\"line 4, column S: "
              "\"\"a b\"\" is not a number\"\r13,0,.44,,Obtained standard deviation must be > "
              "0.00\r");
    ASSERT_EQ(rows.failures.size(), 2u);
    EXPECT_EQ(rows.failures[0], "line 4, column S: \"a b\" is not a number");
    EXPECT_EQ(rows.failures[1], "line 6: Obtained standard deviation must be > 0.00");

    const Result ragged = RunEveryWay("S,s,r\r13,9,.44\r\r13,9\r");
    EXPECT_FALSE(ragged.ok);
    EXPECT_EQ(ragged.error, "line 4: 2 cells where the header has 3 columns");
}

// Plain rows are scanned 16 bytes at a time where the buffer holds them, and a byte at a time
// where it does not (as when the input comes a byte at a time): every cell, line end and fault
// must read alike wherever it falls in a block.
TEST(TableCorrector, ReadsAlikeWhereverCellsFallInTheBuffer) {
    std::string input = "id,S,s,r,note\n";
    // Each extra x moves the cells after it by one byte, so 0 to 17 carries them across every
    // offset of a 16-byte block and past its end.
    for (std::size_t k = 0; k <= 17; ++k) {
        const std::string id(k, 'x');
        input += id + ",13,9,.44,a\n";
        input += id + ",13,9,.44,\r\n";
        // The first CR ends the row and the CR LF after it is a blank line that adds none, so each
        // k gives four rows, 72 in all.
        input += id + ",13,9,.44,\"b,\"\"c\"\"\"\r\r\n";
        input += ",13,9,.5,\n";
    }
    const Result result = RunEveryWay(input);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.summary.read, 4u * 18);
    EXPECT_EQ(result.summary.corrected, 4u * 18);
    EXPECT_NE(result.out.find("\nxxxxxxxxxxxxxxxxx,13,9,.44,\"b,\"\"c\"\"\",0.5776987997673668,\n"),
              std::string::npos);

    // Slides the stray quote through a block in the same way: wherever it falls, the fault must be
    // found in the same line and column.
    for (std::size_t k = 1; k <= 17; ++k) {
        const Result fault = RunEveryWay("S,s,r\n13,9,.44\n13,9," + std::string(k, '4') + "\"4\n");
        EXPECT_EQ(fault.error,
                  "line 3, column 3: a quote inside an unquoted cell (quote the whole "
                  "cell and double the quote)");
    }
}

// A failed write stops the table at once, and the summary counts only the rows written.
TEST(TableCorrector, StopsAtTheFirstFailedWrite) {
    std::string input = "S,s,r\n";
    for (int i = 0; i < 200000; ++i) input += "13,9,.44\n";
    for (const unsigned workers : {0u, 2u}) {
        TableOptions options;
        options.workers = workers;
        std::string out;
        int writes = 0;
        TableCorrector table(options, [&](std::string_view bytes) {
            // The first two writes succeed and each later one is refused.
            if (++writes > 2) return false;
            out += bytes;
            return true;
        });
        bool ok = true;
        std::size_t fed = 0;
        // After a refusal fed is the end of the last piece taken in. The input is about 1.8
        // million bytes, so the check below demands a stop before 900,000, which also bounds how
        // much may be queued for the workers.
        for (; ok && fed < input.size(); fed += 4096) ok = table.Feed(input.substr(fed, 4096));
        EXPECT_FALSE(ok);
        // The failure lasts: Finish reports it again and must not claim success for the rows still
        // held.
        EXPECT_FALSE(table.Finish());
        EXPECT_TRUE(table.writeFailed());
        EXPECT_LT(fed, input.size() / 2) << "read on long after the write failed";
        // The header and one batch of rows went out; the summary names exactly those rows.
        const auto written = static_cast<std::uint64_t>(std::count(out.begin(), out.end(), '\n'));
        // Each row here is one line, so the newlines written are the header plus the rows counted.
        // Rows read but never written must not be in the summary.
        EXPECT_EQ(table.summary().read + 1, written);
        EXPECT_EQ(table.summary().corrected, table.summary().read);
    }
}

// A batch is bounded by its cells, not its rows: very wide tables stream like narrow ones.
TEST(TableCorrector, TakesTheWidestHeaderAndNoWider) {
    std::string header = "S,s,r";
    std::string row = "13,9,.44";
    // Starts at 3 for the columns already there, so the header has exactly kColumnLimit columns.
    for (std::size_t i = 3; i < TableReader::kColumnLimit; ++i) {
        header += ",c";
        row += ",1";
    }
    std::string input = header + "\n";
    for (int i = 0; i < 20; ++i) input += row + "\n";
    TableOptions options;
    options.workers = 2;
    // A row is about 131,000 bytes, more than one piece of 100,000, so every row is put together
    // across a boundary.
    const Result wide = CorrectTable(input, options, 100000);
    ASSERT_TRUE(wide.ok) << wide.error;
    EXPECT_EQ(wide.summary.corrected, 20u);
    EXPECT_NE(wide.out.find(",1,0.5776987997673668,\n"), std::string::npos);

    // A single column more is refused at the header, before any row is looked at.
    const Result wider = CorrectTable(header + ",c\n" + row + ",1\n");
    EXPECT_FALSE(wider.ok);
    EXPECT_EQ(wider.error, "line 1 (the header): more than 65536 columns");
}

// For the same texts the table's four-decimal R is the window's text, and a failed row carries
// the window's message: a generated table with the extremes of the typed and pasted inputs.
TEST(TableCorrector, AgreesWithTheWindowRowForRow) {
    // Fifteen spreads for S and for s with fifteen coefficients give 3375 rows. Zero, negative
    // spreads and coefficients beyond 1 are there on purpose, so that messages are compared as
    // well as results.
    const std::vector<std::string> spreads = {"13",
                                              "9",
                                              "1",
                                              "3",
                                              "7",
                                              "10",
                                              "1000",
                                              "2",
                                              "99999999",
                                              ".0000001",
                                              "0",
                                              "-9",
                                              ".00001",
                                              "1" + std::string(200, '0'),
                                              "0." + std::string(200, '0') + "1"};
    const std::vector<std::string> coefficients = {
        ".44",     "-.44",    "0",      "1",       "-1",
        ".99999",  ".999999", ".9",     ".5",      ".00001",
        "-.00001", ".03125",  "1.0001", "-1.0001", ".12345678901234567890"};
    std::mt19937 random(2);
    std::uniform_int_distribution<int> digit(0, 9);
    // With whole 0 the text starts at the point, as in ".527". The digits may all be zero; such a
    // row is then settled by whatever the window says of it.
    const auto decimal = [&](int whole, int fraction) {
        std::string text;
        for (int i = 0; i < whole; ++i) text += static_cast<char>('0' + digit(random));
        text += '.';
        for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + digit(random));
        return text;
    };
    std::vector<std::array<std::string, 3>> rows;
    for (const std::string& S : spreads) {
        for (const std::string& s : spreads) {
            for (const std::string& r : coefficients) rows.push_back({S, s, r});
        }
    }
    // The remainders of i vary the lengths: S has 1 to 4 digits before the point and 1 to 5 after
    // it, and r has up to 7 decimals, negative on odd i.
    for (int i = 0; i < 1500; ++i) {
        rows.push_back({decimal(1 + i % 4, 1 + i % 5), decimal(1 + i % 3, 1 + i % 6),
                        (i % 2 ? "-" : "") + decimal(0, 1 + i % 7)});
    }
    std::string input = "S,s,r\n";
    for (const auto& row : rows) input += row[0] + "," + row[1] + "," + row[2] + "\n";

    TableOptions options;
    options.fourDigits = true;
    options.workers = 2;
    const Result result = CorrectTable(input, options);
    ASSERT_TRUE(result.ok);
    std::istringstream lines(result.out);
    std::string line;
    // Skips the header, so that from here each output line belongs to the row with the same index.
    std::getline(lines, line);
    for (const auto& row : rows) {
        ASSERT_TRUE(std::getline(lines, line));
        const CorrectionOutcome window = EvaluateCorrection(row[0], row[1], row[2]);
        const std::string prefix = row[0] + "," + row[1] + "," + row[2] + ",";
        // A corrected row ends in its text and an empty error cell, a failed one in an empty R and
        // the message. The message is expected without quotes, so this holds only while the
        // window's messages contain no separator or quote.
        const std::string expected = window.ok ? window.text + "," : "," + window.message;
        EXPECT_EQ(line, prefix + expected);
    }
    // Nothing may follow the last row: an extra line would mean a row written twice or split.
    EXPECT_FALSE(std::getline(lines, line));
    EXPECT_EQ(result.summary.read, rows.size());
}

}  // namespace
}  // namespace velmora::cli
