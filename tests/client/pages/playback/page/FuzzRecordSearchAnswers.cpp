// Fuzz target of the record search's answers (day 1004 and month 1005): the first byte picks
// the answer's shape: the rest as the whole text, as the "time" of a file (a span of any
// length, with or without dates), as mistyped or oversized "index", "type" and "size" values,
// as an array where an object belongs, or as a month's "day". Whatever arrives, a file that
// is kept lies on the searched day, a day that is kept is a day of a month, and only running
// requests count end markers.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "PlaybackRecordSearch.h"

namespace {

QJsonValue valueOf(const QByteArray& bytes, uint8_t kind)
{
    switch (kind % 6) {
    case 0:
        return QString::fromUtf8(bytes);
    case 1:
        return bytes.isEmpty() ? 0.0 : double(qint64(bytes.toHex().left(15).toULongLong(nullptr, 16))) * (bytes[0] & 1 ? -1 : 1);
    case 2:
        return QJsonArray{QString::fromLatin1(bytes), 1};
    case 3:
        return QJsonObject{{"time", QString::fromLatin1(bytes)}};
    case 4:
        return 1e300;
    default:
        return bytes.size() / 3.0;
    }
}

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    if (size < 2) {
        return 0;
    }
    const uint8_t shape = data[0];
    const uint8_t kinds = data[1];
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), int(size - 2));
    const QDate day(2026, 12, 13);

    PlaybackRecordSearch search;
    search.setSearchDay(day, (shape & 0x40) ? "08:00:00" : "00:00:00", (shape & 0x80) ? "12:00:00" : "23:59:59");
    SearchParamsWrap* request = search.newRequest(nullptr, kinds % 20, qint64(kinds) * 3 - 100);
    search.addPending(request);
    search.setMonthRequestCount(1);
    void* user = (shape & 0x20) ? reinterpret_cast<void*>(quintptr(0x7777)) : PlaybackRecordSearch::userOf(request);

    QString text;
    switch (shape % 5) {
    case 0:
        text = QString::fromUtf8(rest);
        break;
    case 1:
        text = QJsonDocument(QJsonObject{{"index", 1}, {"type", 2}, {"size", 3}, {"time", QString::fromLatin1(rest)}})
                   .toJson(QJsonDocument::Compact);
        break;
    case 2:
        text = QJsonDocument(QJsonObject{{"index", valueOf(rest, kinds)},
                                         {"type", valueOf(rest, kinds >> 2)},
                                         {"size", valueOf(rest, kinds >> 4)},
                                         {"time", "2026-12-13 08:00:00 - 2026-12-13 08:10:00"}})
                   .toJson(QJsonDocument::Compact);
        break;
    case 3:
        text = QJsonDocument(QJsonArray{QString::fromLatin1(rest), valueOf(rest, kinds)}).toJson();
        break;
    default:
        text = QJsonDocument(QJsonObject{{"day", valueOf(rest, kinds)}, {"status", QString::fromLatin1(rest.left(12))}})
                   .toJson(QJsonDocument::Compact);
        break;
    }

    PlaybackRecordSearch::DayFile file;
    const auto answer = search.dayAnswer(text, user, file);
    if (answer == PlaybackRecordSearch::Answer::File) {
        for (const DateTime& t : {file.record.begin, file.record.end}) {
            check(t.year == day.year() && t.month == day.month() && t.day == day.day());
            check(t.hour < 24 && t.minute < 60 && t.second < 60);
        }
        check(file.wndIndex == request->key);
    }
    if (answer == PlaybackRecordSearch::Answer::NoAuthority) {
        check(request->chNo >= 0 && request->chNo < PlaybackRecordSearch::kNoAuthorityChannels);
    }
    search.monthAnswer(text, user);
    for (const MonthRecordDay& found : search.m_recordDays) {
        check(found.day >= 1 && found.day <= 31 && found.key == request->key);
    }
    check(search.finishedCount() <= 2);
    if (shape & 0x20) {
        check(answer == PlaybackRecordSearch::Answer::Ignored && search.finishedCount() == 0);
    }
    return 0;
}
