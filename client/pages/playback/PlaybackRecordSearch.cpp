/*
 * Matches device answers to the requests of the running record search and turns them into clipped
 * files, record days or refusals. A request gets a serial, is listed by addPending and then
 * recognised by the user value that its answers carry back; both kinds of answer pass through
 * openAnswer first, which also counts the end markers. The search day and range must be set before
 * day answers arrive, because each file is clipped against them. Releasing the requests and
 * resetting the counters are separate steps, and a new search needs both.
 */
#include "PlaybackRecordSearch.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

namespace {

constexpr int kNoAuthorityTextId = 183;
const char kTimeFormat[] = "hh:mm:ss";

// A whole number that fits a 32-bit signed integer, else 0: devices send anything here.
qint32 readInt32(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return 0;
    }
    const double number = value.toDouble();
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined in C++. 12 stays 12, while 3.5 and 4294967295 give 0.
    if (std::floor(number) != number || number < std::numeric_limits<qint32>::min()
        || number > std::numeric_limits<qint32>::max()) {
        return 0;
    }
    return qint32(number);
}

QJsonObject readObject(const QString& text)
{
    // Text that does not parse, or holds an array, gives an empty object, which openAnswer takes
    // for an end marker.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

bool sameDate(const DateTime& value, const QDate& day)
{
    return value.year == day.year() && value.month == day.month() && value.day == day.day();
}

QTime timeOf(const DateTime& value)
{
    return QTime(value.hour, value.minute, value.second);
}

void setTime(DateTime& value, const QTime& time)
{
    value.hour = quint8(time.hour());
    value.minute = quint8(time.minute());
    value.second = quint8(time.second());
}

}  // namespace

PlaybackRecordSearch::~PlaybackRecordSearch()
{
    clearPending();
}

SearchParamsWrap* PlaybackRecordSearch::newRequest(Widget_Playback* page, qint64 key, qint64 chNo)
{
    auto* request = new SearchParamsWrap;
    request->page = page;
    request->key = key;
    request->chNo = chNo;
    // Numbering starts at 1, which leaves 0 for a null user value, and neither clearPending nor
    // resetCounts sets it back, so late answers find no match.
    request->serial = m_nextSerial++;
    return request;
}

void* PlaybackRecordSearch::userOf(const SearchParamsWrap* request)
{
    // The pointer only carries the number and must not be dereferenced.
    return reinterpret_cast<void*>(quintptr(request->serial));
}

void PlaybackRecordSearch::addPending(SearchParamsWrap* request)
{
    // From here on the list owns the request and clearPending deletes it. Answers to a request
    // that is not listed are ignored, and dayRequestsFinished compares against the length of this
    // list.
    m_pending.append(request);
}

SearchParamsWrap* PlaybackRecordSearch::pendingFor(void* user) const
{
    const auto serial = quint64(reinterpret_cast<quintptr>(user));
    if (serial == 0) {
        return nullptr;
    }
    for (SearchParamsWrap* request : m_pending) {
        if (request->serial == serial) {
            return request;
        }
    }
    return nullptr;
}

void PlaybackRecordSearch::clearPending()
{
    qDeleteAll(m_pending);
    m_pending.clear();
}

void PlaybackRecordSearch::resetCounts()
{
    m_finished = 0;
    m_monthRequests = 0;
}

void PlaybackRecordSearch::setSearchDay(const QDate& day, const QString& startTime, const QString& endTime)
{
    m_day = day;
    m_startTime = startTime;
    m_endTime = endTime;
}

PlaybackRecordSearch::Answer PlaybackRecordSearch::openAnswer(const QString& text, void* user,
                                                              const SearchParamsWrap*& request, QJsonObject& answer)
{
    request = pendingFor(user);
    // Checked before anything is counted, so a late answer of a released request cannot push
    // m_finished up.
    if (request == nullptr) {
        return Answer::Ignored;
    }
    answer = readObject(text);
    if (answer.isEmpty()) {
        ++m_finished;
        return Answer::EndMarker;
    }
    if (answer.value(QStringLiteral("status")).toString() == QLatin1String("no authority")) {
        return Answer::NoAuthority;
    }
    return Answer::File;
}

