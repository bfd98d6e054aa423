/*
 * Runs one table correction from opening the input to the exit status. Chunks of bytes are read
 * from a file or standard input and fed to a TableCorrector, which hands its output and its
 * failure messages back through two callbacks to io.out and io.err. The flag going carries the
 * outcome: once it is false nothing more is fed or finished, and the closing report and the status
 * follow from it and the count of failed rows.
 */
#include "cli/table_command.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace velmora::cli {

namespace {

// How much of the input is read at a time.
constexpr std::size_t kChunkSize = std::size_t{64} << 10;
// Failures past this number get no message of their own; one closing line counts them together.
constexpr std::uint64_t kReportedFailures = 10;

// A comma goes before a digit when the digits from there to the end are a multiple of three: in
// 1234567 that holds with six and with three left, giving 1,234,567. The test for i > 0 keeps 123
// from starting with a comma.
std::string Thousands(std::uint64_t count) {
    const std::string digits = std::to_string(count);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The line that shows how far a table has got, drawn over itself on a terminal.
class Progress {
  public:
    Progress(std::ostream& err, bool shown, std::chrono::milliseconds interval, std::uint64_t size)
        : err_(err), shown_(shown), interval_(interval), size_(size) {}

    void Update(std::uint64_t rows, std::uint64_t consumed) {
        if (!shown_) return;
        const auto now = std::chrono::steady_clock::now();
        // last_ begins equal to start_, so with a positive interval nothing is drawn until time
        // has passed, and the rate below is not divided by zero seconds.
        if (now - last_ < interval_) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        err_ << '\r' << Thousands(rows) << " rows, "
             << Thousands(static_cast<std::uint64_t>(static_cast<double>(rows) / seconds))
             << " rows/s";
        // A size of 0 means it is not known, as for standard input; the share is then left out,
        // which also avoids dividing by zero. The division rounds down: 999 of 1000 bytes shows 99
        // %.
        if (size_ > 0) err_ << ", " << consumed * 100 / size_ << " %";
        // The blanks cover the tail of a slightly longer line drawn before, as when the rate loses
        // a digit.
        err_ << "   " << std::flush;
        drawn_ = true;
    }

    // Blanks out the drawn line and returns to its start, so that a message printed next does not
    // run into it. Does nothing when no line is drawn.
    void Clear() {
        if (drawn_) err_ << '\r' << std::string(60, ' ') << '\r' << std::flush;
        drawn_ = false;
    }

  private:
    std::ostream& err_;
    bool shown_;
    std::chrono::milliseconds interval_;
    std::uint64_t size_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // Must stay declared after start_: members are initialised in the order of their declaration.
    std::chrono::steady_clock::time_point last_ = start_;
    bool drawn_ = false;
};

}  // namespace

int CorrectTableFile(const TableRequest& request, const Console& io) {
    const bool standardInput = request.table == "-";
    std::ifstream file;
    std::uint64_t size = 0;
    if (standardInput) {
        // Tested for being set first, so that two unset identities do not count as the same file.
        if (io.inFile && io.inFile == io.outFile) {
            io.err << kToolName
                   << ": standard input and standard output are the same file; write the "
                      "output to another file\n";
            return 2;
        }
    } else {
        // The name is UTF-8 on every platform (on Windows the command line is read as UTF-16).
        const std::filesystem::path path(std::u8string(request.table.begin(), request.table.end()));
        // Before anything is written: appending to the table being read would never end well.
        if (io.outFile && IdentifyFile(path) == io.outFile) {
            io.err << kToolName << ": the output is " << request.table
                   << ", the table being read; write the output to another file\n";
            return 2;
        }
        // Library calls set errno on failure but do not reset it on success, so a value left from
        // earlier is cleared before the open.
        errno = 0;
        file.open(path, std::ios::binary);
        if (!file) {
            const std::string reason = LastErrorText();
            io.err << kToolName << ": cannot open " << request.table;
            if (!reason.empty()) io.err << ": " << reason;
            io.err << '\n';
            return 2;
        }
        // The size only serves the progress line, so failing to get it does not stop the
        // correction.
        std::error_code ignored;
        size = std::filesystem::file_size(path, ignored);
        if (ignored) size = 0;
    }
    std::istream& in = standardInput ? io.in : file;

    // Progress goes to a terminal, and never where the rows themselves are shown.
    Progress progress(io.err, io.errIsTerminal && !io.outIsTerminal && !request.quiet,
                      request.progressInterval, size);
    std::uint64_t reported = 0;
    TableCorrector table(
        request.options,
        [&](std::string_view bytes) {
            io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // The stream's state after the write tells the corrector whether it can go on.
            return static_cast<bool>(io.out);
        },
        [&](std::uint64_t, std::string_view message) {
            if (reported++ >= kReportedFailures) return;
            progress.Clear();
            io.err << kToolName << ": " << message << '\n';
        });

    std::uint64_t consumed = 0;
    std::vector<char> buffer(kChunkSize);
    bool going = true;
    bool readFailed = false;
    std::string readError;  // the system's reason, taken when the read failed
    while (going) {
        // The last read usually comes up short and sets the stream's fail bit although it
        // delivered bytes, so gcount is used before the stream is tested. A file of 100,000 bytes
        // gives 65,536, then 34,464.
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0) {
            consumed += got;
            going = table.Feed(std::string_view(buffer.data(), got));
            progress.Update(table.summary().read, consumed);
        }
        if (!going || !in) break;
    }
    // The end of the input sets eof and fail but not bad, so bad means a real read error. Finish
    // is then skipped, or a table cut short would be ended as if it were whole.
    if (going && in.bad()) {
        readFailed = true;
        readError = LastErrorText();
        going = false;
    }
    if (going) {
        going = table.Finish();
        if (going) {
            // Bytes still buffered may fail only here, so the stream is tested once more after the
            // flush.
            io.out.flush();
            going = static_cast<bool>(io.out);
        }
    }
    progress.Clear();

    const TableSummary& summary = table.summary();
    // The stream is asked as well because the flush above happens outside the corrector, which
    // cannot know that it failed.
    const bool writeFailed = table.writeFailed() || !io.out;
    if (writeFailed) ReportWriteFailure(io);
    if (summary.failed > kReportedFailures) {
        io.err << kToolName << ": " << Thousands(summary.failed - kReportedFailures)
               << " more rows failed; the error column gives each reason\n";
    }
    if (readFailed) {
        io.err << kToolName << ": reading " << request.table << " failed";
        if (!readError.empty()) io.err << ": " << readError;
        io.err << '\n';
    }
    if (!table.error().empty()) io.err << kToolName << ": " << table.error() << '\n';
    io.err << kToolName << ": " << Thousands(summary.read) << (summary.read == 1 ? " row" : " rows")
           << " read, " << Thousands(summary.corrected) << " corrected, "
           << Thousands(summary.failed) << " failed";
    if (!going) io.err << "; stopped there, the output holds the rows before";
    io.err << '\n';
    // A table not carried to its end gives 2 even when rows failed too; 1 means it was completed
    // with failed rows.
    if (!going) return 2;
    return summary.failed > 0 ? 1 : 0;
}

}  // namespace velmora::cli
