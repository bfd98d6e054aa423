#include "cli/table.h"

#include <optional>
#include <utility>
#include <vector>

#include "cli/ordered_pool.h"
#include "cli/row_corrector.h"
#include "cli/table_reader.h"
#include "cli/table_schema.h"
#include "cli/table_writer.h"

namespace velmora::cli {

namespace {

// Failed rows a batch keeps the message of: more are never reported one by one.
constexpr std::size_t kReportedPerBatch = 10;

// A batch of rows on its way through the pool, and what became of it.
struct Job {
    std::unique_ptr<RowBatch> rows;
    OutputBuffer out;
    std::vector<std::pair<std::uint64_t, std::string>> failures;
    std::uint64_t corrected = 0;
    std::uint64_t failed = 0;
};

}  // namespace

struct TableCorrector::State {
    TableOptions options;
    Sink sink;
    FailureReport onFailure;
    TableReader reader;
    std::optional<TableSchema> schema;
    std::optional<TableWriter> writer;
    OutputBuffer header;  // the output's header, until the first batch goes out
    bool headerWritten = false;
    TableSummary summary;
    std::string error;
    bool writeFailed = false;
    std::vector<std::unique_ptr<Job>> spareJobs;  // their buffers kept for the next batches
    OrderedPool<Job> pool;

    State(const TableOptions& o, Sink s, FailureReport f)
        : options(o),
          sink(std::move(s)),
          onFailure(std::move(f)),
          reader(o.separator, o.batch),
          pool(o.workers, [this](Job& job) { Correct(job); }) {}

    // Runs on the worker threads: it reads only the job and what the header fixed.
    void Correct(Job& job) const {
        const RowBatch& rows = *job.rows;
        // The rows as read and the added cells of most rows (three shortest numbers of at most
        // 24 characters and their separators), so that the buffer seldom grows within a batch.
        job.out.Reserve(rows.bytes.size() + rows.rows() * 80);
        RowCorrector corrector(*schema, options.fourDigits, options.level);
        for (std::size_t row = 0; row < rows.rows(); ++row) {
            const RowResult& result = corrector.Correct(rows, row);
            writer->Row(rows, row, result, job.out);
            if (result.ok) {
                ++job.corrected;
                continue;
            }
            ++job.failed;
            if (job.failures.size() < kReportedPerBatch) {
                job.failures.emplace_back(
                    rows.starts[row].line,
                    result.cellProblem
                        ? result.error
                        : "line " + std::to_string(rows.starts[row].line) + ": " + result.error);
            }
        }
    }

    bool Write(std::string_view bytes) {
        if (writeFailed || bytes.empty()) return !writeFailed;
        writeFailed = !sink(bytes);
        return !writeFailed;
    }

    // The header goes out once its line end is settled, before the first row.
    bool WriteHeader() {
        if (headerWritten) return !writeFailed;
        headerWritten = true;
        writer.emplace(options.separator, reader.lineEnd(), schema->interval());
        writer->Header(reader.header(), reader.byteOrderMark(), header);
        return Write(header.view());
    }

    void Emit(std::unique_ptr<Job> job) {
        if (Write(job->out.view())) {
            summary.read += job->rows->rows();
            summary.corrected += job->corrected;
            summary.failed += job->failed;
            if (onFailure) {
                for (const auto& [line, message] : job->failures) onFailure(line, message);
            }
        }
        reader.GiveBack(std::move(job->rows));
        job->out.Clear();
        job->failures.clear();
        job->corrected = job->failed = 0;
        spareJobs.push_back(std::move(job));
    }

    void Drain() {
        pool.Drain([this](std::unique_ptr<Job> job) { Emit(std::move(job)); });
    }

    bool Fail(std::string message) {
        // The rows before the one that stops the table are written first, in order.
        Drain();
        error = std::move(message);
        return false;
    }

    // Reads on through what the reader holds; false once the table cannot go on.
    bool Pump() {
        for (;;) {
            if (writeFailed) return false;
            switch (reader.Next()) {
                case TableReader::Event::kNeedInput:
                case TableReader::Event::kEnd:
                    return true;
                case TableReader::Event::kError:
                    if (schema && !WriteHeader()) return false;
                    return Fail(reader.error());
                case TableReader::Event::kHeader: {
                    SchemaReading reading =
                        ReadSchema(reader.header(), reader.headerLine(), options.separator);
                    if (!reading.schema) return Fail(std::move(reading.error));
                    schema = reading.schema;
                    break;
                }
                case TableReader::Event::kBatch: {
                    if (!WriteHeader()) return false;
                    std::unique_ptr<Job> job;
                    if (spareJobs.empty()) {
                        job = std::make_unique<Job>();
                    } else {
                        job = std::move(spareJobs.back());
                        spareJobs.pop_back();
                    }
                    job->rows = reader.TakeBatch();
                    pool.Give(std::move(job),
                              [this](std::unique_ptr<Job> done) { Emit(std::move(done)); });
                    break;
                }
            }
        }
    }
};

TableCorrector::TableCorrector(const TableOptions& options, Sink sink, FailureReport onFailure)
    : state_(std::make_unique<State>(options, std::move(sink), std::move(onFailure))) {}

TableCorrector::~TableCorrector() = default;

bool TableCorrector::Feed(std::string_view bytes) {
    State& s = *state_;
    if (!s.error.empty() || s.writeFailed) return false;
    s.reader.Feed(bytes);
    return s.Pump();
}

bool TableCorrector::Finish() {
    State& s = *state_;
    if (!s.error.empty() || s.writeFailed) return false;
    s.reader.Finish();
    if (!s.Pump()) return false;
    if (!s.schema) return s.Fail("the table is empty: it needs a header row naming its columns");
    s.Drain();
    return s.WriteHeader() && !s.writeFailed;
}

const TableSummary& TableCorrector::summary() const {
    return state_->summary;
}

const std::string& TableCorrector::error() const {
    return state_->error;
}

bool TableCorrector::writeFailed() const {
    return state_->writeFailed;
}

}  // namespace velmora::cli
