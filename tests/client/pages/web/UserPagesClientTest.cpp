// The device's user accounts (505) as the operator meets them on our settings page in the
// whole client against the device simulator: the page's read is the masked one, every
// password is a password input that is empty until typed and no clear password reaches the
// page; a save with one typed password changes that one and keeps the device's others.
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

// The read (masked), the form without a clear password, and a save of one typed password.
void readMaskedAndSave(devsim::CDevSim& sim, SettingsPageDriver& page)
{
    ASSERT_TRUE(page.waitListed(kUsers)) << page.listText().toStdString();
    page.choose(kUsers);
    const std::size_t reads = webclient::requestCount(sim, kQuery, kUsers);
    page.click(QStringLiteral("read"));
    ASSERT_TRUE(page.waitJs(QStringLiteral("!!document.querySelector('#form [data-path=\"/1/Password\"]')")))
        << page.statusText().toStdString();
    EXPECT_EQ(webclient::requestCount(sim, kQuery, kUsers), reads + 1);
    const QMap<QString, QString> fields = page.formFields();
    for (int u = 0; u < 2; ++u) {
        SCOPED_TRACE(u);
        for (const char* key : {"Password", "Password2", "c32Password"}) {
            const QString path = QStringLiteral("/%1/%2").arg(u).arg(QLatin1String(key));
            EXPECT_EQ(fields.value(path, QStringLiteral("missing")), QString()) << "empty until typed";
            EXPECT_EQ(page.js(QStringLiteral("document.querySelector('#form [data-path=\"%1\"]').type").arg(path))
                          .toString(),
                      QStringLiteral("password"));
        }
        EXPECT_EQ(fields.value(QStringLiteral("/%1/UserName").arg(u)), QString::fromStdString(kAccounts[u].name));
    }
    EXPECT_EQ(page.js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#form .tab'),"
                                     " function (e) { return e.textContent; }).join('|')"))
                  .toString(),
              QStringLiteral("admin|guest")) << "accounts by their user names";
    EXPECT_EQ(fields.value(QStringLiteral("/0/IsHavePsw")), QStringLiteral("1"));
    const QString html = page.js(QStringLiteral("document.getElementById('form').innerHTML + "
                                                "JSON.stringify(Array.prototype.map.call("
                                                "document.querySelectorAll('#form input'), function (e) { return e.value; }))"))
                             .toString();
    for (const devsim::SimUser& user : kAccounts) {
        for (const std::string& secret : {user.password, user.longPassword}) {
            if (!secret.empty()) EXPECT_FALSE(html.contains(QString::fromStdString(secret))) << secret;
        }
    }

    page.js(QStringLiteral("document.querySelectorAll('#form .tab')[1].click()"));
    page.edit(QStringLiteral("/1/c32Password"), QStringLiteral("fresh-pw"));
    std::vector<devsim::SimParamWrite> written;
    ASSERT_NO_FATAL_FAILURE(page.save(sim, &written));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written.back().command, kUsers);
    ASSERT_EQ(written.back().records.size(), kAccounts.size());
    EXPECT_EQ(written.back().records[0], devsim::SimUserRecord(kAccounts[0])) << "the device's passwords stay";
    devsim::SimUser typed = kAccounts[1];
    typed.longPassword = "fresh-pw";
    EXPECT_EQ(written.back().records[1], devsim::SimUserRecord(typed)) << "only the typed password changed";
}

}  // namespace

TEST(UserPagesClient, PasswordsAreEmptyUntilTypedAndASaveKeepsTheDevicesOthers)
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
