/*
 * Turns the text cells of one table row into the texts of the corrected values, or into an error
 * message. Both public overloads wrap their way of finding a cell in a lambda and share one
 * template, which reads the numbers as views, tries the quick computation when shortest texts are
 * wanted, and otherwise asks the engine in full. The views, the result and its text buffers are
 * members that the next row overwrites, so a row must be used up before the next is corrected.
 */
#include "cli/row_corrector.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "cli/strict_number.h"
#include "engine/correction.h"

namespace velmora::cli {

namespace {

// How much of a bad cell a message quotes.
constexpr std::size_t kQuoteLimit = 40;

// Cuts by bytes but never inside a UTF-8 character. If a two-byte character fills bytes 39 and 40
// of a 60-byte cell, text[40] is a continuation byte, so cut steps back to 39 and the quote is
// those 39 bytes and "...". A text of exactly 40 bytes is shown whole.
std::string Quoted(std::string_view text) {
    std::string shown;
    if (text.size() > kQuoteLimit) {
        std::size_t cut = kQuoteLimit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        shown.assign(text.substr(0, cut)).append("...");
    } else {
        shown.assign(text);
    }
    // A tab or line break inside a cell would otherwise split the message, which has to stay on
    // one line.
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return "\"" + shown + "\"";
}

}  // namespace

RowCorrector::RowCorrector(const TableSchema& schema, bool fourDigits, const ConfidenceLevel& level)
    : schema_(schema), fourDigits_(fourDigits), level_(level) {
    // Set once, since the schema holds for the whole table; the rows change only the numbers.
    coefficient_.ratio = schema.ratio();
}

inline bool RowCorrector::Read(std::string_view text, Column column, DecimalView& into,
                               std::uint64_t line) {
    // The engine reads its doubles from the views; no double is needed here.
    const NumberProblem problem = ReadStrictView(text, into);
    if (problem == NumberProblem::kNone) [[likely]]
        return true;
    // The view is unfilled here, so the caller must stop at false before using it.
    Refuse(text, column, problem, line);
    return false;
}

void RowCorrector::Refuse(std::string_view text, Column column, NumberProblem problem,
                          std::uint64_t line) {
    result_.cellProblem = true;
    result_.error = "line " + std::to_string(line) + ", column " +
                    std::string(kColumnNames[static_cast<std::size_t>(column)]);
    // An empty cell comes in as kNotANumber too, so it is told apart by its text, before the
    // problem is looked at.
    if (text.empty()) {
        result_.error += " is empty";
    } else if (problem == NumberProblem::kExponentTooLarge) {
        result_.error += ": " + Quoted(text) + " has an exponent of more than " +
                         std::to_string(kExponentDigits) + " digits";
    } else {
        result_.error += ": " + Quoted(text) + " is not a number";
    }
}

std::string_view RowCorrector::Text(double value, char* buffer) {
    const char* const end = WriteShortest(buffer, buffer + kShortestTextSize, value).ptr;
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// Empty when a number has no short form or the engine does not settle the values. That is no
// failure of the row: CorrectRow then takes the full computation, which alone decides on errors.
std::optional<CorrectedValues> RowCorrector::Quick() const {
    const CoefficientView& c = coefficient_;
    // A ratio table has no S cell to read, so S stands as exactly 1.
    const std::optional<ShortNumber> S =
        c.ratio ? ShortNumber{.value = 1.0, .integer = 1} : ShortOf(c.S);
    const std::optional<ShortNumber> spread = ShortOf(c.spread);
    const std::optional<ShortNumber> r = ShortOf(c.r);
    if (!S || !spread || !r) return std::nullopt;
    if (!c.n) return QuickCoefficientValues(*S, *spread, *r, nullptr, level_);
    const std::optional<ShortNumber> n = ShortOf(*c.n);
    if (!n) return std::nullopt;
    return QuickCoefficientValues(*S, *spread, *r, &*n, level_);
}

const RowResult& RowCorrector::Correct(std::span<const std::string_view> cells,
                                       std::uint64_t line) {
    return CorrectRow([cells](std::size_t i) { return cells[i]; }, line);
}

const RowResult& RowCorrector::Correct(const RowBatch& batch, std::size_t row) {
    const Cell* const cells = batch.Row(row);
    return CorrectRow([&batch, cells](std::size_t i) { return batch.Text(cells[i]); },
                      batch.starts[row].line);
}

template <typename CellText>
const RowResult& RowCorrector::CorrectRow(const CellText& cell, std::uint64_t line) {
    result_.ok = false;
    result_.R = result_.lower = result_.upper = {};
    result_.error.clear();
    result_.cellProblem = false;
    CoefficientView& c = coefficient_;
    const auto text = [&](Column column) { return cell(schema_.at(column)); };
    // The && chain stops at the first bad cell, so the message names that one and a later Read
    // cannot overwrite it.
    const bool numbers =
        (c.ratio ? Read(text(Column::kU), Column::kU, c.spread, line)
                 : Read(text(Column::kS), Column::kS, c.S, line) &&
                       Read(text(Column::kSpread), Column::kSpread, c.spread, line)) &&
        Read(text(Column::kR), Column::kR, c.r, line);
    if (!numbers) return result_;
    // An n left empty, or NA as R writes a missing value, gives R without an interval.
    c.n.reset();
    if (schema_.interval()) {
        const std::string_view n = cell(schema_.at(Column::kN));
        // emplace runs only once the text is known to be neither empty nor NA, so a missing n
        // leaves c.n without a value.
        if (!n.empty() && n != "NA" && !Read(n, Column::kN, c.n.emplace(), line)) {
            return result_;
        }
    }

    if (!fourDigits_) {
        if (const std::optional<CorrectedValues> quick = Quick()) {
            result_.ok = true;
            result_.R = Text(quick->R, texts_[0]);
            if (quick->interval) {
                result_.lower = Text(quick->interval->lower, texts_[1]);
                result_.upper = Text(quick->interval->upper, texts_[2]);
            }
            return result_;
        }
    }
    // The four-decimal text only where it is shown.
    Corrected corrected = fourDigits_ ? velmora::CorrectCoefficient(c, level_)
                                      : velmora::CorrectCoefficientValues(c, level_);
    if (!corrected.ok) {
        // cellProblem is still false here, which tells the table code to put the line number in
        // front.
        result_.error = std::move(corrected.message);
        return result_;
    }
    result_.ok = true;
    if (fourDigits_) {
        // The text moves into the member before the view is taken, because corrected ends with
        // this call and the view must outlive it.
        fourDigitTexts_[0] = std::move(corrected.text);
        result_.R = fourDigitTexts_[0];
        if (corrected.interval) {
            fourDigitTexts_[1] = FormatResult(corrected.interval->lower);
            fourDigitTexts_[2] = FormatResult(corrected.interval->upper);
            result_.lower = fourDigitTexts_[1];
            result_.upper = fourDigitTexts_[2];
        }
        return result_;
    }
    // Each value has its own buffer, as all three views are in use at once.
    result_.R = Text(corrected.R, texts_[0]);
    if (corrected.interval) {
        result_.lower = Text(corrected.interval->lower, texts_[1]);
        result_.upper = Text(corrected.interval->upper, texts_[2]);
    }
    return result_;
}

}  // namespace velmora::cli
