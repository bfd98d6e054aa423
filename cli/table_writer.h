#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/row_corrector.h"
#include "cli/table_reader.h"
#include "cli/table_schema.h"

namespace velmora::cli {

// Bytes written one after the other into a buffer that grows by doubling and is never shrunk,
// so that a batch's rows are written with one bounds check each. The room is left uninitialised:
// every byte of it is written before it is read.
class OutputBuffer {
  public:
    // Room for at least size more bytes, at the end of what is written.
    char* Room(std::size_t size) {
        if (used_ + size > capacity_)
            Grow(std::max({std::size_t{64} << 10, 2 * capacity_, used_ + size}));
        return bytes_.get() + used_;
    }
    // Room for size bytes in all, taken at once, for a caller that knows about how much it writes.
    void Reserve(std::size_t size) {
        if (size > capacity_) Grow(size);
    }
    // The bytes up to end, within the room given last, are written.
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
    void Append(std::string_view text) { Commit(Put(Room(text.size()), text)); }
    void Clear() { used_ = 0; }
    std::string_view view() const { return {bytes_.get(), used_}; }

    // Short texts, the most of a table's cells, are copied in two overlapping moves of fixed size
    // rather than through a call.
    static char* Put(char* at, std::string_view text) {
        const char* from = text.data();
        const std::size_t size = text.size();
        if (size > 16 && size <= 32) {
            std::memcpy(at, from, 16);
            std::memcpy(at + size - 16, from + size - 16, 16);
        } else if (size >= 8 && size <= 16) {
            std::memcpy(at, from, 8);
            std::memcpy(at + size - 8, from + size - 8, 8);
        } else if (size >= 4 && size < 8) {
            std::memcpy(at, from, 4);
            std::memcpy(at + size - 4, from + size - 4, 4);
        } else if (size < 4) {
            for (std::size_t i = 0; i < size; ++i) at[i] = from[i];
        } else {
            std::memcpy(at, from, size);
        }
        return at + size;
    }

  private:
    void Grow(std::size_t capacity) {
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

// Writes the corrected table: the input's cells as they were, quoted only where they need it,
// then the added cells, with the input's separator and line end.
class TableWriter {
  public:
    TableWriter(char separator, std::string_view lineEnd, bool interval);

    // The header with the added names; a byte-order mark in front when the input had one.
    void Header(const std::vector<std::string>& names, bool byteOrderMark, OutputBuffer& out) const;
    void Row(const RowBatch& batch, std::size_t row, const RowResult& result,
             OutputBuffer& out) const;

  private:
    // One cell, in quotes with any quote inside doubled where it holds the separator, a quote
    // or a line break; at most 2 x its size + 2 bytes.
    char* Cell(char* at, std::string_view text) const;

    char separator_;
    // The line end, "\n", "\r\n" or "\r", stored as two bytes whatever its size.
    std::array<char, 2> lineEnd_{};
    std::size_t lineEndSize_;
    bool interval_;
    std::array<bool, 256> special_{};
};

}  // namespace velmora::cli
