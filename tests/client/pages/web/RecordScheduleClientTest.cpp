// The recording schedule page (520) as the operator meets it in the whole client against the
// device simulator (four channels, their schedule records seeded with every day armed all
// day and reserved bits in every slot): the settings page shows a day's mask as "NormalLo"
// 4294967295 and "NormalHi" 65535; clearing one slot and saving sends one set request in
// which only that slot's bit changed.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimBytes.h"

// Named apart: the test sources are compiled in batches.
namespace recordclient {

using webclient::SettingsPageDriver;

constexpr uint32_t kChannels = 4;
constexpr uint16_t kRecPlan = 520;
constexpr uint16_t kWrite = 216;
constexpr std::size_t kRecordBytes = 2268;
constexpr std::size_t kSlotBytes = 348;
constexpr std::size_t kSlotWords = 732;

// Channel ch's schedule: bytes that differ per channel and offset, no smart schedule, and
// every slot byte of the eight days "Normal" with reserved bits 3 and 5 beside it.
std::vector<uint8_t> seededRecord(uint32_t ch)
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t at = 4; at < r.size(); ++at) r[at] = uint8_t(0x13 * (ch + 1) + at);
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    r[136] = 0;
    for (std::size_t at = kSlotBytes; at < kSlotWords; ++at) r[at] = 0x29;
    return r;
}

// Reads the schedule, clears slot 0 of day 2 on channel 3 and saves.
void readAndClearOneSlot(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_TRUE(page.waitListed(kRecPlan)) << page.listText().toStdString();
    EXPECT_EQ(page.pageTitle(kRecPlan), QStringLiteral("Record schedule (520)"));
    page.choose(kRecPlan);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("document.querySelectorAll('#form > .group > .tabs > .tabbar > .tab').length === 4")))
        << page.statusText().toStdString();
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        for (int day = 0; day < 7; ++day) {
            SCOPED_TRACE(ch * 10 + day);
            const QString at = QStringLiteral("/%1/Normal/%2/").arg(ch).arg(day);
            EXPECT_EQ(page.field(at + "NormalLo"), QStringLiteral("4294967295"));
            EXPECT_EQ(page.field(at + "NormalHi"), QStringLiteral("65535"));
            EXPECT_EQ(page.field(QStringLiteral("/%1/Motion/%2/MotionLo").arg(ch).arg(day)), QStringLiteral("0"));
        }
    }

    page.edit(QStringLiteral("/2/Normal/2/NormalLo"), QStringLiteral("4294967294"));
    const std::size_t saves = webclient::requestCount(sim, kWrite, kRecPlan);
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    EXPECT_EQ(webclient::requestCount(sim, kWrite, kRecPlan), saves + 1) << "one save";
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, kRecPlan);
    ASSERT_EQ(written.back().records.size(), std::size_t(kChannels));
    for (uint32_t ch = 0; ch < kChannels; ++ch) {
        SCOPED_TRACE(ch);
        std::vector<uint8_t> expected = seededRecord(ch);
        if (ch == 2) expected[kSlotBytes + 48 * 2] = 0x28;  // bit 0 of one slot; bits 3 and 5 kept
        EXPECT_EQ(written.back().records[ch], expected);
    }
}

}  // namespace recordclient

TEST(ParamPagesClient, TheRecordSchedulePageClearsOneSlotToTheBit)
{
    liveclient::Options options;
    options.channels = recordclient::kChannels;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            devsim::CDevSim& sim = run.sim();
            webclient::withRemoteSettings(webclient::firstDevice(),
                                          [&](Dialog_Base*, QWidget*, webclient::SettingsPageDriver& page) {
                                              recordclient::readAndClearOneSlot(sim, page);
                                          });
        },
        [](liveclient::Run& run) {
            std::vector<std::vector<uint8_t>> records;
            for (uint32_t ch = 0; ch < recordclient::kChannels; ++ch) records.push_back(recordclient::seededRecord(ch));
            run.sim().Params().SetRecords(recordclient::kRecPlan, records);
        });
}
