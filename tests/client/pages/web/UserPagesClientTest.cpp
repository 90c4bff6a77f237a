// The device's user accounts (505) as the operator meets them on our settings page in the
// whole client against the device simulator: read with the request text {"nClient":165}, the
// passwords show as masks; saving the form as read sends every account back with the
// device's short passwords unchanged.
//
// The page is read and driven with evaluateJavaScript on the dialog's web view, found by its
// object name. Needs an X display (Xvfb).

#include <gtest/gtest.h>

#include <QMap>

#include <cstdint>
#include <vector>

#include "ManagementClientSupport.h"
#include "SettingsPageDriver.h"
#include "SimSystemRecords.h"

namespace {

using webclient::SettingsPageDriver;

constexpr int kUsers = 505;
constexpr uint16_t kQuery = 211;

const std::vector<devsim::SimUser> kAccounts = {
    {"admin", "adm-pw", "admin-long-password", true},
    {"guest", "gst-pw", "", true},
};

// The masked read and the save of what it showed.
void readMaskedAndSave(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_TRUE(page.waitListed(kUsers)) << page.listText().toStdString();
    page.choose(kUsers);
    page.js(QStringLiteral("document.getElementById('requestText').value = '{\"nClient\":165}'"));
    const std::size_t reads = webclient::requestCount(sim, kQuery, kUsers);
    page.click(QStringLiteral("requestButton"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form [data-path=\"/1/Password\"]')")))
        << page.statusText().toStdString();
    EXPECT_EQ(webclient::requestCount(sim, kQuery, kUsers), reads + 1);
    const QMap<QString, QString> fields = page.formFields();
    for (int u = 0; u < 2; ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(fields.value(QStringLiteral("/%1/Password").arg(u)), QStringLiteral("********"));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/Password2").arg(u)), QStringLiteral("********"));
        EXPECT_EQ(fields.value(QStringLiteral("/%1/UserName").arg(u)), QString::fromStdString(kAccounts[u].name));
    }
    EXPECT_EQ(fields.value(QStringLiteral("/0/c32Password")), QStringLiteral("*************"));
    EXPECT_EQ(fields.value(QStringLiteral("/1/c32Password")), QString());
    EXPECT_EQ(fields.value(QStringLiteral("/0/IsHavePsw")), QStringLiteral("1"));

    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, kUsers);
    ASSERT_EQ(written.back().records.size(), kAccounts.size());
    for (std::size_t u = 0; u < kAccounts.size(); ++u) {
        SCOPED_TRACE(u);
        EXPECT_EQ(written.back().records[u], devsim::SimUserRecord(kAccounts[u])) << "the device's passwords stay";
    }
}

}  // namespace

TEST(UserPagesClient, MaskedPasswordsShowAsMasksAndASaveKeepsTheDevicesPasswords)
{
    liveclient::Options options;
    options.channels = 2;
    options.analog = 2;
    mgmtclient::runClient(
        options,
        [](liveclient::Run& run) {
            webclient::withRemoteSettings(webclient::firstDevice(), [&](Dialog_Base*, QWidget*, SettingsPageDriver& page) {
                ASSERT_NO_FATAL_FAILURE(readMaskedAndSave(run.sim(), page));
            });
        },
        [](liveclient::Run& run) { devsim::SimSetUsers(run.sim().Params(), kAccounts); });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
