// A day search through the facade: each device reply reaches the receiver as one batch event
// that holds the reply's texts in the device's order and the end that closes it, delivered
// once, and never to a receiver that is gone.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FacadeDeviceTest.h"
#include "FacadeTestSupport.h"
#include "SessionRecord.h"
#include "VNEventTypes.h"
#include "devBase.h"
#include "devRecordSearch.h"

namespace {

using facadetest::Drain;
using facadetest::Recorder;
using facadetest::Seen;
using facadetest::WaitUntil;

constexpr uint16_t kRecordQuery = 111;
constexpr uint16_t kDayDetail = 101;
constexpr int kRecords = 300;

devsim::SimDateTime At(int hour, int minute, int second)
{
    devsim::SimDateTime t;
    t.year = 2024;
    t.month = 5;
    t.day = 8;
    t.hour = uint8_t(hour);
    t.minute = uint8_t(minute);
    t.second = uint8_t(second);
    return t;
}

std::string Field(const Seen& seen, const char* name)
{
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(seen.data.data(), int(seen.data.size()))).object();
    return o.value(name).toVariant().toString().toStdString();
}

std::string Clock(int minute, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "2024-05-08 %02d:%02d:%02d", minute / 60, minute % 60, second);
    return text;
}

class FacadeDaySearch : public facadetest::FacadeDeviceTest {
};

TEST_F(FacadeDaySearch, EachReplyArrivesAsOneBatchWithItsRecordsInOrderAndItsEnd)
{
    for (int i = 0; i < kRecords; ++i) {
        const int minute = 10 + i * 4;
        sim->Records().Add({0, At(minute / 60, minute % 60, 0), At(minute / 60, minute % 60, 30), 1, uint32_t(5000 + i)});
    }
    const char kDay[] = R"({"channel": 0, "begin time": "2024-05-08 00:00:00", "end time": "2024-05-08 23:59:59"})";
    struct Case {
        const char* name;
        uint16_t status;  // the device's refusal code, or 0
        std::vector<std::size_t> batches;  // the texts of each delivery, its end included
    };
    // A script answers every later request too: the refusal comes last.
    const Case cases[] = {{"records", 0, {kRecords + 1}}, {"refused", 50, {1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.status != 0) sim->Script(kRecordQuery, kDayDetail, c.status, {});
        Recorder page;
        void* search = dev->searchRecordByDay(_Record_Params_{&page, &marker, kDay});
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return !page.seen.empty() && !page.seen.back().hasData; }));
        dev->stopRecordSearch(search);
        Drain();
        ASSERT_EQ(page.deliveries, int(c.batches.size()));
        std::vector<std::size_t> batches(c.batches.size(), 0);
        for (const Seen& s : page.seen) {
            ASSERT_EQ(s.type, VNEvent::RecordByDay);
            ASSERT_GE(s.delivery, 1);
            ++batches[std::size_t(s.delivery - 1)];
            EXPECT_EQ(s.user, &marker);
            EXPECT_TRUE(!s.hasData || s.twoNuls);
        }
        EXPECT_EQ(batches, c.batches);
        // An end closes its delivery, and the search's last text is one.
        for (std::size_t i = 0; i < page.seen.size(); ++i) {
            const bool last = i + 1 == page.seen.size() || page.seen[i + 1].delivery != page.seen[i].delivery;
            if (!page.seen[i].hasData) EXPECT_TRUE(last) << i;
        }
        EXPECT_FALSE(page.seen.back().hasData);
        if (c.status != 0) {
            EXPECT_FALSE(Field(page.seen.front(), "status").empty());
            continue;
        }
        for (int i = 0; i < kRecords; ++i) {
            const int minute = 10 + i * 4;
            ASSERT_EQ(Field(page.seen[std::size_t(i)], "time"), Clock(minute, 0) + " - " + Clock(minute, 30)) << i;
            if (i > 0) {
                EXPECT_GT(std::stoi(Field(page.seen[std::size_t(i)], "index")),
                          std::stoi(Field(page.seen[std::size_t(i - 1)], "index")))
                    << i;
            }
        }
    }
}

