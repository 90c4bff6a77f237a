// The record search's reading of the devices' answers: files clipped to the searched day,
// end markers, "no authority", month days, answers of requests that are no longer running,
// and the colours of record types.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Model_ServiceLocator.h"
#include "PlaybackRecordSearch.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

namespace {

using Answer = PlaybackRecordSearch::Answer;

// The expected times below are written out for this day, so the two must change together.
const QDate kDay(2026, 12, 13);

// Index 7 and size 4096 are fixed here because the clipping test looks for them in the file it
// gets back.
QString fileText(const QString& time, int type = 1)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"index", 7}, {"time", time}, {"size", 4096}, {"type", type}})
                                 .toJson(QJsonDocument::Compact));
}

// Pads every number with zeros, so the result can be compared with the time texts of the cases
// character by character.
QString span(const DateTime& begin, const DateTime& end)
{
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d - %04d-%02d-%02d %02d:%02d:%02d", begin.year, begin.month,
                             begin.day, begin.hour, begin.minute, begin.second, end.year, end.month, end.day, end.hour,
                             end.minute, end.second);
}

class RecordSearch : public ::testing::Test
{
protected:
    void SetUp() override { search.setSearchDay(kDay, "00:00:00", "23:59:59"); }

    // A running day request of window 2 for channel chNo.
    void* dayRequest(qint64 chNo = 5)
    {
        // The pointer from userOf is what a device would hand back with its answers. An answer
        // counts for this request only when it carries this pointer and the request is pending.
        SearchParamsWrap* request = search.newRequest(nullptr, 2, chNo);
        search.addPending(request);
        return PlaybackRecordSearch::userOf(request);
    }

    PlaybackRecordSearch search;
    // dayAnswer fills this one object again and again, so its content means something only right
    // after an answer of File.
    PlaybackRecordSearch::DayFile file;
};

// A file is cut to the searched range: 07:30 to 08:30 searched from 08:00 becomes 08:00 to 08:30.
// One that began the day before starts at the range's begin, but one that runs past midnight into
// the next day is dropped whole. A time that does not parse, such as "8:10" or month 13, drops the
// file too.
TEST_F(RecordSearch, FilesAreClippedToTheDayAndTheRange)
{
    struct Case {
        const char* start;
        const char* end;
        const char* time;
        const char* shown;  // empty: dropped
    } cases[] = {
        {"00:00:00", "23:59:59", "2026-12-12 23:50:00 - 2026-12-13 00:20:00",
         "2026-12-13 00:00:00 - 2026-12-13 00:20:00"},
        {"00:00:00", "23:59:59", "2026-12-13 23:50:00 - 2026-12-14 00:10:00", ""},
        {"08:00:00", "12:00:00", "2026-12-13 07:30:00 - 2026-12-13 08:30:00",
         "2026-12-13 08:00:00 - 2026-12-13 08:30:00"},
        {"08:00:00", "12:00:00", "2026-12-13 11:30:00 - 2026-12-13 12:30:00",
         "2026-12-13 11:30:00 - 2026-12-13 12:00:00"},
        {"08:00:00", "12:00:00", "2026-12-12 23:00:00 - 2026-12-13 09:00:00",
         "2026-12-13 08:00:00 - 2026-12-13 09:00:00"},
        {"00:00:00", "23:59:59", "2026-12-13 08:00:00 - 2026-12-13 08:10:00",
         "2026-12-13 08:00:00 - 2026-12-13 08:10:00"},
        {"00:00:00", "23:59:59", "2026-12-13 08:00:00 - 2026-12-13 8:10", ""},
        {"00:00:00", "23:59:59", "2026-12-13 08:00:00 - 2026-13-13 08:10:00", ""},
        {"00:00:00", "23:59:59", "", ""},
    };
    // Each round adds another pending request and moves the range, so the answer is judged by the
    // range set just before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        search.setSearchDay(kDay, c.start, c.end);
        const Answer answer = search.dayAnswer(fileText(c.time), dayRequest(), file);
        if (QString(c.shown).isEmpty()) {
            EXPECT_EQ(answer, Answer::Dropped);
            continue;
        }
        ASSERT_EQ(answer, Answer::File);
        EXPECT_EQ(span(file.record.begin, file.record.end), c.shown);
        EXPECT_EQ(file.wndIndex, 2);
        EXPECT_EQ(file.fileIndex, 7);
        EXPECT_EQ(file.record.size, 4096u);
        EXPECT_EQ(file.record.StructSize, sizeof(RecordDetailRsp));
    }
}

