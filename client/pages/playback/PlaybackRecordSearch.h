#pragma once

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>

#include "VNNet.h"

class Widget_Playback;

// The user record of one record search request.
struct SearchParamsWrap {
    Widget_Playback* page = nullptr;
    qint64 key = 0;   // the window index of a day request, the channel key of a month request
    qint64 chNo = 0;  // the channel number of a day request
    // What the request hands the device facade as its user value: a number that no other
    // request of the run gets, so that an answer of a request already released can never be
    // taken for one of a later request that happens to reuse the record's address.
    quint64 serial = 0;
};

// One day of the shown month on which the channel with that key has recordings.
struct MonthRecordDay {
    qint64 key = 0;
    qint64 day = 0;
};

// The bookkeeping of the remote playback page's record searches: the requests of the
// running search, their end markers, the days a month search found, the channels that
// answered "no authority", and the reading of the devices' answers. The answers are
// untrusted texts; an answer whose request is not among the running ones is ignored.
// GUI thread only.
class PlaybackRecordSearch
{
public:
    enum class Answer {
        Ignored,      // no running request of this search gave it, or it tells nothing
        EndMarker,    // the request delivered all its answers
        NoAuthority,  // the user may not search the request's channel
        File,         // a day request's record file, clipped to the day
        Dropped,      // a record file outside the day
        Day,          // a month request's day with recordings
    };

    struct DayFile {
        qint64 wndIndex = 0;
        qint32 fileIndex = 0;
        RecordDetailRsp record{};
    };

    static constexpr int kNoAuthorityChannels = 256;

    PlaybackRecordSearch() = default;
    ~PlaybackRecordSearch();
    PlaybackRecordSearch(const PlaybackRecordSearch&) = delete;
    PlaybackRecordSearch& operator=(const PlaybackRecordSearch&) = delete;

    // A request record; owned by the caller until addPending takes it.
    SearchParamsWrap* newRequest(Widget_Playback* page, qint64 key, qint64 chNo);
    static void* userOf(const SearchParamsWrap* request);
    void addPending(SearchParamsWrap* request);
    // The running request an answer's user value names, else null.
    SearchParamsWrap* pendingFor(void* user) const;
    const QList<SearchParamsWrap*>& pending() const { return m_pending; }
    // Releases every request of the running search; their late answers are ignored.
    void clearPending();

    // Counters of the running search.
    void resetCounts();
    int finishedCount() const { return m_finished; }
    int monthRequestCount() const { return m_monthRequests; }
    void setMonthRequestCount(int count) { m_monthRequests = count; }
    // Day search: every running request delivered its end marker.
    bool dayRequestsFinished() const { return m_finished == m_pending.size(); }
    // Month search: every accepted month request delivered its end marker.
    bool monthRequestsFinished() const { return m_finished == m_monthRequests; }

    // The day and the "hh:mm:ss" range that the files of a day search are clipped to.
    void setSearchDay(const QDate& day, const QString& startTime, const QString& endTime);
    QDate searchDay() const { return m_day; }
    QString searchStartTime() const { return m_startTime; }
    QString searchEndTime() const { return m_endTime; }

    // A day request's answer text (type 1004).
    Answer dayAnswer(const QString& text, void* user, DayFile& file);
    // A month request's answer text (type 1005); a day is added to the record days.
    Answer monthAnswer(const QString& text, void* user);

    // Clips a file to the search day and range; false: the file ends on another day.
    bool compareTheRecFileTime(RecordDetailRsp* file) const;
    // The timeline colour of a record type, exactly as the device reported it.
    static QColor getRecordFileFillColor(quint64 type);

    // Channels that answered "no authority" to a day request.
    void clearNoAuthority();
    bool noAuthority() const { return m_noAuthorityFlag; }
    bool hasNoAuthority(int chNo) const;
    // "CH1,CH5," and so on, ascending, followed by the text of string 183.
    QString noAuthorityNotice() const;

    QList<MonthRecordDay> m_recordDays;

private:
    // The running request and the object of an answer: Ignored without a running request,
    // EndMarker for anything but an object with members, NoAuthority for the refusal, File
    // for an answer to read on.
    Answer openAnswer(const QString& text, void* user, const SearchParamsWrap*& request, QJsonObject& answer);

    QList<SearchParamsWrap*> m_pending;
    quint64 m_nextSerial = 1;
    int m_finished = 0;
    int m_monthRequests = 0;
    QDate m_day;
    QString m_startTime;
    QString m_endTime;
    std::array<quint64, kNoAuthorityChannels / 64> m_noAuthority{};
    bool m_noAuthorityFlag = false;
};
