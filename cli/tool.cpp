#include "cli/tool.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/coefficient.h"
#include "cli/strict_number.h"
#include "cli/table.h"
#include "cli_version.h"
#include "engine/correction.h"

namespace velmora::cli {

namespace {

constexpr std::string_view kName = "velmora-correct";

constexpr const char* kDescription =
    "Corrects a validity coefficient for direct restriction of range on the predictor\n"
    "(Thorndike's Case II) with the exact evaluation of the Velmora window: one coefficient,\n"
    "or every row of a table.\n\n"
    "  velmora-correct [OPTIONS] S s r         S and s: the predictor's standard deviations in\n"
    "                                          the population and in the sample; r: the\n"
    "                                          validity coefficient obtained in the sample\n"
    "  velmora-correct [OPTIONS] --u U r       u = s/S instead of S and s\n"
    "  velmora-correct [OPTIONS] --csv FILE    every row of a table (- reads standard input)\n";

constexpr const char* kEpilogue =
    "A table has a header row naming its columns: S and s, or u, and r, optionally n; other\n"
    "columns pass through unchanged. The output adds R (and R_lower, R_upper with n) and error.\n\n"
    "Confidence interval (--n, or an n column): Fisher's z interval of the obtained r,\n"
    "atanh(r) -+ z/sqrt(n - 3) turned back with tanh, where z is the normal quantile of the\n"
    "level (R. A. Fisher, 1921, On the \"probable error\" of a coefficient of correlation\n"
    "deduced from a small sample, Metron 1(4), 3-32). Both ends are corrected by the same\n"
    "formula, which increases with r for a fixed S/s, so they bound R at the same level.\n\n"
    "Exit status: 0 when every coefficient was corrected, 1 when one failed a rule (the reason\n"
    "on standard error, and in the error column of a table), 2 for a usage error or a table\n"
    "that cannot be read.\n";

// Negative numbers look like options to the parser: they go through it behind this mark, which
// Unmark takes off again.
constexpr char kNumberMark = '\x1F';

std::vector<std::string> MarkNegativeNumbers(int argc, const char* const* argv) {
    std::vector<std::string> args(argv, argv + argc);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") break;
        if (args[i].starts_with('-') && ReadStrictNumber(args[i]))
            args[i].insert(0, 1, kNumberMark);
    }
    return args;
}

void Unmark(std::string& text) {
    if (text.starts_with(kNumberMark)) text.erase(0, 1);
}

constexpr std::size_t kChunkSize = std::size_t{1} << 20;
constexpr std::uint64_t kReportedFailures = 10;
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

struct Settings {
    std::vector<std::string> numbers;
    std::string ratio;
    std::string sampleSize;
    std::string level = "95";
    std::string digits;
    std::string separator = ",";
    std::string table;
    bool quiet = false;
    bool ratioGiven = false;
    bool sampleSizeGiven = false;
};

class UsageError {
  public:
    explicit UsageError(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

Number ReadArgument(std::string_view what, const std::string& text) {
    std::optional<Number> number = ReadStrictNumber(text);
    if (!number) {
        throw UsageError(std::string(what) + ": \"" + text +
                         "\" is not a number (digits with an optional sign, point and exponent)");
    }
    return *number;
}

ConfidenceLevel Level(const std::string& text) {
    const Number level = ReadArgument("--level", text);
    std::optional<ConfidenceLevel> confidence = ConfidenceLevel::FromPercent(level.exact);
    if (!(level.value >= 50.0 && level.value < 100.0) || !confidence) {
        throw UsageError(
            "--level is the confidence level in percent, from 50 to below 100 (95 "
            "for a 95 % interval), not \"" +
            text + "\"");
    }
    return *confidence;
}

char Separator(const std::string& text) {
    const std::string_view accepted =
        text == "tab" || text == "\\t" ? std::string_view("\t") : std::string_view(text);
    if (accepted.size() != 1 ||
        std::string_view("\"\r\n0123456789.+-eE").find(accepted[0]) != std::string_view::npos) {
        throw UsageError(
            "--sep takes one character that cannot be part of a number, such as ';' "
            "or tab, not \"" +
            text + "\"");
    }
    return accepted[0];
}

bool FourDigits(const Settings& settings, bool table) {
    if (settings.digits.empty()) return !table;
    if (settings.digits == "4") return true;
    if (settings.digits == "full") return false;
    throw UsageError(
        "--digits takes 4 (the window's rounding) or full (every digit of the "
        "double), not \"" +
        settings.digits + "\"");
}

std::string Shown(double value, bool fourDigits) {
    return fourDigits ? FormatResult(value) : ShortestText(value);
}

int CorrectOne(const Settings& settings, const Console& io) {
    const bool ratio = settings.ratioGiven;
    const std::size_t expected = ratio ? 1 : 3;
    if (settings.numbers.size() != expected) {
        throw UsageError(ratio ? "with --u give one more number: r"
                               : "give three numbers S s r, or --u U r, or --csv FILE");
    }
    const bool fourDigits = FourDigits(settings, false);
    const ConfidenceLevel level = Level(settings.level);

    // Rules 1 to 3 of the window: an empty text is asked for before anything is read.
    Coefficient coefficient{.ratio = ratio};
    const auto read = [&](std::string_view what, const std::string& text, int rule,
                          Number& into) -> bool {
        if (text.empty()) {
            io.err << (rule == 0 ? kRatioMissingMessage : RuleMessage(rule)) << '\n';
            return false;
        }
        into = ReadArgument(what, text);
        return true;
    };
    if (ratio) {
        if (!read("u", settings.ratio, 0, coefficient.spread)) return 1;
        if (!read("r", settings.numbers[0], 3, coefficient.r)) return 1;
    } else {
        if (!read("S", settings.numbers[0], 1, coefficient.S)) return 1;
        if (!read("s", settings.numbers[1], 2, coefficient.spread)) return 1;
        if (!read("r", settings.numbers[2], 3, coefficient.r)) return 1;
    }
    if (settings.sampleSizeGiven) coefficient.n = ReadArgument("--n", settings.sampleSize);

    const Corrected corrected = CorrectCoefficient(coefficient, level);
    if (!corrected.ok) {
        io.err << corrected.message << '\n';
        return 1;
    }
    io.out << (fourDigits ? corrected.text : ShortestText(corrected.R));
    if (corrected.interval) {
        io.out << ", " << ShortestText(ToDouble(level.Percent())) << "% CI ["
               << Shown(corrected.interval->lower, fourDigits) << ", "
               << Shown(corrected.interval->upper, fourDigits) << "]";
    }
    io.out << '\n';
    return 0;
}

std::string Thousands(std::uint64_t count) {
    std::string digits = std::to_string(count);
    for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
    return digits;
}

int CorrectTable(const Settings& settings, const Console& io) {
    if (!settings.numbers.empty()) {
        throw UsageError("with --csv the numbers come from the table; give no others");
    }
    if (settings.ratioGiven || settings.sampleSizeGiven) {
        throw UsageError("with --csv, u and n come from the table's columns, not from --u or --n");
    }
    TableOptions options;
    options.separator = Separator(settings.separator);
    options.fourDigits = FourDigits(settings, true);
    options.level = Level(settings.level);
    // Reading and parsing stay on this thread; correcting and writing rows go to the others.
    const unsigned cores = std::thread::hardware_concurrency();
    options.workers = cores > 1 ? cores : 0;

    const bool standardInput = settings.table == "-";
    std::ifstream file;
    std::uint64_t size = 0;
    if (!standardInput) {
        // The name is UTF-8 on every platform (on Windows the command line is read as UTF-16).
        const std::filesystem::path path(
            std::u8string(settings.table.begin(), settings.table.end()));
        file.open(path, std::ios::binary);
        if (!file) {
            io.err << kName << ": cannot open " << settings.table << '\n';
            return 2;
        }
        std::error_code ignored;
        size = std::filesystem::file_size(path, ignored);
        if (ignored) size = 0;
    }
    std::istream& in = standardInput ? io.in : file;

    const bool progress = io.errIsTerminal && !settings.quiet;
    bool progressShown = false;
    const auto clearProgress = [&] {
        if (progressShown) io.err << '\r' << std::string(60, ' ') << '\r' << std::flush;
        progressShown = false;
    };
    std::uint64_t reported = 0;
    TableCorrector table(
        options, [&](std::string_view bytes) { io.out.write(bytes.data(), bytes.size()); },
        [&](std::uint64_t, std::string_view message) {
            if (reported++ >= kReportedFailures) return;
            clearProgress();
            io.err << kName << ": " << message << '\n';
        });

    const auto start = std::chrono::steady_clock::now();
    auto lastProgress = start;
    std::uint64_t consumed = 0;
    std::vector<char> buffer(kChunkSize);
    bool readable = true;
    while (readable && in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        consumed += got;
        readable = table.Feed(std::string_view(buffer.data(), got));
        if (!progress) continue;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastProgress < kProgressInterval) continue;
        lastProgress = now;
        const double seconds = std::chrono::duration<double>(now - start).count();
        io.err << '\r' << Thousands(table.summary().read) << " rows, "
               << Thousands(static_cast<std::uint64_t>(table.summary().read / seconds))
               << " rows/s";
        if (size > 0) io.err << ", " << consumed * 100 / size << " %";
        io.err << "   " << std::flush;
        progressShown = true;
    }
    if (readable && in.bad()) {
        table.Finish();
        clearProgress();
        io.err << kName << ": reading " << settings.table << " failed\n";
        return 2;
    }
    if (readable) readable = table.Finish();
    io.out.flush();
    clearProgress();

    const TableSummary& summary = table.summary();
    if (reported > kReportedFailures) {
        io.err << kName << ": " << Thousands(reported - kReportedFailures)
               << " more rows failed; the error column gives each reason\n";
    }
    if (!readable) io.err << kName << ": " << table.error() << '\n';
    io.err << kName << ": " << Thousands(summary.read) << (summary.read == 1 ? " row" : " rows")
           << " read, " << Thousands(summary.corrected) << " corrected, "
           << Thousands(summary.failed) << " failed";
    if (!readable) io.err << "; stopped there, the output holds the rows before";
    io.err << '\n';
    if (!io.out) {
        io.err << kName << ": writing the output failed\n";
        return 2;
    }
    if (!readable) return 2;
    return summary.failed > 0 ? 1 : 0;
}

}  // namespace

int RunTool(int argc, const char* const* argv, const Console& io) {
    CLI::App app(kDescription, std::string(kName));
    Settings settings;
    app.add_option("numbers", settings.numbers, "S s r, or r alone with --u")->type_name("");
    app.add_option("--u", settings.ratio, "The ratio u = s/S of the standard deviations")
        ->type_name("U");
    app.add_option("--n", settings.sampleSize, "Sample size behind r: adds the confidence interval")
        ->type_name("N");
    app.add_option("--level", settings.level, "Confidence level in percent (default 95)")
        ->type_name("PERCENT");
    app.add_option("--csv", settings.table, "Correct each row of a table (- reads standard input)")
        ->type_name("FILE");
    app.add_option("--sep", settings.separator,
                   "The table's separator: , (default), ; or tab, for example")
        ->type_name("CHAR");
    app.add_option("--digits", settings.digits,
                   "4: the window's rounding (one coefficient's default); full: every digit")
        ->type_name("4|full");
    app.add_flag("--quiet,-q", settings.quiet, "No progress line while a table is corrected");
    app.set_version_flag("--version", std::string(kName) + " " + VELMORA_CORRECT_VERSION,
                         "Show the version and exit");
    app.footer(kEpilogue);

    try {
        const std::vector<std::string> args = MarkNegativeNumbers(argc, argv);
        std::vector<const char*> pointers;
        for (const std::string& arg : args) pointers.push_back(arg.c_str());
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help, io.out, io.err);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version, io.out, io.err);
    } catch (const CLI::ParseError& error) {
        io.err << kName << ": " << error.what() << "\nTry '" << kName << " --help'.\n";
        return 2;
    }

    for (std::string& number : settings.numbers) Unmark(number);
    for (std::string* value : {&settings.ratio, &settings.sampleSize, &settings.level})
        Unmark(*value);
    settings.ratioGiven = app.count("--u") > 0;
    settings.sampleSizeGiven = app.count("--n") > 0;
    try {
        return app.count("--csv") > 0 ? CorrectTable(settings, io) : CorrectOne(settings, io);
    } catch (const UsageError& error) {
        io.err << kName << ": " << error.message() << "\nTry '" << kName << " --help'.\n";
        return 2;
    }
}

}  // namespace velmora::cli
