// The day-text reader fed arbitrary texts: never a crash, every cell from its text or 0.
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "VNLocalRecordStrategy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString all = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    QList<QString> days = all.split(QLatin1Char('\n'));
    std::unique_ptr<unsigned char[]> plan(VNLocalRecordStrategy::quint642QbitArray(days));
    // A plan written back reads back to the same bytes.
    QList<QString> written;
    for (int day = 0; day < VNLocalRecordStrategy::kDays; ++day)
        written << VNLocalRecordStrategy::QBitArray2String64(plan.get(), day);
    std::unique_ptr<unsigned char[]> again(VNLocalRecordStrategy::quint642QbitArray(written));
    if (memcmp(plan.get(), again.get(), VNLocalRecordStrategy::kPlanSize) != 0) __builtin_trap();
    return 0;
}
