// Arbitrary bytes as a language file: the reader must end with a defined table, never crash.
#include "StringTableHarness.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readStringTable(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    return 0;
}
