#pragma once

#include <chrono>
#include <string>

#include "cli/table.h"
#include "cli/tool.h"

namespace velmora::cli {

struct TableRequest {
    std::string table;  // the file's name in UTF-8, or "-" for standard input
    TableOptions options;
    bool quiet = false;
    std::chrono::milliseconds progressInterval{250};  // how often the progress line is redrawn
};

// Corrects a table file to standard output, with progress on a terminal and a summary at the
// end; returns the exit status.
int CorrectTableFile(const TableRequest& request, const Console& console);

}  // namespace velmora::cli
