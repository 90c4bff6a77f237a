// Login results as status codes, the account-mode logout, the close count, the lock-out
// count-down and a refused start, driven with connection reports posted to a device object
// whose facade belongs to a vendor back end that does nothing.

#include <QJsonObject>
#include <QTimer>

#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "Widget_Popup.h"
#include "Model_MsgHelper.h"
#include "devBase.h"

using namespace devitemtest;

namespace {

// A device object in the given mode with an inert facade, as after login() before any report.
struct Connecting {
    // Puts the facade into the object directly instead of calling login(), because starting this
    // vendor's facade is refused and would leave none. The log is attached before any report is
    // posted, so it misses nothing.
    explicit Connecting(int loginType) : services(loginType), dev(MakeDevice(7, 1)), log(dev.get())
    {
        services.addDevice(dev.get());
        dev->FactoryType = 1;
        dev->m_dev = devBase::createDev(1);
    }
    // logout() runs while the log and the services still exist, and drops a facade the test left
    // in place. Cases that were already logged out pass through it a second time.
    ~Connecting() { dev->logout(); }

    Services services;
    std::unique_ptr<DeviceIteminfo> dev;
    devitemtest::SignalLog log;
};

// accountLogout carries two expectations: in account mode the report logs the device out, and in
// both modes isNeedCloseAutoLogin() gives the same value for the code.
struct FailureCase {
    const char* status;
    int code;
    bool accountLogout;
};

const FailureCase kFailures[] = {
    {"connecting", 0, false},
    {"unknown error", 3, false},
    {"user logined", 4, false},
    {"user or password error", 5, true},
    {"user no right", 6, true},
    {"ip filter", 7, false},
    {"max user", 8, true},
    {"user disabled", 9, true},
    {"force change password", 10, false},
    {"force close brower", 11, true},
    {"forbidden ip", 12, true},
    {"p2p mode", 13, false},
    {"relay mode", 14, false},
};

}  // namespace

TEST(DeviceItemLoginState, EveryFailureReportMapsToItsCodeAndAccountModeLogsOutOnTheRefusals)
{
    for (int loginType : {0, 1}) {
        for (const FailureCase& c : kFailures) {
            SCOPED_TRACE(std::string(c.status) + (loginType == 0 ? " account mode" : " device-login mode"));
            Connecting t(loginType);
            PostStatus(t.dev.get(), c.status);
            Drain();
            EXPECT_EQ(t.dev->m_loginStatus, c.code);
            EXPECT_FALSE(t.dev->m_isOnline);
            // For example "max user" (8) gives state 1 and no facade in account mode, but state 2
            // with the facade kept in device-login mode; "ip filter" (7) gives state 2 in both.
            const bool loggedOut = loginType == 0 && c.accountLogout;
            EXPECT_EQ(t.dev->m_connState, loggedOut ? 1 : 2);
            EXPECT_EQ(t.dev->m_dev == nullptr, loggedOut) << "only the account-mode refusals drop the facade";
            EXPECT_EQ(t.dev->isNeedCloseAutoLogin(), c.accountLogout);
            EXPECT_TRUE(t.log.has("connect " + std::to_string(c.code) + " 0")) << t.log.joined();
            EXPECT_TRUE(t.log.has("web " + std::to_string(c.code)));
            EXPECT_EQ(t.dev->m_relayMode, c.code == 14 ? 1 : 0);
        }
    }
}

