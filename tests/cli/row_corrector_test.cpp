/*
 * Runs single rows through RowCorrector under a schema read from a small header and checks the
 * result cells or the error. An n that is empty or NA still gives R and only leaves the limits
 * blank, while a refused value leaves all three result cells empty.
 */
#include "cli/row_corrector.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {
namespace {

// Cells in, result cells out: no file, no thread.
TEST(RowCorrector, TurnsCellsIntoResults) {
    const SchemaReading header = ReadSchema({"id", "S", "s", "r", "n"}, 1, ',');
    ASSERT_TRUE(header.schema);
    const struct {
        std::vector<std::string_view> cells;
        bool fourDigits;
        std::string R, lower, upper, error;
    } cases[] = {
        {{"7", "13", "9", ".44", ""}, false, "0.5776987997673668", "", "", ""},
        {{"7", "13", "9", ".44", "120"}, true, ".5777", ".3922", ".7115", ""},
        {{"7", "13", "9", ".44", "NA"}, false, "0.5776987997673668", "", "", ""},
        {{"7", "13", "9", "1.5", "120"},
         false,
         "",
         "",
         "",
         "Obtained validity coefficient must range from -1.00 to +1.00"},
        {{"7", "13", "", ".44", "120"}, false, "", "", "", "line 9, column s is empty"},
        {{"7", "1e1000000000000000000", "9", ".44", ""},
         false,
         "",
         "",
         "",
         "line 9, column S: \"1e1000000000000000000\" has an exponent of more than 18 digits"},
        {{"7", "13", "9", ".44", "1.2e2"}, true, ".5777", ".3922", ".7115", ""},
    };
    for (const auto& c : cases) {
        RowCorrector corrector(*header.schema, c.fourDigits, ConfidenceLevel());
        const RowResult& result = corrector.Correct(c.cells, 9);
        EXPECT_EQ(result.ok, c.error.empty()) << c.error;
        EXPECT_EQ(result.R, c.R);
        EXPECT_EQ(result.lower, c.lower);
        EXPECT_EQ(result.upper, c.upper);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
}  // namespace velmora::cli