// The numbers follow QJsonValue::toInt: strings, arrays, objects, fractions and values beyond int
// read as 0. 2147483648 is one past the largest int and so gives 0, while -1 fits and becomes
// 4294967295 once stored unsigned.
TEST_F(RecordSearch, MistypedNumbersReadAsZeroAndAMinusOneTypeAsAllBits)
{
    struct Case {
        QJsonValue value;
        quint32 read;
    } cases[] = {
        {QJsonValue(8), 8},
        {QJsonValue("8"), 0},
        {QJsonValue(4294967296.0), 0},
        {QJsonValue(2147483648.0), 0},
        {QJsonValue(2.5), 0},
        {QJsonValue(QJsonArray{1}), 0},
        {QJsonValue(QJsonObject{{"a", 1}}), 0},
        {QJsonValue(-1), 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.value}).toJson().toStdString());
        const QJsonObject answer{{"index", c.value}, {"time", "2026-12-13 08:00:00 - 2026-12-13 08:10:00"},
                                 {"size", c.value}, {"type", c.value}};
        // The answer stays a File in each case: a bad number costs its own value, not the
        // recording.
        ASSERT_EQ(search.dayAnswer(QJsonDocument(answer).toJson(), dayRequest(), file), Answer::File);
        EXPECT_EQ(file.record.recordType, c.read);
        EXPECT_EQ(file.record.size, c.read);
        EXPECT_EQ(quint32(file.fileIndex), c.read);
    }
}

// Two requests are running, so the first end marker leaves the search open and the second closes
// it. The array "[1,2]" is valid JSON but not an object, and it counts as an end just like an
// empty text.
TEST_F(RecordSearch, EveryRunningRequestEndsWithAnythingButAnObject)
{
    void* first = dayRequest();
    void* second = dayRequest();
    EXPECT_EQ(search.dayAnswer("", first, file), Answer::EndMarker);
    EXPECT_FALSE(search.dayRequestsFinished());
    EXPECT_EQ(search.dayAnswer("[1,2]", second, file), Answer::EndMarker);
    EXPECT_TRUE(search.dayRequestsFinished());
    EXPECT_EQ(search.finishedCount(), 2);
}

TEST_F(RecordSearch, AnswersOfReleasedRequestsAreIgnored)
{
    void* old = dayRequest();
    search.clearPending();
    search.resetCounts();
    void* current = dayRequest();
    // Answers are matched by this pointer. Were the new request to get the address of the old one,
    // the late answers below would pass as current and the test would prove nothing.
    ASSERT_NE(old, current);

    const QString files = fileText("2026-12-13 08:00:00 - 2026-12-13 08:10:00");
    EXPECT_EQ(search.dayAnswer(files, old, file), Answer::Ignored);
    EXPECT_EQ(search.dayAnswer("", old, file), Answer::Ignored);
    EXPECT_EQ(search.monthAnswer("{\"day\":3}", old), Answer::Ignored);
    EXPECT_EQ(search.dayAnswer("", nullptr, file), Answer::Ignored);
    EXPECT_EQ(search.finishedCount(), 0);
    EXPECT_TRUE(search.m_recordDays.isEmpty());
    EXPECT_FALSE(search.dayRequestsFinished());

    // The ignored end markers used up nothing: the running request still needs its own end before
    // the search is finished.
    EXPECT_EQ(search.dayAnswer("", current, file), Answer::EndMarker);
    EXPECT_TRUE(search.dayRequestsFinished());
}

