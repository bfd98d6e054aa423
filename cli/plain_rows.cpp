#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/table_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The reader's fast path: rows of plain cells, their stop bytes found 16 at a time.
namespace velmora::cli {

// The stop bytes among the 16 at p, one bit each from the lowest: four comparisons of all 16 at
// once where the processor has them, which every x86-64 does.
std::uint32_t TableReader::StopMask(const char* p) const {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i stops =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(separator_)),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(stops));
#else
    std::uint32_t mask = 0;
    for (unsigned k = 0; k < 16; ++k) {
        mask |= std::uint32_t{plainStop_[static_cast<unsigned char>(p[k])]} << k;
    }
    return mask;
#endif
}

// The common case, rows of unquoted cells, read in one loop; stops at anything else (a quote, an
// empty cell, a blank line, a CR) for Scan to take. True when a row completes an event.
//
// The stop bytes are found 16 at a time, and each cell costs its own few instructions rather than
// a few for every byte; the last bytes of the buffer, fewer than 16, are left to Scan.
bool TableReader::ScanPlainRows() {
    const char* const b = batch_->bytes.data();
    const std::size_t n = batch_->bytes.size();
    const std::size_t width = batch_->width;
    std::vector<Cell>& cells = batch_->cells;
    settleLineEnd_ = false;
    if (rowCells_ == 0) rowLine_ = line_;
    // The row's cells so far, kept here rather than in the member the cells' stores might touch.
    std::size_t rowCells = rowCells_;
    std::size_t start = scan_;    // the cell being read
    std::size_t base = scan_;     // bit k of mask stands for the byte at base + k
    std::size_t covered = scan_;  // every stop byte before it is in mask or passed
    std::uint32_t mask = 0;
    for (;;) {
        while (mask == 0) {
            if (n - covered < 16) goto bytewise;
            base = covered;
            mask = StopMask(b + base);
            covered = base + 16;
        }
        const std::size_t end = base + static_cast<std::size_t>(std::countr_zero(mask));
        mask &= mask - 1;
        const char stop = b[end];
        if (end == start || stop == '"') {
            // An empty cell, a blank line or a quoted cell at start, or a quote inside the cell.
            rowCells_ = rowCells;
            scan_ = end;
            if (end != start) {
                state_ = State::kUnquoted;
                cellStart_ = start;
            }
            return false;
        }
        if (rowCells < width && end - start <= kCellLimit) [[likely]] {
            ++rowCells;
            cells.push_back({start, static_cast<std::uint32_t>(end - start), false});
        } else {
            rowCells_ = rowCells;
            scan_ = end + 1;
            if (!EndCell(start, end)) return true;
            rowCells = rowCells_;
        }
        start = end + 1;
        if (stop == separator_) continue;
        ++line_;
        if (stop == '\n' && rowCells == width && cells.size() < limits_.batchCells &&
            start < limits_.batchBytes) [[likely]] {
            // A whole row, and the batch not full: EndRow's common case, without the call.
            batch_->starts.push_back({rowLine_, rowQuoted_});
            rowQuoted_ = false;
            rowCells = 0;
            rowLine_ = line_;
            continue;
        }
        rowCells_ = rowCells;
        scan_ = start;
        if (stop == '\r') {
            afterCR_ = true;
            return EndRow();
        }
        if (EndRow()) return true;
        rowCells = 0;
        rowLine_ = line_;
    }

bytewise:
    // Fewer than 16 bytes are left: Scan reads them one at a time.
    rowCells_ = rowCells;
    scan_ = start;
    return false;
}

}  // namespace velmora::cli
