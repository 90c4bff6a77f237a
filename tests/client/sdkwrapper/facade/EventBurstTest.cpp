// Bursts of events handed to a receiver with one wake-up: every event arrives on the
// receiver's thread, in order, and nothing given to a receiver that is gone is delivered or
// leaked.

#include <memory>
#include <thread>
#include <vector>

#include "EventBurst.h"
#include "FacadeTestSupport.h"
#include "VNEventTypes.h"

using namespace facadetest;

namespace {

int g_burstAlive = 0;

// An event that counts its instances.
class BurstCounted : public QEvent
{
public:
    BurstCounted() : QEvent(QEvent::Type(VNEvent::RecordByMonth)) { ++g_burstAlive; }
    ~BurstCounted() override { --g_burstAlive; }
};

std::string BurstText(int burst, int i)
{
    return std::to_string(burst) + "/" + std::to_string(i);
}

TEST(EventBurst, BurstsFromAnotherThreadArriveWholeAndInTheOrderGiven)
{
    // Three bursts of answers, each closed by its end mark and followed by an event posted
    // directly: the directly posted event comes after its burst and before the next. The
    // answers are given one at a time, or in parts of several at once.
    constexpr int kBursts = 3, kAnswers = 400;
    for (const int part : {1, 7, kAnswers + 1}) {
        SCOPED_TRACE(part);
        Recorder page;
        std::thread producer([&] {
            for (int b = 0; b < kBursts; ++b) {
                std::vector<QEvent*> events;
                for (int i = 0; i <= kAnswers; ++i) {
                    const std::string text = BurstText(b, i);
                    events.push_back(new QDevDataEvent(QEvent::Type(VNEvent::RecordByMonth),
                                                       i < kAnswers ? text.c_str() : nullptr, nullptr));
                    if (int(events.size()) == part || i == kAnswers) {
                        if (part == 1) {
                            EventBurst::post(&page, events.front(), i == kAnswers);
                        } else {
                            EventBurst::post(&page, events.data(), events.size(), i == kAnswers);
                        }
                        events.clear();
                    }
                }
                const std::string text = "direct " + std::to_string(b);
                QCoreApplication::postEvent(&page, new QDevDataEvent(QEvent::Type(VNEvent::RemotePlay), text.c_str(), nullptr));
            }
        });
        // The receiver's thread takes events while they are given.
        ASSERT_TRUE(WaitUntil([&] { return page.seen.size() == std::size_t(kBursts * (kAnswers + 2)); }));
        producer.join();
        Drain();
        ASSERT_EQ(page.seen.size(), std::size_t(kBursts * (kAnswers + 2)));
        std::size_t at = 0;
        for (int b = 0; b < kBursts; ++b) {
            for (int i = 0; i < kAnswers; ++i, ++at) {
                ASSERT_EQ(page.seen[at].type, VNEvent::RecordByMonth) << at;
                ASSERT_EQ(page.seen[at].data, BurstText(b, i)) << at;
            }
            EXPECT_EQ(page.seen[at].type, VNEvent::RecordByMonth);
            EXPECT_FALSE(page.seen[at].hasData) << "the end mark, at " << at;
            ++at;
            EXPECT_EQ(page.seen[at].type, VNEvent::RemotePlay);
            EXPECT_EQ(page.seen[at].data, "direct " + std::to_string(b));
            ++at;
        }
    }
}

TEST(EventBurst, AReceiverGoneBeforeItsBurstGetsNothingAndItsEventsAreFreed)
{
    auto gone = std::make_unique<Recorder>();
    for (int i = 0; i < 5; ++i) EventBurst::post(gone.get(), new BurstCounted, false);
    EXPECT_EQ(g_burstAlive, 5);
    gone.reset();
    Drain();
    EXPECT_EQ(g_burstAlive, 0);

    // Later receivers, wherever they are allocated, get bursts of their own, open or closed.
    for (int round = 0; round < 3; ++round) {
        auto page = std::make_unique<Recorder>();
        EventBurst::post(page.get(), new BurstCounted, false);
        EventBurst::post(page.get(), new BurstCounted, round == 1);
        Drain();
        EXPECT_EQ(page->seen.size(), 2u) << round;
        EXPECT_EQ(g_burstAlive, 0) << round;
    }

    // No receiver: the event is freed at once.
    EventBurst::post(nullptr, new BurstCounted, false);
    EXPECT_EQ(g_burstAlive, 0);
}

}  // namespace