// Channel numbers count from 0 and the notice shows them plus one in rising order, so 4, 0 and 255
// read as CH1, CH5 and CH256. 255 is the last number accepted; 256 and -1 are ignored and do not
// show up in the notice.
TEST_F(RecordSearch, NoAuthorityCollectsChannelsUpTo255)
{
    const QString refused = R"({"status":"no authority"})";
    for (qint64 chNo : {4, 0, 255}) {
        EXPECT_EQ(search.dayAnswer(refused, dayRequest(chNo), file), Answer::NoAuthority) << chNo;
    }
    for (qint64 chNo : {256, 300, -1}) {
        EXPECT_EQ(search.dayAnswer(refused, dayRequest(chNo), file), Answer::Ignored) << chNo;
    }
    EXPECT_TRUE(search.noAuthority());
    EXPECT_EQ(search.noAuthorityNotice(), "CH1,CH5,CH256," + LoadStringFromID(183));
    search.clearNoAuthority();
    EXPECT_FALSE(search.noAuthority());
    EXPECT_EQ(search.noAuthorityNotice(), LoadStringFromID(183));
}

// The key 40 given to the request comes back with each day, which tells whose day it is. A day
// must be a number within a month, so "13" as a string and 32 are ignored. An object without a day
// ends the search, unlike in a day search, where the end is a text that is no object.
TEST_F(RecordSearch, MonthAnswersCollectDaysOfTheirChannel)
{
    SearchParamsWrap* request = search.newRequest(nullptr, 40, 0);
    search.addPending(request);
    search.setMonthRequestCount(1);
    void* user = PlaybackRecordSearch::userOf(request);
    EXPECT_EQ(search.monthAnswer(R"({"day":12})", user), Answer::Day);
    EXPECT_EQ(search.monthAnswer(R"({"day":"13"})", user), Answer::Ignored);
    EXPECT_EQ(search.monthAnswer(R"({"day":32})", user), Answer::Ignored);
    EXPECT_EQ(search.monthAnswer(R"({"status":"no authority"})", user), Answer::NoAuthority);
    ASSERT_EQ(search.m_recordDays.size(), 1);
    EXPECT_EQ(search.m_recordDays[0].key, 40);
    EXPECT_EQ(search.m_recordDays[0].day, 12);
    EXPECT_EQ(search.monthAnswer("{}", user), Answer::EndMarker);
    EXPECT_TRUE(search.monthRequestsFinished());
}

// The types 0, 3 and 131072 have no colour of their own and expect the same green as type 1.
TEST(RecordColours, EveryTypeHasItsColourAndTheSwapExchangesAlarmAndIo)
{
    const std::pair<quint64, QRgb> table[] = {
        {1, 0x00FF00}, {2, 0xFF0000}, {4, 0xFFFF00}, {8, 0x0081C7}, {16, 0x0066B2}, {32, 0x0066B2},
        {64, 0x0066B2}, {291440, 0x0066B2}, {128, 0x32A0E1}, {256, 0xB10000}, {65536, 0x9E33FF},
        {262144, 0x00FF00}, {524288, 0x0606FB}, {2147483647, 0xFF7800}, {4294967295u, 0x10AA10},
        {131072, 0x00FF00}, {0, 0x00FF00}, {3, 0x00FF00},
    };
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    for (const auto& [type, rgb] : table) {
        EXPECT_EQ(PlaybackRecordSearch::getRecordFileFillColor(type), QColor(rgb)) << type;
    }
    // The swap exchanges types 2 and 8 and leaves 4 alone.
    settings->m_bPlaybackAlarmColourSwap = true;
    EXPECT_EQ(PlaybackRecordSearch::getRecordFileFillColor(2), QColor(0x0081C7));
    EXPECT_EQ(PlaybackRecordSearch::getRecordFileFillColor(8), QColor(0xFF0000));
    EXPECT_EQ(PlaybackRecordSearch::getRecordFileFillColor(4), QColor(0xFFFF00));
    // The settings come from the service locator and not from this test, so the flag is put back
    // for the tests that follow. The checks above do not abort, so this line is reached even when
    // one fails.
    settings->m_bPlaybackAlarmColourSwap = false;
}

}  // namespace
