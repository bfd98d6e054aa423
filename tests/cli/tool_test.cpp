/*
 * Runs the command-line tool inside the test process, with string streams in place of the standard
 * ones, and checks exit status, output and error text together. Most tests pass their arguments to
 * RunWith, which adds the program name, calls RunTool and copies the results into an Outcome.
 * Tests that need a failing output, file identities or terminal flags set up the streams or the
 * Console themselves, and the progress test calls CorrectTableFile directly. The statuses expected
 * are 0 for success, 1 when a value or table row fails a rule, and 2 for usage errors, malformed
 * tables and failed writes.
 */
#include "cli/tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/coefficient.h"
#include "cli/table_command.h"
#include "engine/correction.h"

namespace velmora::cli {
namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// An output that takes a given number of bytes and then fails, as a full disk does.
class FullOutput : public std::streambuf {
  public:
    explicit FullOutput(std::size_t room) : room_(room) {}
    // The bytes accepted so far, in order; a refused block leaves no part of itself here, so the
    // newlines in it can be counted as lines written.
    std::string taken;

  protected:
    // The buffer has no put area, so a single character put into the stream arrives here and is
    // passed on to xsputn; both ways of writing thus draw on the same room. An eof argument
    // carries no byte and counts as success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto size = static_cast<std::size_t>(n);
        // A block that does not fit is refused whole, and the short count makes the ostream set
        // badbit. With room 0 even one byte fails.
        if (size > room_) return 0;
        room_ -= size;
        taken.append(s, size);
        return n;
    }

  private:
    // Bytes still accepted. Only a successful write lowers it.
    std::size_t room_;
};

// Takes args by value because it puts the program name in front, as a real argv has it.
Outcome RunWith(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "velmora-correct");
    std::vector<const char*> argv;
    // The pointers are taken after the insert, which may move the strings, and through a
    // reference, since c_str() of a loop copy would dangle. They hold as long as args is left
    // alone.
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    // The false says that the error stream is no terminal, the flag the progress test sets to
    // true; tests here compare err exactly, so a progress line would break them.
    const int status = RunTool(static_cast<int>(argv.size()), argv.data(), {in, out, err, false});
    return {status, out.str(), err.str()};
}

