#include "cli/tool.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/coefficient.h"
#include "cli/strict_number.h"
#include "cli/table_command.h"
#include "cli_version.h"
#include "engine/correction.h"
#include "engine/double_chars.h"

namespace velmora::cli {

namespace {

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
    "columns pass through unchanged. The output adds R (and R_lower, R_upper with n) and error.\n"
    "A cell may hold up to 16 MiB, a header up to 65,536 columns.\n\n"
    "Confidence interval (--n, or an n column): Fisher's z interval of the obtained r,\n"
    "atanh(r) -+ z/sqrt(n - 3) turned back with tanh, where z is the normal quantile of the\n"
    "level (R. A. Fisher, 1921, On the \"probable error\" of a coefficient of correlation\n"
    "deduced from a small sample, Metron 1(4), 3-32). Both ends are corrected by the same\n"
    "formula, which increases with r for a fixed S/s, so they bound R at the same level.\n\n"
    "Exit status: 0 when every coefficient was corrected, 1 when one failed a rule (the reason\n"
    "on standard error, and in the error column of a table), 2 for a usage error, a table\n"
    "that cannot be read or an output that cannot be written.\n";

// Negative numbers look like options to the parser: the positional ones go through it behind
// this mark, which is taken off again once parsed. An option's own value is never marked.
constexpr char kNumberMark = '\x1F';

std::vector<std::string> MarkNegativeNumbers(const CLI::App& app, int argc,
                                             const char* const* argv) {
    std::vector<std::string> args(argv, argv + argc);
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--") break;
        const CLI::Option* option = app.get_option_no_throw(args[i]);
        if (option != nullptr && !option->get_positional() && option->get_type_size_min() > 0) {
            ++i;  // its value follows, whatever it looks like
        } else if (args[i].starts_with('-') && ReadStrictNumber(args[i])) {
            args[i].insert(0, 1, kNumberMark);
        }
    }
    return args;
}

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
    bool levelGiven = false;
    bool separatorGiven = false;
};

class UsageError {
  public:
    explicit UsageError(std::string message) : message_(std::move(message)) {}
    const std::string& message() const { return message_; }

  private:
    std::string message_;
};

Number ReadArgument(std::string_view what, const std::string& text) {
    Number number;
    const NumberProblem problem = ReadStrictNumber(text, number);
    if (problem == NumberProblem::kExponentTooLarge) {
        throw UsageError(std::string(what) + ": \"" + text + "\" has an exponent of more than " +
                         std::to_string(kExponentDigits) + " digits");
    }
    if (problem != NumberProblem::kNone) {
        throw UsageError(std::string(what) + ": \"" + text +
                         "\" is not a number (digits with an optional sign, point and exponent)");
    }
    return number;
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

Number SampleSize(const std::string& text) {
    Number n = ReadArgument("--n", text);
    const bool whole = n.exact.digits.empty() || n.exact.exponent >= 0;
    if (!whole || !(n.value >= 4.0)) {
        throw UsageError("--n is the sample size behind r, a whole number of at least 4, not \"" +
                         text + "\"");
    }
    return n;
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
    if (settings.separatorGiven) {
        throw UsageError("--sep is the separator of a table's cells: give it with --csv FILE");
    }
    if (settings.levelGiven && !settings.sampleSizeGiven) {
        throw UsageError("--level is the level of the interval: give it with --n N");
    }
    const bool fourDigits = FourDigits(settings, false);
    const ConfidenceLevel level = Level(settings.level);
    std::optional<Number> n;
    if (settings.sampleSizeGiven) n = SampleSize(settings.sampleSize);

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
    coefficient.n = n;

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

int CorrectTable(const Settings& settings, const Console& io) {
    if (!settings.numbers.empty()) {
        throw UsageError("with --csv the numbers come from the table; give no others");
    }
    if (settings.ratioGiven || settings.sampleSizeGiven) {
        throw UsageError("with --csv, u and n come from the table's columns, not from --u or --n");
    }
    TableRequest request;
    request.table = settings.table;
    request.quiet = settings.quiet;
    request.options.separator = Separator(settings.separator);
    request.options.fourDigits = FourDigits(settings, true);
    request.options.level = Level(settings.level);
    // Reading and parsing stay on this thread; correcting and writing rows go to the others.
    const unsigned cores = std::thread::hardware_concurrency();
    request.options.workers = cores > 1 ? cores : 0;
    return CorrectTableFile(request, io);
}

// Every mode's output is checked to its end: a full disk or a closed output is an error.
int Checked(int status, const Console& io) {
    io.out.flush();
    if (io.out) return status;
    ReportWriteFailure(io);
    return 2;
}

}  // namespace

void ReportWriteFailure(const Console& io) {
    const std::string reason = LastErrorText();
    io.err << kToolName << ": writing the output failed";
    if (!reason.empty()) io.err << ": " << reason;
    io.err << '\n';
}

int RunTool(int argc, const char* const* argv, const Console& io) {
    CLI::App app(kDescription, std::string(kToolName));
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
    app.set_version_flag("--version", std::string(kToolName) + " " + VELMORA_CORRECT_VERSION,
                         "Show the version and exit");
    app.footer(kEpilogue);

    try {
        const std::vector<std::string> args = MarkNegativeNumbers(app, argc, argv);
        std::vector<const char*> pointers;
        for (const std::string& arg : args) pointers.push_back(arg.c_str());
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::CallForHelp& help) {
        return Checked(app.exit(help, io.out, io.err), io);
    } catch (const CLI::CallForVersion& version) {
        return Checked(app.exit(version, io.out, io.err), io);
    } catch (const CLI::ParseError& error) {
        io.err << kToolName << ": " << error.what() << "\nTry '" << kToolName << " --help'.\n";
        return 2;
    }

    for (std::string& number : settings.numbers) {
        if (number.starts_with(kNumberMark)) number.erase(0, 1);
    }
    settings.ratioGiven = app.count("--u") > 0;
    settings.sampleSizeGiven = app.count("--n") > 0;
    settings.levelGiven = app.count("--level") > 0;
    settings.separatorGiven = app.count("--sep") > 0;
    try {
        return app.count("--csv") > 0 ? CorrectTable(settings, io)
                                      : Checked(CorrectOne(settings, io), io);
    } catch (const UsageError& error) {
        io.err << kToolName << ": " << error.message() << "\nTry '" << kToolName << " --help'.\n";
        return 2;
    }
}

}  // namespace velmora::cli