TEST(DeviceItemLoginState, TwoCloseReportsChangeNothingTheThirdMarksTheDeviceOffline)
{
    Connecting t(0);
    // Starts from the success code, so a close that changed the code too early would show; a fresh
    // object has 0.
    t.dev->m_loginStatus = 1;
    for (int i = 0; i < 2; ++i) {
        PostStatus(t.dev.get(), "close");
        Drain();
        EXPECT_EQ(t.log.count("connect"), 0) << "close " << i + 1;
        EXPECT_EQ(t.dev->m_loginStatus, 1);
    }
    // "connecting" in between keeps the count.
    PostStatus(t.dev.get(), "connecting");
    Drain();
    // The code is now 0, as "connecting" maps to it, but the count of 2 stands, so the next close
    // is the third and gives code 2.
    EXPECT_EQ(t.dev->m_closeCount, 2);
    PostStatus(t.dev.get(), "close");
    Drain();
    EXPECT_EQ(t.dev->m_loginStatus, 2);
    EXPECT_EQ(t.dev->m_connState, 2);
    EXPECT_TRUE(t.log.has("connect 2 0")) << t.log.joined();
    EXPECT_NE(t.dev->m_dev, nullptr) << "a lost connection keeps its facade, which reconnects";

    // Any other report starts the count again.
    PostStatus(t.dev.get(), "close");
    // This report sets code 13 and clears the count, so the two closes after it only reach 2. Had
    // the count gone on, the last close would have been at least the third since the loss and the
    // code would be 2.
    PostStatus(t.dev.get(), "p2p mode");
    PostStatus(t.dev.get(), "close");
    PostStatus(t.dev.get(), "close");
    Drain();
    EXPECT_EQ(t.dev->m_loginStatus, 13) << "two closes after the reset are not yet a loss";
}

TEST(DeviceItemLoginState, AnUnknownReportKeepsTheCodeButMarksTheDeviceOffline)
{
    Connecting t(1);
    t.dev->m_loginStatus = 4;
    t.dev->m_isOnline = true;
    PostStatus(t.dev.get(), "what is this");
    Drain();
    EXPECT_EQ(t.dev->m_loginStatus, 4);
    EXPECT_FALSE(t.dev->m_isOnline);
    EXPECT_EQ(t.dev->m_connState, 2);
    EXPECT_TRUE(t.log.has("connect 4 0")) << t.log.joined();
}

TEST(DeviceItemLoginState, ReportsAfterLogoutAreIgnored)
{
    Connecting t(0);
    t.dev->logout();
    EXPECT_EQ(t.dev->m_connState, 1);
    EXPECT_TRUE(t.log.has("logout 7 -1"));
    PostStatus(t.dev.get(), "success");
    PostStatus(t.dev.get(), "user disabled");
    Drain();
    EXPECT_EQ(t.log.count("connect"), 0) << t.log.joined();
    EXPECT_EQ(t.dev->m_loginStatus, 0);
}

TEST(DeviceItemLoginState, StatusTextsFollowTheCode)
{
    Connecting t(0);
    t.dev->m_loginStatus = 5;
    EXPECT_EQ(t.dev->getDevLoginStatus(), Text(305));
    // -1 and 15 lie on either side of the known codes 0 to 14; both fall back to the same text,
    // and 15 does not ask for automatic login to be closed.
    t.dev->m_loginStatus = -1;
    EXPECT_EQ(t.dev->getDevLoginStatus(), Text(66));
    t.dev->m_loginStatus = 15;
    EXPECT_EQ(t.dev->getDevLoginStatus(), Text(66));
    EXPECT_FALSE(t.dev->isNeedCloseAutoLogin());
    t.dev->m_loginStatus = 12;
    EXPECT_EQ(t.dev->getDevLoginStatus(), QStringLiteral("locked limit=5 seconds=30"));
}

// A lock-out report gives code 12 with the limit and the seconds, then counts the seconds
// down once a tick; the timer stops one tick after 0.
TEST(DeviceItemLoginState, LockOutCountsDownOncePerTickAndStopsOneTickAfterZero)
{
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType == 0 ? "account mode" : "device-login mode");
        Connecting t(loginType);
        t.dev->setTimerIntervals(DeviceIteminfo::kWaitDialogLimitMs, DeviceIteminfo::kStatusQueryDelayMs, 2);
        QJsonObject report;
        report.insert(QStringLiteral("times"), 30);
        report.insert(QStringLiteral("loginlimitcount"), 5);
        t.dev->updateDevLoginStatus(report);
        ASSERT_NE(t.dev->m_lockTimer, nullptr);
        std::vector<std::pair<QString, bool>> ticks;
        // Qt calls slots in the order they were connected, so this one runs after the object's own
        // tick handler and records the state the tick left: "29" on the first tick, not "30".
        QObject::connect(t.dev->m_lockTimer, &QTimer::timeout, [&] {
            ticks.emplace_back(t.dev->m_lockSeconds, t.dev->m_lockTimer->isActive());
        });
        EXPECT_EQ(t.dev->m_lockSeconds, QStringLiteral("30"));
        EXPECT_EQ(t.dev->getDevLoginStatus(), Text(66)) << "the report comes as a posted login result";
        Drain();
        EXPECT_EQ(t.dev->m_loginStatus, 12);
        EXPECT_TRUE(t.log.has("connect 12 0")) << t.log.joined();
        // Code 12 logs the device out in account mode, yet the countdown must go on there too: the
        // timer is not tied to the facade.
        EXPECT_EQ(t.dev->m_dev == nullptr, loginType == 0);
        ASSERT_TRUE(WaitUntil([&] { return !t.dev->m_lockTimer->isActive(); }, 10000));
        // Thirty ticks take the text from 30 to 0 with the timer still running; the thirty-first
        // finds 0, stops the timer and leaves the text at 0 instead of going to -1.
        ASSERT_EQ(ticks.size(), 31u);
        for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(ticks[i].first, QString::number(29 - i)) << "tick " << i;
            EXPECT_TRUE(ticks[i].second) << "tick " << i;
        }
        EXPECT_EQ(ticks[30].first, QStringLiteral("0"));
        EXPECT_FALSE(ticks[30].second);
    }
}

