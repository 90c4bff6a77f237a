// The local playback page fed arbitrary input: the first byte chooses the month marks or the
// day search's windows and files; the rest is that path's input.

#include "FuzzLocalPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    if ((data[0] & 1) == 0) {
        lppfuzz::MonthMarks(data + 1, size - 1);
    } else {
        lppfuzz::DaySearch(data + 1, size - 1);
    }
    return 0;
}
