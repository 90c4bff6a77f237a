// The repair's time reader fed arbitrary replies: never a crash; a reply it refuses leaves
// the file's times untouched.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "VNLocalRecordFileInfo.h"
#include "repairRecFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VNLocalRecordFileInfo file;
    const QByteArray reply(reinterpret_cast<const char*>(data), int(size));
    if (!repairRecFile::readTimes(reply, file) && (!file.StartTime.isNull() || !file.EndTime.isNull())) __builtin_trap();
    return 0;
}