TEST(DeviceItemLoginState, LockOutReportsWithoutSecondsAreIgnored)
{
    Connecting t(1);
    for (const char* times : {"0", "-3", "absent"}) {
        QJsonObject report;
        if (QLatin1String(times) != QLatin1String("absent")) {
            report.insert(QStringLiteral("times"), QString::fromLatin1(times).toInt());
        }
        // 9 differs from the initial limit of 5, so a report that was rejected for its seconds but
        // still stored its limit would be noticed.
        report.insert(QStringLiteral("loginlimitcount"), 9);
        t.dev->updateDevLoginStatus(report);
        Drain();
        EXPECT_EQ(t.dev->m_lockTimer, nullptr) << times;
        EXPECT_EQ(t.dev->m_loginLimit, QStringLiteral("5")) << times;
        EXPECT_EQ(t.log.count("connect"), 0) << times;
    }
}

TEST(DeviceItemLoginState, StoppingTheLockOutStopsTheCount)
{
    Connecting t(1);
    t.dev->stopDevLockTimedown();  // before any lock-out: nothing to stop
    QJsonObject report;
    report.insert(QStringLiteral("times"), 3);
    t.dev->updateDevLoginStatus(report);
    // The event loop has not run since the report, so no tick can have passed and the text is
    // still "3". Stopping keeps the timer object and the text and only ends the counting.
    t.dev->stopDevLockTimedown();
    EXPECT_FALSE(t.dev->m_lockTimer->isActive());
    Spin(50);
    EXPECT_EQ(t.dev->m_lockSeconds, QStringLiteral("3"));
}

// A facade whose start is refused gives the failure of an unknown error at once, leaves no
// facade behind, and a later login tries again.
TEST(DeviceItemLoginState, ARefusedStartFailsWithCodeThreeAndALaterLoginTriesAgain)
{
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType == 0 ? "account mode" : "device-login mode");
        Services services(loginType);
        auto dev = MakeDevice(3, 1);
        services.addDevice(dev.get());
        devitemtest::SignalLog log(dev.get());
        dev->FactoryType = 1;
        // No facade exists yet, so login() creates one itself; the refusal is handled inside the
        // call, which is why the checks follow without Drain(). Code 3 counts as a failure rather
        // than a logout, so the state is 2 in both modes although the facade is gone.
        dev->login(true);
        EXPECT_EQ(dev->m_dev, nullptr);
        EXPECT_EQ(dev->m_loginStatus, 3);
        EXPECT_EQ(dev->m_connState, 2);
        EXPECT_EQ(log.count("connect 3 0"), 1) << log.joined();
        dev->login(true);
        EXPECT_EQ(log.count("connect 3 0"), 2) << "the second login started again: " << log.joined();
        EXPECT_EQ(dev->m_dev, nullptr);
    }
}

