#pragma once

#include <cstddef>
#include <cstdint>

// The two paths of the local playback page's fuzz target; the input's first byte picks one.
namespace lppfuzz {

// The month marks: arbitrary shown months, answers and tick sequences.
void MonthMarks(const uint8_t* data, size_t size);
// The window assignment of a day search and each window's files from arbitrary day rows.
void DaySearch(const uint8_t* data, size_t size);

}  // namespace lppfuzz