TEST(Tool, CorrectsOneCoefficientAsTheWindowShowsIt) {
    // --u takes s/S, so 0.6923 stands for 9/13 and gives the same .5777 as 13 and 9. The interval
    // is formed around r and its ends are then corrected: for n = 120, atanh(.44) = .4722 plus or
    // minus 1.96/sqrt(117) = .1812 gives r from .2831 to .5739, which corrects to .3922 and .7115.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"13", "9", ".44"}, ".5777\n"},
        {{"13", "9", "-.44"}, "-.5777\n"},
        {{"-q", "9", "13", "+.44"}, ".3212\n"},
        {{"--u", "0.6923", ".44"}, ".5777\n"},
        {{".44", "--u", "0.6923"}, ".5777\n"},
        {{"--digits", "full", "13", "9", ".44"}, "0.5776987997673668\n"},
        {{"--n", "120", "13", "9", ".44"}, ".5777, 95% CI [.3922, .7115]\n"},
        {{"--n", "100", "--level", "99", "--u", "1", ".6"}, ".6000, 99% CI [.4067, .7419]\n"},
        {{"--n=1.2e2", "--level=90", "13", "9", "-.44"}, "-.5777, 90% CI [-.6931, -.4257]\n"},
        {{"13", "9", "1"}, "1.0000\n"},
        {{"99999999", ".0000001", ".44"}, "1.0000\n"},
        // Exponents are read exactly, however large: S/s is 10 here.
        {{"1e1000000000000001", "1e1000000000000000", ".5"}, ".9853\n"},
        {{"2e999999999999999999", "1e999999999999999999", "-.5"}, "-.7559\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunWith(c.args);
        EXPECT_EQ(outcome.status, 0) << c.args.back() << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.args.back();
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(Tool, AFailedRuleGivesTheWindowsMessageAndStatusOne) {
    // Where several rules fail, the first one is reported: "0", "9", "5" gives rule 4, although 5
    // is also out of range for r. An empty ratio has a message of its own, apart from that for
    // zero or a negative one.
    const struct {
        std::vector<std::string> args;
        std::string_view message;
    } cases[] = {
        {{"", "", ""}, RuleMessage(1)},          {{"13", "", ""}, RuleMessage(2)},
        {{"13", "9", ""}, RuleMessage(3)},       {{"0", "9", "5"}, RuleMessage(4)},
        {{"-13", "9", ".44"}, RuleMessage(4)},   {{"13", "0", ".44"}, RuleMessage(5)},
        {{"13", "9", "1.0001"}, RuleMessage(6)}, {{"13", "9", "-1.0001"}, RuleMessage(6)},
        {{"--u", "0", ".44"}, kRatioMessage},    {{"--u", "", ".44"}, kRatioMissingMessage},
        {{"--u", "2", "5"}, RuleMessage(6)},     {{"--u", "-0.5", ".44"}, kRatioMessage},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunWith(c.args);
        EXPECT_EQ(outcome.status, 1) << c.message;
        EXPECT_EQ(outcome.out, "");
        // The message stands alone here, without the program name that precedes the lines about
        // table rows.
        EXPECT_EQ(outcome.err, std::string(c.message) + "\n");
    }
}

TEST(Tool, UsageErrorsSayWhatIsWrongWithStatusTwo) {
    // Sample size 3 is refused because the interval divides by sqrt(n - 3). An exponent of 19
    // digits is refused, while the 18-digit ones in the first test are read. The cases that cannot
    // open a file expect the system's own wording and need files of those names to be absent.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{}, "give three numbers S s r"},
        {{"13", "9"}, "give three numbers S s r"},
        {{"13", "9", ".44", "1"}, "give three numbers S s r"},
        {{"--u", "0.7"}, "with --u give one more number: r"},
        {{"13", "9", "0,44"}, "r: \"0,44\" is not a number"},
        {{"13", " 9", ".44"}, "s: \" 9\" is not a number"},
        {{"--n", "many", "13", "9", ".44"}, "--n: \"many\" is not a number"},
        {{"--n", "9", "--level", "0.95", "13", "9", ".44"},
         "--level is the confidence level in percent"},
        {{"--n", "9", "--level", "100", "13", "9", ".44"},
         "--level is the confidence level in percent"},
        // The command line's own mistakes are usage errors, not a failed rule of the window.
        {{"--n", "3", "13", "9", ".44"}, "--n is the sample size behind r, a whole number of at"},
        {{"--n", "50.5", "13", "9", ".44"}, "not \"50.5\""},
        // Options that would have no effect are refused rather than ignored.
        {{"--level", "99", "13", "9", ".44"}, "--level is the level of the interval: give it with"},
        {{"--sep", ";", "13", "9", ".44"}, "--sep is the separator of a table's cells"},
        // An option's value is taken as it is, even where it looks like a negative number.
        {{"--digits", "-4", "13", "9", ".44"},
         "--digits takes 4 (the window's rounding) or full "
         "(every digit of the double), not \"-4\"\n"},
        {{"--csv", "-5"}, "cannot open -5: No such file or directory\n"},
        {{"1e1000000000000000000", "9", ".44"},
         "S: \"1e1000000000000000000\" has an exponent of more than 18 digits"},
        {{"--digits", "6", "13", "9", ".44"}, "--digits takes 4"},
        {{"--frobnicate", "13", "9", ".44"}, "--frobnicate"},
        {{"--csv", "-", "13"}, "with --csv the numbers come from the table"},
        {{"--csv", "-", "--n", "50"}, "u and n come from the table's columns"},
        {{"--csv", "-", "--sep", "."}, "--sep takes one character"},
        {{"--csv", "/nonexistent/studies.csv"},
         "cannot open /nonexistent/studies.csv: No such file or directory"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = RunWith(c.args);
        // Labelled with c.says rather than the last argument, because the first case has no
        // arguments and back() on an empty vector is undefined.
        EXPECT_EQ(outcome.status, 2) << c.says;
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(Tool, HelpAndVersion) {
    const Outcome help = RunWith({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"--csv FILE", "--u U", "--n N", "--level", "--digits", "--sep",
                             "--quiet", "Fisher, 1921", "Metron", "Exit status"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    }
    const Outcome version = RunWith({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("velmora-correct ")) << version.out;
}

TEST(Tool, CorrectsATableFromStandardInputWithASummary) {
    // Without --digits a table gets every digit of the double, where a single coefficient gets
    // four decimals. The input cells come back as typed, and the error cell of a good row stays
    // empty.
    const Outcome ok = RunWith({"--csv", "-"}, "S,s,r\n13,9,.44\n");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.out, "S,s,r,R,error\n13,9,.44,0.5776987997673668,\n");
    EXPECT_EQ(ok.err, "velmora-correct: 1 row read, 1 corrected, 0 failed\n");

    const Outcome failed = RunWith({"--csv", "-", "--digits", "4"}, "S,s,r\n13,9,.44\n13,0,.44\n");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out,
              "S,s,r,R,error\n13,9,.44,.5777,\n13,0,.44,,Obtained standard deviation must be > "
              "0.00\n");
    EXPECT_EQ(failed.err,
              "velmora-correct: line 3: Obtained standard deviation must be > 0.00\n"
              "velmora-correct: 2 rows read, 1 corrected, 1 failed\n");

    // A row with the wrong number of cells is a malformed table rather than a failed rule, hence
    // status 2.
    const Outcome broken = RunWith({"--csv", "-"}, "S,s,r\n13,9,.44\n13,9\n");
    EXPECT_EQ(broken.status, 2);
    EXPECT_NE(broken.err.find("line 3: 2 cells where the header has 3 columns"), std::string::npos);
}

TEST(Tool, NamesTheFirstTenFailedRowsThenCountsTheRest) {
    std::string table = "S,s,r\n";
    for (int i = 0; i < 25; ++i) table += "13,9,2\n";
    const Outcome outcome = RunWith({"--csv", "-"}, table);
    EXPECT_EQ(outcome.status, 1);
    std::istringstream lines(outcome.err);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    ASSERT_EQ(said.size(), 12u);
    EXPECT_EQ(said[9], "velmora-correct: line 11: " + std::string(RuleMessage(6)));
    EXPECT_EQ(said[10], "velmora-correct: 15 more rows failed; the error column gives each reason");
    EXPECT_EQ(said[11], "velmora-correct: 25 rows read, 0 corrected, 25 failed");
}

TEST(Tool, ReadsATableWhoseNameIsNotAscii) {
    // The name as the tool gets it, in UTF-8, and as the file system spells it.
    const std::string name = "\xc3\xa9tudes-\xe6\x95\xb0\xe6\x8d\xae.csv";  // "études-数据.csv"
    // Building a u8string byte by byte makes the path read the name as UTF-8 on every platform,
    // whatever the narrow encoding is.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / std::u8string(name.begin(), name.end());
    // The temporary stream closes at the end of this statement, so the rows are in the file before
    // the tool opens it.
    std::ofstream(path, std::ios::binary) << "id,S,s,r\nA,13,9,.44\n";
    const std::u8string spelt = path.u8string();
    const Outcome outcome = RunWith({"--csv", std::string(spelt.begin(), spelt.end()), "-q"});
    std::filesystem::remove(path);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "id,S,s,r,R,error\nA,13,9,.44,0.5776987997673668,\n");
}

// Every mode checks its output: nothing is reported as done that was not written.
TEST(Tool, AFailedWriteIsAnErrorInEveryMode) {
    std::string table = "S,s,r\n";
    for (int i = 0; i < 100000; ++i) table += "13,9,.44\n";
    const std::vector<std::string> modes[] = {
        {"13", "9", ".44"}, {"--n", "120", "13", "9", ".44"}, {"--help"}, {"--version"},
        {"--csv", "-"},
    };
    for (const auto& mode : modes) {
        std::vector<const char*> argv = {"velmora-correct"};
        for (const std::string& arg : mode) argv.push_back(arg.c_str());
        std::istringstream in(table);
        // The short outputs fail at their first byte, while the table fails midway, after some
        // rows have been accepted.
        FullOutput full(mode[0] == "--csv" ? 100000 : 0);
        std::ostream out(&full);
        std::ostringstream err;
        const int status =
            RunTool(static_cast<int>(argv.size()), argv.data(), {in, out, err, false});
        EXPECT_EQ(status, 2) << mode[0];
        EXPECT_NE(err.str().find("velmora-correct: writing the output failed"), std::string::npos)
            << err.str();
        if (mode[0] != "--csv") continue;
        // The summary counts the rows written, not the rows read or corrected after the failure.
        const auto written =
            static_cast<std::size_t>(std::count(full.taken.begin(), full.taken.end(), '\n'));
        // An output row takes 29 bytes, so 100000 bytes hold fewer than 3500 of the 100000 rows;
        // the failure surely falls inside the table.
        EXPECT_LT(written, 10000u);
        const std::string summary = " rows read, ";
        // One newline belongs to the header, hence written - 1.
        EXPECT_NE(err.str().find(std::to_string(written - 1) + summary), std::string::npos)
            << err.str();
    }
}

TEST(Tool, RefusesToWriteIntoTheTableItReads) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "velmora-correct-same-file.csv";
    const std::string table = "S,s,r\n13,9,.44\n";
    std::ofstream(path, std::ios::binary) << table;
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    Console console{in, out, err};
    // The output is really a string stream, so the test supplies the identity that a redirected
    // standard output would have.
    console.outFile = IdentifyFile(path);
    ASSERT_TRUE(console.outFile);
    const std::string name = path.string();
    const char* argv[] = {"velmora-correct", "--csv", name.c_str()};
    EXPECT_EQ(RunTool(3, argv, console), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("the table being read; write the output to another file"),
              std::string::npos)
        << err.str();

    // The same through standard input.
    console.inFile = console.outFile;
    const char* piped[] = {"velmora-correct", "--csv", "-"};
    EXPECT_EQ(RunTool(3, piped, console), 2);
    std::ifstream kept(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), table);
    // Closed before the removal, since Windows does not delete a file that is open.
    kept.close();
    std::filesystem::remove(path);
}

// The progress line goes to a terminal, but never to the one that shows the rows.
TEST(Tool, ShowsProgressOnlyWhereTheRowsAreNotShown) {
    std::string table = "S,s,r\n";
    for (int i = 0; i < 20000; ++i) table += "13,9,.44\n";
    // A zero interval takes the clock out of the test, so the progress line does not depend on how
    // fast the rows are processed.
    TableRequest request{.table = "-", .progressInterval = std::chrono::milliseconds(0)};
    for (const bool rowsOnScreen : {false, true}) {
        std::istringstream in(table);
        std::ostringstream out;
        std::ostringstream err;
        Console console{in, out, err, true, rowsOnScreen};
        EXPECT_EQ(CorrectTableFile(request, console), 0);
        // The two sides must be equal: "rows/s" is missing exactly when the rows are on the
        // screen, so one line checks both passes.
        EXPECT_EQ(err.str().find("rows/s") == std::string::npos, rowsOnScreen) << err.str();
    }
}

}  // namespace
}  // namespace velmora::cli
