#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "cli/platform.h"

namespace velmora::cli {

inline constexpr std::string_view kToolName = "velmora-correct";

// The standard streams of one run of the tool, and what they are connected to.
struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // a person watches standard error: show progress on tables
    bool outIsTerminal = false;  // the rows go to a screen: a progress line would mix with them
    std::optional<FileIdentity> inFile;  // the files standard input and output are, if files
    std::optional<FileIdentity> outFile;
};

// velmora-correct with its command line; returns the exit status: 0 when every coefficient was
// corrected, 1 when one failed a rule, 2 for a usage error, a table that cannot be read or an
// output that cannot be written.
int RunTool(int argc, const char* const* argv, const Console& console);

// Says on standard error that the output could not be written, with the system's reason.
void ReportWriteFailure(const Console& console);

}  // namespace velmora::cli
