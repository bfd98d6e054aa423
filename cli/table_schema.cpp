/*
 * Finds the columns a correction needs in a table's header, or explains why the header cannot be
 * used. ReadSchema walks the names once, noting where the known ones stand and which ones clash
 * with the result columns, then checks for clashes, for both forms of input at once and for
 * missing columns, in that order. The first problem found ends the reading with an error text in
 * place of a schema. The other functions only word these messages, and no state is kept between
 * calls.
 */
#include "cli/table_schema.h"

#include <algorithm>

namespace velmora::cli {

namespace {

// How many of the header's names a message shows, and how much of each.
constexpr std::size_t kShownNames = 8;
// Counted in bytes: a name of 40 is shown whole, one of 41 is cut and ends in three dots.
constexpr std::size_t kShownLength = 40;

std::string Quoted(std::string_view text) {
    std::string shown(text.substr(0, kShownLength));
    for (char& c : shown) {
        // Control characters such as line breaks, which a quoted header cell may hold, become
        // blanks to keep the message on one line. Without the cast, bytes from 0x80 up would be
        // negative where char is signed and be blanked too.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return "\"" + shown + (text.size() > kShownLength ? "...\"" : "\"");
}

std::string SeparatorName(char separator) {
    return separator == '\t' ? std::string("tab") : "'" + std::string(1, separator) + "'";
}

std::string Found(const std::vector<std::string>& header) {
    std::string found = std::to_string(header.size()) +
                        (header.size() == 1 ? " column was found: " : " columns were found: ");
    for (std::size_t i = 0; i < std::min(header.size(), kShownNames); ++i) {
        if (i > 0) found += ", ";
        found += Quoted(header[i]);
    }
    if (header.size() > kShownNames) found += ", ...";
    return found;
}

// The result is a view into the argument and lives no longer than its text.
std::string_view Trimmed(std::string_view name) {
    const std::size_t first = name.find_first_not_of(" \t");
    // A name of nothing but blanks must return here, as substr throws when it starts at npos.
    if (first == std::string_view::npos) return {};
    return name.substr(first, name.find_last_not_of(" \t") - first + 1);
}

// What to do about a missing column: a table cut by another separator reads as one column;
// a name with blanks around it is not the name.
std::string Hint(const std::vector<std::string>& header, char separator) {
    // The header S;s;r read with a comma is a single cell that holds a semicolon, so the semicolon
    // is suggested. The first candidate in the list that occurs in the cell wins.
    if (header.size() == 1) {
        for (const char other : {',', ';', '\t', '|'}) {
            if (other != separator && header[0].find(other) != std::string::npos) {
                return "; if the cells are separated by " + SeparatorName(other) + ", give --sep " +
                       (other == '\t' ? std::string("tab") : "'" + std::string(1, other) + "'");
            }
        }
    }
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string_view trimmed = Trimmed(header[i]);
        // Nothing was trimmed, so blanks are not what kept this name from matching.
        if (trimmed.size() == header[i].size()) continue;
        for (const std::string_view name : kColumnNames) {
            if (trimmed == name) {
                return "; column " + std::to_string(i + 1) + ", " + Quoted(header[i]) +
                       ", has blanks around its name: names are matched exactly, so remove them";
            }
        }
    }
    return "";
}

}  // namespace

SchemaReading ReadSchema(const std::vector<std::string>& header, std::uint64_t line,
                         char separator) {
    const std::string where = "line " + std::to_string(line) + " (the header): ";
    TableSchema schema;
    schema.width = header.size();
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string_view name = header[i];
        for (std::size_t column = 0; column < kColumnCount; ++column) {
            if (name != kColumnNames[column]) continue;
            // A second match must not overwrite the first, or the later column would silently be
            // used. For S,r,S the message names columns 1 and 3, counted from 1 while the indexes
            // count from 0.
            if (schema.columns[column] != TableSchema::kAbsent) {
                return {{},
                        where + "two columns are named " + std::string(name) + " (" +
                            std::to_string(schema.columns[column] + 1) + " and " +
                            std::to_string(i + 1) + "); keep one, or rename the other"};
            }
            schema.columns[column] = i;
        }
        if (std::find(std::begin(kAddedNames), std::end(kAddedNames), name) !=
            std::end(kAddedNames)) {
            // Gathered rather than refused at once, because the advice below depends on which of
            // these names occur together.
            added.push_back(i);
        }
    }
    if (!added.empty()) {
        const std::string name = header[added[0]];
        std::string error = where + "column " + std::to_string(added[0] + 1) + " is named " + name +
                            " already, a name the results take";
        // R and error together: most likely a table this tool has corrected already.
        const bool output = std::any_of(added.begin(), added.end(),
                                        [&](std::size_t i) { return header[i] == "R"; }) &&
                            std::any_of(added.begin(), added.end(),
                                        [&](std::size_t i) { return header[i] == "error"; });
        if (output) {
            error +=
                "; the table looks corrected already: correct the original table, or remove "
                "the columns R, R_lower, R_upper and error first";
        } else {
            error += "; rename it";
        }
        return {{}, error};
    }
    // One of S and s beside u is already a conflict; it need not be both.
    const bool deviations = schema.has(Column::kS) || schema.has(Column::kSpread);
    if (deviations && schema.ratio()) {
        return {{},
                where +
                    "give the standard deviations S and s or their ratio u, not both; remove "
                    "or rename the columns of one"};
    }
    for (const Column required : {Column::kS, Column::kSpread, Column::kR}) {
        // With u given, S and s are not asked for, but r still is. Otherwise the first one missing
        // in the order S, s, r is reported, so a header of S,r is told about s.
        if (required != Column::kR && schema.ratio()) continue;
        if (!schema.has(required)) {
            return {{},
                    where + "no column named " +
                        std::string(kColumnNames[static_cast<std::size_t>(required)]) +
                        " (a table needs columns S, s and r, or u and r; n is optional); " +
                        Found(header) + Hint(header, separator)};
        }
    }
    // n is not among the required columns, so a schema without it is returned as valid.
    return {schema, {}};
}

}  // namespace velmora::cli
