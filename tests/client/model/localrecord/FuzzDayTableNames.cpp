// Day tables for arbitrary paths and table names: getTableName answers a valid day table
// named after the folder that holds the file, or nothing; bOutdateTable never calls a name
// that is not a day table outdated, is always true for a day table with 0 days and never
// with fewer, whatever the number of days.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDate>
#include <QString>
#include <QStringList>

#include "VNLocalRecordFileInfoTable.h"

namespace {

[[noreturn]] void Fail(const char* what, const QString& text)
{
    std::fprintf(stderr, "day table fuzz: %s ('%s')\n", what, qPrintable(text));
    std::abort();
}

const char* const kPieces[] = {"/", "20231214", "20240229", "20230229", "'", "..", "_", "TLocalRecordFileInfo_", "x", "\\",
                               "0", "9", "\xEF\xBC\x91", "2023121", " ", "%", "\"", ";"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    int days = 0;
    std::memcpy(&days, data, sizeof days);
    data += sizeof days;
    size -= sizeof days;
    // Half the inputs as raw text, half as joined pieces that reach the interesting shapes.
    QString text;
    if (size > 0 && (data[0] & 1)) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), int(size - 1));
    } else {
        for (size_t i = 1; i < size; ++i) text += QString::fromUtf8(kPieces[data[i] % (sizeof kPieces / sizeof *kPieces)]);
    }

    VNLocalRecordFileInfoTable table;
    const QString name = table.getTableName(text);
    if (!name.isEmpty()) {
        if (!VNLocalRecordFileInfoTable::isDayTableName(name)) Fail("a path gave a name that is no day table", text);
        const QStringList parts = text.split(QLatin1Char('/'));
        if (parts.size() < 2 || !name.endsWith(QLatin1Char('_') + parts[parts.size() - 2])) {
            Fail("the table is not named after the folder that holds the file", text);
        }
    }

    for (QString candidate : {text, name}) {
        QDate day;
        const bool outdated = VNLocalRecordFileInfoTable::bOutdateTable(day, candidate, days);
        const bool dayTable = VNLocalRecordFileInfoTable::isDayTableName(candidate);
        if (outdated && !dayTable) Fail("a name that is no day table is outdated", candidate);
        if (dayTable && days == 0 && !outdated) Fail("a day table is not outdated with 0 days", candidate);
        if (days < 0 && outdated) Fail("a negative number of days outdated a table", candidate);
        if (dayTable && days > 0 && outdated != (day.addDays(days) <= QDate::currentDate())) {
            Fail("outdated does not follow the day", candidate);
        }
    }
    return 0;
}
