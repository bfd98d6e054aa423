/*
 * Turns header cells into a schema and checks the positions found, or the message when the header
 * cannot be used. A reading holds a schema or an error that names the columns found and a remedy.
 */
#include "cli/table_schema.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::cli {
namespace {

// Positions in the schema count from 0, so r, the second cell, is at 1, while messages count
// columns from 1. The u column makes it a ratio table and the n column gives it an interval;
// "note" only adds to the width.
TEST(ReadSchema, FindsTheColumnsByTheirExactNames) {
    const SchemaReading reading = ReadSchema({"id", "r", "u", "n", "note"}, 1, ',');
    ASSERT_TRUE(reading.schema) << reading.error;
    EXPECT_EQ(reading.schema->width, 5u);
    EXPECT_EQ(reading.schema->at(Column::kR), 1u);
    EXPECT_EQ(reading.schema->at(Column::kU), 2u);
    EXPECT_TRUE(reading.schema->ratio());
    EXPECT_TRUE(reading.schema->interval());
    EXPECT_FALSE(reading.schema->has(Column::kS));
}

// A header that cannot be used says what was found and what to do about it.
TEST(ReadSchema, SaysWhatItFoundAndWhatToDo) {
    // Each error is a fragment looked for anywhere in the message, so a case spells out only the
    // part it is about. A header of more than eight columns is listed up to the eighth and then
    // cut with "...".
    const struct {
        std::vector<std::string> header;
        char separator;
        std::string error;
    } cases[] = {
        {{"S;s;r;n"},
         ',',
         "line 1 (the header): no column named S (a table needs columns S, s and r, or u and r; n "
         "is optional); 1 column was found: \"S;s;r;n\"; if the cells are separated by ';', give "
         "--sep ';'"},
        {{"S\ts\tr"}, ';', "\"S s r\"; if the cells are separated by tab, give --sep tab"},
        {{"id", "S ", "s", "r"},
         ',',
         "no column named S (a table needs columns S, s and r, or u and r; n is optional); 4 "
         "columns were found: \"id\", \"S \", \"s\", \"r\"; column 2, \"S \", has blanks around "
         "its name: names are matched exactly, so remove them"},
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i", "S", "s"},
         ',',
         "no column named r (a table needs columns S, s and r, or u and r; n is optional); 11 "
         "columns were found: \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", ..."},
        {{"S", "s", "r", "R", "error"},
         ',',
         "column 4 is named R already, a name the results take; the table looks corrected "
         "already: correct the original table, or remove the columns R, R_lower, R_upper and "
         "error first"},
        {{"S", "s", "r", "R_lower"},
         ',',
         "column 4 is named R_lower already, a name the results "
         "take; rename it"},
        {{"S", "s", "r", "s"}, ',', "two columns are named s (2 and 4); keep one, or rename"},
        {{"u", "s", "r"}, ',', "give the standard deviations S and s or their ratio u, not both"},
    };
    for (const auto& c : cases) {
        // The header is already split; the separator serves the hint. One cell "S;s;r;n" found
        // under ',' suggests that ';' was meant.
        const SchemaReading reading = ReadSchema(c.header, 1, c.separator);
        EXPECT_FALSE(reading.schema);
        EXPECT_NE(reading.error.find(c.error), std::string::npos) << reading.error;
    }
}

}  // namespace
}  // namespace velmora::cli