TEST(DeviceItemLoginState, LoginDoesNothingForAVirtualDeviceOrWhileAFacadeExists)
{
    Services services(0);
    auto dev = MakeDevice(4, 1);
    devitemtest::SignalLog log(dev.get());
    dev->FactoryType = 1;
    dev->IsVirtualDevice = true;
    // For this vendor a login that went ahead would log "connect 3 0" at once, so an empty log
    // proves that the guard returned early. Each guard is lifted before the next is tried.
    dev->login(true);
    EXPECT_EQ(log.count("connect"), 0);
    dev->IsVirtualDevice = false;
    dev->m_isOnline = true;
    dev->login(true);
    EXPECT_EQ(log.count("connect"), 0);
    dev->m_isOnline = false;
    dev->m_dev = devBase::createDev(1);
    devBase* facade = dev->m_dev;
    dev->login(true);  // a second login before any report
    EXPECT_EQ(dev->m_dev, facade);
    EXPECT_EQ(log.count("connect"), 0);
    dev->logout();

    DeviceIteminfo unwired(false, nullptr);
    unwired.FactoryType = 1;
    unwired.login(true);
    EXPECT_EQ(unwired.m_dev, nullptr) << "an object without its capability wrapper cannot log in";
}

TEST(DeviceItemLoginState, DefaultPasswordFollowsTheEditionSwitches)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    ASSERT_NE(settings, nullptr);
    DeviceIteminfo dev(false, nullptr);
    struct Case {
        const char* password;
        bool factory, empty1, empty2, expected;
    } cases[] = {
        {"58274613", false, false, false, false}, {"58274613", true, false, false, true},
        {"", false, false, false, false},         {"", false, true, false, true},
        {"", false, false, true, true},           {"123456", true, true, true, false},
    };
    // The first password is a default only with the factory switch on, an empty one with either of
    // the two empty-password switches, and "123456" not even with all three.
    for (const Case& c : cases) {
        settings->m_bFactoryPasswordCheck = c.factory;
        settings->m_bEmptyPasswordIsDefaultSet1 = c.empty1;
        settings->m_bEmptyPasswordIsDefaultSet2 = c.empty2;
        dev.Password = QString::fromLatin1(c.password);
        EXPECT_EQ(dev.IsDefaultPwd(), c.expected) << c.password << c.factory << c.empty1 << c.empty2;
    }
    // The settings object comes from the locator and outlives this test, so switches left on would
    // change the result of later logins and checks.
    settings->m_bFactoryPasswordCheck = false;
    settings->m_bEmptyPasswordIsDefaultSet1 = false;
    settings->m_bEmptyPasswordIsDefaultSet2 = false;
}

TEST(DeviceItemLoginState, DelChannelAsksTheFacadeAndStopsPagesOnlyWhenTold)
{
    Connecting t(0);
    bool busy = false;
    t.dev->delChannel(2, busy);
    EXPECT_FALSE(busy);
    EXPECT_FALSE(t.log.has("logout 7 2"));
    busy = true;
    t.dev->delChannel(2, busy);
    EXPECT_TRUE(t.log.has("logout 7 2"));
}

// In device-login mode a device that had been online shows the failure as a toast; one
// that never was online shows none.
TEST(DeviceItemLoginState, DeviceLoginModeToastsTheFailureOfADeviceThatWasOnline)
{
    Connecting t(1);
    // A known text goes up first, because a missing toast can only be seen by this one staying in
    // place.
    Msg()->setMsg(QStringLiteral("before"), 1, false);
    PostStatus(t.dev.get(), "max user");
    Drain();
    ASSERT_NE(Msg()->popup(), nullptr);
    EXPECT_EQ(Msg()->popup()->text(), QStringLiteral("before")) << "never online: no toast";
    struct Case {
        const char* status;
        int reports;
        QString toast;
    } cases[] = {{"user or password error", 1, Text(495)}, {"close", 3, Text(500)}, {"forbidden ip", 1, Text(499)}};
    t.dev->m_wasOnline = true;
    // Device-login mode keeps the facade through these failures, so one object can take all cases
    // in turn. A close must be reported three times, since the first two are only counted and show
    // nothing.
    for (const Case& c : cases) {
        for (int i = 0; i < c.reports; ++i) PostStatus(t.dev.get(), c.status);
        Drain();
        ASSERT_NE(Msg()->popup(), nullptr);
        EXPECT_EQ(Msg()->popup()->text(), c.toast) << c.status;
    }
}