PlaybackRecordSearch::Answer PlaybackRecordSearch::dayAnswer(const QString& text, void* user, DayFile& file)
{
    const SearchParamsWrap* request = nullptr;
    QJsonObject answer;
    const Answer opened = openAnswer(text, user, request, answer);
    if (opened == Answer::Ignored || opened == Answer::EndMarker) {
        return opened;
    }
    if (opened == Answer::NoAuthority) {
        if (request->chNo < 0 || request->chNo >= kNoAuthorityChannels) {
            return Answer::Ignored;
        }
        // One bit per channel, 64 to a word: channel 70 sets bit 6 of word 1 and appears in the
        // notice as CH71.
        m_noAuthority[size_t(request->chNo / 64)] |= quint64(1) << (request->chNo % 64);
        m_noAuthorityFlag = true;
        return Answer::NoAuthority;
    }
    const QString time = answer.value(QStringLiteral("time")).toString();
    file = DayFile{};
    file.wndIndex = request->key;
    file.fileIndex = readInt32(answer.value(QStringLiteral("index")));
    file.record.StructSize = sizeof(RecordDetailRsp);
    // The text holds two times of 19 characters with three characters between them, so the end
    // starts at 22.
    file.record.begin = Model_ServiceLocator::getDateTime(time.mid(0, 19));
    file.record.end = Model_ServiceLocator::getDateTime(time.mid(22, 19));
    // Read as signed, then stored unsigned: -1 becomes 4294967295, a value getRecordFileFillColor
    // has its own colour for.
    file.record.recordType = quint32(readInt32(answer.value(QStringLiteral("type"))));
    file.record.size = quint32(readInt32(answer.value(QStringLiteral("size"))));
    // The file is filled in either way; a dropped one keeps its unclipped times.
    return compareTheRecFileTime(&file.record) ? Answer::File : Answer::Dropped;
}

PlaybackRecordSearch::Answer PlaybackRecordSearch::monthAnswer(const QString& text, void* user)
{
    const SearchParamsWrap* request = nullptr;
    QJsonObject answer;
    const Answer opened = openAnswer(text, user, request, answer);
    if (opened != Answer::File) {
        return opened;
    }
    const qint32 day = readInt32(answer.value(QStringLiteral("day")));
    if (day < 1 || day > 31) {
        return Answer::Ignored;
    }
    // Duplicates are kept: a day reported twice for a channel is listed twice.
    m_recordDays.append(MonthRecordDay{request->key, day});
    return Answer::Day;
}

bool PlaybackRecordSearch::compareTheRecFileTime(RecordDetailRsp* file) const
{
    const QTime startLimit = QTime::fromString(m_startTime, QLatin1String(kTimeFormat));
    const QTime endLimit = QTime::fromString(m_endTime, QLatin1String(kTimeFormat));
    QTime recStart = timeOf(file->begin);
    const QTime recEnd = timeOf(file->end);
    if (!sameDate(file->end, m_day)) {
        return false;
    }
    if (!sameDate(file->begin, m_day)) {
        file->begin.year = quint16(m_day.year());
        file->begin.month = quint8(m_day.month());
        file->begin.day = quint8(m_day.day());
        // recStart must follow the move to midnight, or the range check below would compare the
        // previous day's time. For a search from 08:00:00 to 18:00:00, a file from 23:50:00 the
        // day before to 19:30:00 becomes 00:00:00 to 19:30:00 here and 08:00:00 to 18:00:00 at the
        // end.
        recStart = QTime(0, 0, 0);
        setTime(file->begin, recStart);
    }
    // A limit that does not parse as a time leaves its side unclipped.
    if (startLimit.isValid() && recStart < startLimit) {
        setTime(file->begin, startLimit);
    }
    if (endLimit.isValid() && !(recEnd < endLimit)) {
        setTime(file->end, endLimit);
    }
    return true;
}

QColor PlaybackRecordSearch::getRecordFileFillColor(quint64 type)
{
    const bool swapAlarm = Model_ServiceLocator::getSettings()->m_bPlaybackAlarmColourSwap;
    // Whole values are compared, not bits: a combined type such as 6 gets the default green.
    switch (type) {
    case 2:
        return QColor(swapAlarm ? 0x0081C7 : 0xFF0000);
    case 4:
        return QColor(0xFFFF00);
    case 8:
        return QColor(swapAlarm ? 0xFF0000 : 0x0081C7);
    case 16:
    case 32:
    case 64:
    case 291440:
        return QColor(0x0066B2);
    case 128:
        return QColor(0x32A0E1);
    case 256:
        return QColor(0xB10000);
    case 65536:
        return QColor(0x9E33FF);
    case 524288:
        return QColor(0x0606FB);
    case 2147483647:
        return QColor(0xFF7800);
    case 4294967295u:
        return QColor(0x10AA10);
    default:  // 1, 262144 and every unknown type
        return QColor(0x00FF00);
    }
}

void PlaybackRecordSearch::clearNoAuthority()
{
    // Mask and flag are cleared together, since noAuthority() reads only the flag and the notice
    // only the mask.
    m_noAuthority.fill(0);
    m_noAuthorityFlag = false;
}

bool PlaybackRecordSearch::hasNoAuthority(int chNo) const
{
    if (chNo < 0 || chNo >= kNoAuthorityChannels) {
        return false;
    }
    return (m_noAuthority[size_t(chNo / 64)] >> (chNo % 64)) & 1;
}

QString PlaybackRecordSearch::noAuthorityNotice() const
{
    QString text;
    for (int chNo = 0; chNo < kNoAuthorityChannels; ++chNo) {
        if (hasNoAuthority(chNo)) {
            text += QStringLiteral("CH%1,").arg(chNo + 1);
        }
    }
    return text + LoadStringFromID(kNoAuthorityTextId);
}
