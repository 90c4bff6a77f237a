// The management platform page (529) as the operator meets it on our settings page in the
// whole client against the device simulator: listed under "Platform", read into a form,
// one field changed and saved so that only that field's bytes reach the device differently;
// then the device refuses the read and the page shows "no right" and no form at all, so
// nothing cleared can be saved over the device's settings.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QMap>

#include <cstdint>
#include <string>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimBytes.h"

namespace {

using webclient::SettingsPageDriver;

constexpr uint16_t kPlatform = 529;
constexpr uint16_t kProtocols = 589;
constexpr uint16_t kQuery = 211;
constexpr uint16_t kNoRightAck = 50;
constexpr std::size_t kRecordBytes = 88;
constexpr std::size_t kPortAt = 76;
constexpr uint32_t kPort = 5060, kNewPort = 7100;

// The platform record as the device holds it: readable texts, the port, and bytes that
// differ per offset everywhere else (the reserved tail included).
std::vector<uint8_t> platformRecord()
{
    std::vector<uint8_t> r(kRecordBytes);
    for (std::size_t at = 4; at < r.size(); ++at) r[at] = uint8_t(0x2B + 7 * at);
    devsim::SimSet<uint32_t>(r, 0, kRecordBytes);
    devsim::SimSetText(r, 4, 36, "puid-0042");
    devsim::SimSetText(r, 40, 36, "platform.example");
    devsim::SimSet<uint32_t>(r, kPortAt, kPort);
    return r;
}

// Read, change the port, save: the device gets its record back but for the port's bytes.
void readChangeAndSave(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_TRUE(page.waitListed(kPlatform)) << page.listText().toStdString();
    EXPECT_EQ(page.pageTitle(kPlatform), QStringLiteral("Platform access (529)"));
    EXPECT_EQ(page.groupOf(kPlatform), QStringLiteral("Platform"));
    EXPECT_EQ(page.groupOf(kProtocols), QStringLiteral("Platform"));

    page.choose(kPlatform);
    const std::size_t before = webclient::requestCount(sim, kQuery, kPlatform);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form [data-path=\"/PlatPort\"]')")))
        << page.statusText().toStdString();
    EXPECT_EQ(webclient::requestCount(sim, kQuery, kPlatform), before + 1);
    const std::vector<uint8_t> record = platformRecord();
    const QMap<QString, QString> fields = page.formFields();
    EXPECT_EQ(fields.value(QStringLiteral("/PlatPuid")), QStringLiteral("puid-0042"));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatAddr")), QStringLiteral("platform.example"));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatPort")), QString::number(kPort));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatSelect")), QString::number(record[80]));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatEnable")), QString::number(record[81]));
    EXPECT_EQ(fields.value(QStringLiteral("/PlatProtocol")), QString::number(record[82]));
    EXPECT_EQ(fields.size(), 6);

    page.edit(QStringLiteral("/PlatPort"), QString::number(kNewPort));
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, kPlatform);
    EXPECT_TRUE(written.back().records.empty());
    std::vector<uint8_t> expected = record;
    devsim::SimSet<uint32_t>(expected, kPortAt, kNewPort);
    EXPECT_EQ(written.back().lead, expected) << "only the port's bytes changed";
}

// The device refuses the read: "no right", and no form left to save.
void refusedRead(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    sim.Params().Refuse(kQuery, kPlatform, kNoRightAck);
    const std::size_t before = webclient::requestCount(sim, kQuery, kPlatform);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitStatus(QStringLiteral("no right"))) << page.statusText().toStdString();
    EXPECT_EQ(webclient::requestCount(sim, kQuery, kPlatform), before + 1);
    EXPECT_EQ(page.count(QStringLiteral("#form *")), 0) << "no form, not even the one read before";
    EXPECT_FALSE(page.enabled(QStringLiteral("save")));
}

}  // namespace

TEST(PlatformPagesClient, PlatformPageSavesOneFieldToTheByteAndARefusedReadShowsNoForm)
{
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base*, QWidget*, SettingsPageDriver& page) {
                ASSERT_NO_FATAL_FAILURE(readChangeAndSave(run.sim(), page));
                ASSERT_NO_FATAL_FAILURE(refusedRead(run.sim(), page));
            });
        },
        [](liveclient::Run& run) {
            devsim::SimParamValue value;
            value.record = platformRecord();
            run.sim().Params().Set(kPlatform, value);
        });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
