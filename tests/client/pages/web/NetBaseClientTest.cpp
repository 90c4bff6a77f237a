// The network base page as the operator meets it on our settings page in the whole client
// against the device simulator (base 511, IPv6 600 and RTSP 548 seeded, the device using
// IPv6): "NetBase (511)" under "Network" reads the three records into one form; one changed
// field of the base record saved sends the RTSP, base and IPv6 records in that order, the
// base record changed only at that field's bytes, and the page says string 18.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QMap>

#include <cstdint>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimNetBaseRecords.h"

namespace {

using webclient::SettingsPageDriver;

constexpr int kNetBase = 511;
constexpr uint16_t kQuery = 211;
constexpr std::size_t kPortAt = 16;
constexpr uint32_t kNewPort = 6100;

const devsim::SimNetBase kSeed;

void readChangeAndSave(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_TRUE(page.waitListed(kNetBase)) << page.listText().toStdString();
    EXPECT_EQ(page.pageTitle(kNetBase), QStringLiteral("Network (511)"));
    EXPECT_EQ(page.groupOf(kNetBase), QStringLiteral("Network"));
    const std::vector<uint16_t> commands = {devsim::kSimNetBase, devsim::kSimIpv6, devsim::kSimRtsp};
    std::vector<std::size_t> readBefore;
    for (uint16_t command : commands) readBefore.push_back(webclient::requestCount(sim, kQuery, command));
    page.choose(kNetBase);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form [data-path=\"/Port\"]')")))
        << page.statusText().toStdString();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(webclient::requestCount(sim, kQuery, commands[i]), readBefore[i] + 1) << commands[i];
    }

// One form: the base, IPv6 and RTSP keys side by side.
    const std::vector<uint8_t> base = devsim::SimNetBaseRecord(kSeed);
    const QMap<QString, QString> fields = page.formFields();
    EXPECT_EQ(fields.value(QStringLiteral("/Port")), QString::number(devsim::SimGet<uint32_t>(base, kPortAt)));
    EXPECT_EQ(fields.value(QStringLiteral("/IPAddr/0/item")), QString::number(base[4]));
    EXPECT_EQ(fields.value(QStringLiteral("/PPPOEuser")), QString::fromStdString(kSeed.pppoeUser));
    EXPECT_EQ(fields.value(QStringLiteral("/UseIPV6")), QStringLiteral("1"));
    EXPECT_EQ(fields.value(QStringLiteral("/Global_ipv6_addr")), QString::fromStdString(kSeed.globalIpv6));
    EXPECT_EQ(fields.value(QStringLiteral("/prefixlen")), QString::number(kSeed.prefixLength));
    EXPECT_EQ(fields.value(QStringLiteral("/RtspPort")), QString::number(kSeed.rtspPort));
    EXPECT_EQ(fields.value(QStringLiteral("/RtspExtPort")), QString::number(kSeed.rtspExtPort));
    EXPECT_EQ(fields.value(QStringLiteral("/IpEyeEnable")), QString::number(kSeed.ipEye));

    page.edit(QStringLiteral("/Port"), QString::number(kNewPort));
    std::vector<devsim::SimParamWrite> writes;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &writes));
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].command, devsim::kSimRtsp);
    EXPECT_EQ(writes[1].command, devsim::kSimNetBase);
    EXPECT_EQ(writes[2].command, devsim::kSimIpv6);
    EXPECT_EQ(writes[0].lead, devsim::SimRtspRecord(kSeed));
    EXPECT_EQ(writes[2].lead, devsim::SimIpv6Record(kSeed));
    std::vector<uint8_t> expected = base;
    devsim::SimSet<uint32_t>(expected, kPortAt, kNewPort);
    EXPECT_EQ(writes[1].lead, expected) << "only the port's bytes changed";
}

}  // namespace

TEST(NetBaseClient, TheSettingsPageReadsTheThreeRecordsAsOneFormAndSavesOneChangedField)
{
    liveclient::Options options;
    options.channels = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base*, QWidget*, SettingsPageDriver& page) {
                ASSERT_NO_FATAL_FAILURE(readChangeAndSave(run.sim(), page));
            });
        },
        [](liveclient::Run& run) { devsim::SimSetNetBase(run.sim().Params(), kSeed); });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