// A session record of a day search registered as the facade registers it, unregistered at
// the end of the scope.
class Registered
{
public:
    Registered(QObject* receiver, void* user) : record{receiver, user, nullptr, VNEvent::RecordByDay, nullptr}
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.insert(&record, &record);
    }
    ~Registered()
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.remove(&record);
    }
    SessionRecord record;
};

TEST(FacadeDaySearchBatch, RepliesFromTheSdkThreadArriveWholeOnceAndInOrderAmongOtherEvents)
{
    Recorder page;
    int user = 0;
    Registered registered(&page, &user);
    // Three replies, each followed by an event posted directly; an empty text is kept as
    // one, and a null text keeps its place.
    const std::vector<std::vector<const char*>> replies = {
        {R"({"time":"a"})", R"({"time":"b"})", nullptr},
        {R"({"status":"no data"})", "", nullptr},
        {R"({"time":"c"})"},
    };
    std::thread sdk([&] {
        for (std::size_t r = 0; r < replies.size(); ++r) {
            devRecordSearch::batchCallback(replies[r].data(), uint32_t(replies[r].size()), &registered.record);
            const std::string text = "direct " + std::to_string(r);
            QCoreApplication::postEvent(&page, new QDevDataEvent(VNEvent::RemotePlay, text.c_str(), nullptr));
        }
    });
    sdk.join();
    Drain();
    ASSERT_EQ(page.deliveries, 6);
    std::vector<std::string> heard;
    std::vector<int> deliveries;
    for (const Seen& s : page.seen) {
        heard.push_back(std::to_string(s.type) + " " + (s.hasData ? "'" + s.data + "'" : "end"));
        deliveries.push_back(s.delivery);
        if (s.type == VNEvent::RecordByDay) {
            EXPECT_EQ(s.user, &user);
            EXPECT_TRUE(!s.hasData || s.twoNuls);
        }
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"1004 '{\"time\":\"a\"}'", "1004 '{\"time\":\"b\"}'", "1004 end",
                                               "1006 'direct 0'", "1004 '{\"status\":\"no data\"}'", "1004 ''",
                                               "1004 end", "1006 'direct 1'", "1004 '{\"time\":\"c\"}'",
                                               "1006 'direct 2'"}));
    EXPECT_EQ(deliveries, (std::vector<int>{1, 1, 1, 2, 3, 3, 3, 4, 5, 6}));
}

TEST(FacadeDaySearchBatch, NothingReachesAReceiverThatIsGoneOrASearchThatIsStopped)
{
    const char* const reply[] = {R"({"time":"a"})", nullptr};
    // The receiver goes before the reply is delivered: Qt frees the event unseen (a leak
    // would fail the sanitized build), and a receiver made afterwards gets nothing of it.
    {
        auto gone = std::make_unique<Recorder>();
        Registered registered(gone.get(), nullptr);
        devRecordSearch::batchCallback(reply, 2, &registered.record);
        gone.reset();
    }
    auto later = std::make_unique<Recorder>();
    Drain();
    EXPECT_TRUE(later->seen.empty());

    // A record no longer registered (its search stopped), a record without receiver, and no
    // record at all post nothing.
    Recorder page;
    SessionRecord stopped{&page, nullptr, nullptr, VNEvent::RecordByDay, nullptr};
    devRecordSearch::batchCallback(reply, 2, &stopped);
    {
        Registered noReceiver(nullptr, nullptr);
        devRecordSearch::batchCallback(reply, 2, &noReceiver.record);
    }
    devRecordSearch::batchCallback(reply, 2, nullptr);
    Drain();
    EXPECT_EQ(page.deliveries, 0);
}

}  // namespace
