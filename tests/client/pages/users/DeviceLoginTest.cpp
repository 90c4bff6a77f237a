// Login straight to one device from the login dialog, against the simulated device over
// loopback: success remembered once, refusals with their texts, the cancel, the time limit
// and the lock-out count-down.
#include <QTest>

#include <memory>
#include <set>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "LoginTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

using namespace logintest;

namespace {

// Each test fills the device page of a Dialog, presses the login button and polls until a tip, a
// result or the link state shows how the attempt went. The dialog and the tests share one
// DeviceIteminfo from Model_ServiceLocator, so a test can read its link and lock-out fields or
// emit its status signal by hand. The simulated device either answers or is set silent, which
// keeps the attempt open while the test decides what happens next. What was remembered is read
// back from the TDevForCMSLogin table.
constexpr int kLoginWaitMs = 20000;
constexpr int kLoginText = 973;
constexpr int kCancelText = 28;

// Port 0 leaves the choice of a free port to the system, so the tests take the actual one from
// sim->Port(). A failed start gives null, which SetUp turns into a fatal failure.
std::unique_ptr<devsim::CDevSim> StartSim()
{
    auto sim = std::make_unique<devsim::CDevSim>();
    if (!sim->Start(0)) {
        return nullptr;
    }
    return sim;
}

// True only when all four fields are enabled; a false result therefore means that at least one is
// disabled, not that all are.
bool FieldsEnabled(const Dialog& d)
{
    return d.addresses()->isEnabled() && d.field("m_EdtDevicePort")->isEnabled() &&
           d.field("m_EdtDeviceName")->isEnabled() && d.field("m_EdtDevicePwd")->isEnabled();
}

// Looks the item up on each call, so no pointer is kept across the test that destroys and
// recreates the user services.
DeviceIteminfo* LoginDevice()
{
    return Model_ServiceLocator::getDevForDevLogin();
}

}  // namespace

// Device-login mode with the device runtime's services and one simulated device.
class DeviceLogin : public LoginTest
{
protected:
    void SetUp() override
    {
        LoginTest::SetUp();
        sim = StartSim();
        ASSERT_NE(sim, nullptr);
        // Set before a test builds its Dialog, which is then expected to open on page 1.
        Model_ServiceLocator::getSettings()->m_bCompleteVersion = false;
    }
    void TearDown() override
    {
        if (DeviceIteminfo* dev = LoginDevice()) {
            dev->logout();
        }
        // Lets events left over from the logout run while the services and the simulator still
        // exist; both are members and go only after TearDown.
        devitemtest::Drain();
        LoginTest::TearDown();
    }

    ::testing::AssertionResult LoginEnds(Dialog& d)
    {
        // Waits for any result, not for a successful one; callers check the value themselves. On a
        // timeout the current tip goes into the failure text.
        if (!devitemtest::WaitUntil([&] { return d.results.size() > 0; }, kLoginWaitMs)) {
            return ::testing::AssertionFailure() << "no end: " << d.deviceTips()->text().toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    // Members are destroyed in reverse order, so the simulator goes before the services.
    devitemtest::Services services{1};
    std::unique_ptr<devsim::CDevSim> sim;
};

TEST_F(DeviceLogin, ASuccessIsRememberedOnceAndMarkedAsLast)
{
    {
        // The inner scope ends the first dialog before the user services are destroyed and created
        // again below.
        Dialog d;
        ASSERT_EQ(d.currentPage(), 1);
        d.FillDevice(QStringLiteral(" 127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), true);
        d.deviceLogin()->click();
        // No events are processed between the click and these checks, so the button text and the
        // fields have to change within the click itself.
        EXPECT_EQ(d.deviceLogin()->text(), LoadStringFromID(kCancelText));
        EXPECT_FALSE(FieldsEnabled(d));
        ASSERT_TRUE(LoginEnds(d));
        EXPECT_EQ(d.results.at(0), kResultFinished);
        EXPECT_EQ(d.deviceTips()->text(), LoadStringFromID(983));
        EXPECT_EQ(Model_ServiceLocator::vn_nLoginType, 1);
        EXPECT_TRUE(Model_ServiceLocator::getSettings()->loginLastLoginType.value());
        // Logged in without the spaces, remembered with them.
        EXPECT_EQ(LoginDevice()->Address, QStringLiteral("127.0.0.1"));
    }
    // Rows joins the columns of a record with a bar. The two closing 1s are RemeberPwd and
    // LastLogin.
    const QString row = QStringLiteral(" 127.0.0.1|%1|admin|123456|1|1").arg(sim->Port());
    const QString rows = QStringLiteral("SELECT IP, Port, User, Password, RemeberPwd, LastLogin FROM TDevForCMSLogin");
    EXPECT_EQ(Rows(rows), QStringList{row});
    LoginDevice()->logout();

    // The next dialog offers the entry and fills page 1 from it; a second success adds none.
    Model_ServiceLocator::destroyUserServices();
    Model_ServiceLocator::createUserServices();
    Dialog d;
    EXPECT_EQ(d.addresses()->currentText(), QStringLiteral(" 127.0.0.1"));
    EXPECT_EQ(d.field("m_EdtDevicePort")->text(), QString::number(sim->Port()));
    EXPECT_EQ(d.field("m_EdtDevicePwd")->text(), QStringLiteral("123456"));
    d.deviceLogin()->click();
    ASSERT_TRUE(LoginEnds(d));
    EXPECT_EQ(Rows(rows), QStringList{row});
}

TEST_F(DeviceLogin, AnUnrememberedPasswordIsNotStored)
{
    Dialog d;
    d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), false);
    d.deviceLogin()->click();
    ASSERT_TRUE(LoginEnds(d));
    // The record is still written and marked as last; only its password stays empty, with
    // RemeberPwd at 0.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Password, RemeberPwd, LastLogin FROM TDevForCMSLogin")),
              QStringList{QStringLiteral("|0|1")});
}

TEST_F(DeviceLogin, AWrongPasswordShowsItsTextWithTheFieldsEnabled)
{
    Dialog d;
    d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("wrong"), true);
    d.deviceLogin()->click();
    // A refusal delivers no result, so the wait watches the tip instead of using LoginEnds.
    ASSERT_TRUE(devitemtest::WaitUntil([&] { return d.deviceTips()->text() == LoadStringFromID(305); }, kLoginWaitMs))
        << d.deviceTips()->text().toStdString();
    EXPECT_TRUE(FieldsEnabled(d));
    EXPECT_EQ(d.deviceLogin()->text(), LoadStringFromID(kLoginText));
    EXPECT_EQ(d.results.size(), 0);
    EXPECT_EQ(LoginDevice()->m_dev, nullptr);
    // Remembering was switched on for this attempt, yet a refused login must leave no row behind.
    EXPECT_TRUE(Rows(QStringLiteral("SELECT ID FROM TDevForCMSLogin")).isEmpty());
}

TEST_F(DeviceLogin, ASecondPressCancelsAndClosesTheLink)
{
    // A device that answered could finish the login before the second press, leaving nothing to
    // cancel.
    sim->SetSilent(true);
    Dialog d;
    d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), true);
    d.deviceLogin()->click();
    // The link must exist before the cancel; otherwise the later wait for a count of 0 would pass
    // without any link having been closed.
    ASSERT_TRUE(devitemtest::WaitUntil([&] { return sim->LinkCount() > 0; }, kLoginWaitMs));
    d.deviceLogin()->click();
    EXPECT_EQ(d.deviceTips()->text(), LoadStringFromID(985));
    EXPECT_EQ(d.deviceLogin()->text(), LoadStringFromID(kLoginText));
    EXPECT_TRUE(FieldsEnabled(d));
    EXPECT_EQ(LoginDevice()->m_dev, nullptr);
    // The item drops its link at once, but the simulator notices the closing later, hence a wait
    // instead of a direct check.
    EXPECT_TRUE(devitemtest::WaitUntil([&] { return sim->LinkCount() == 0; }, kLoginWaitMs));
    EXPECT_EQ(d.results.size(), 0);
}

TEST_F(DeviceLogin, ASilentDeviceRunsOutOfTime)
{
    sim->SetSilent(true);
    Dialog d;
    // Shortens the dialog's timers to a hundredth before the attempt starts, so that its time
    // limit passes well within kLoginWaitMs.
    d.widget->setTimerScale(0.01);
    d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), true);
    d.deviceLogin()->click();
    ASSERT_TRUE(devitemtest::WaitUntil([&] { return d.deviceTips()->text() == LoadStringFromID(129); }, kLoginWaitMs))
        << d.deviceTips()->text().toStdString();
    EXPECT_TRUE(FieldsEnabled(d));
    EXPECT_EQ(d.deviceLogin()->text(), LoadStringFromID(kLoginText));
    EXPECT_EQ(LoginDevice()->m_dev, nullptr);
    EXPECT_EQ(d.results.size(), 0);
}

TEST_F(DeviceLogin, ALockOutCountsDownToZeroAndStops)
{
    devsim::SimLockoutRecord lockout;
    lockout.times = 3;
    lockout.loginlimitcount = 5;
    sim->SetLockout(lockout);
    Dialog d;
    // At this scale a step of one second takes about 100 ms, long enough for the polling below to
    // catch each value.
    d.widget->setTimerScale(0.1);
    d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), true);
    d.deviceLogin()->click();
    std::set<std::string> seen;
    const QString last = QStringLiteral("locked limit=5 seconds=0");
    // The condition also records each text it polls. The set keeps no order, so the loop below
    // proves that 3, 2 and 1 were shown, not their sequence.
    ASSERT_TRUE(devitemtest::WaitUntil(
        [&] {
            seen.insert(d.deviceTips()->text().toStdString());
            return d.deviceTips()->text() == last;
        },
        kLoginWaitMs))
        << d.deviceTips()->text().toStdString();
    for (const char* text : {"locked limit=5 seconds=3", "locked limit=5 seconds=2", "locked limit=5 seconds=1"}) {
        EXPECT_EQ(seen.count(text), 1u) << text;
    }
    // It stays at 0.
    devitemtest::Spin(400);
    EXPECT_EQ(d.deviceTips()->text(), last);
    EXPECT_EQ(LoginDevice()->m_lockSeconds, QStringLiteral("0"));
    EXPECT_TRUE(FieldsEnabled(d));
    EXPECT_EQ(d.results.size(), 0);
}

TEST_F(DeviceLogin, EveryStatusShowsItsTextAndEndsOrContinuesTheAttempt)
{
    sim->SetSilent(true);
    // Status 13 shows text 172 and keeps both the link and the cancel button; status 3 shows 294,
    // drops the link and brings the login button back. Statuses without a text, such as 15 or -1,
    // clear the tip and end the attempt. Status 12 is left to the lock-out tests.
    const struct
    {
        int status;
        int textId;  // 0: no text
        bool continues;
    } statuses[] = {
        {2, 984, true},  {13, 172, true}, {14, 173, true}, {3, 294, false}, {4, 302, false},
        {5, 305, false}, {6, 300, false}, {7, 117, false}, {8, 134, false}, {9, 299, false},
        {10, 93, false}, {11, 126, false}, {15, 0, false}, {-1, 0, false}, {1000, 0, false},
    };
    for (const auto& s : statuses) {
        SCOPED_TRACE(s.status);
        Dialog d;
        d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), true);
        d.deviceLogin()->click();
        // Without a link at this point, the later check that an ending status drops it would prove
        // nothing.
        ASSERT_TRUE(devitemtest::WaitUntil([&] { return LoginDevice()->m_dev != nullptr; }, kLoginWaitMs));
        // Reports that do not count: connecting, and a re-login of a device that was in.
        emit LoginDevice()->sendConnectStatus(0, false);
        emit LoginDevice()->sendConnectStatus(5, true);
        // Status 5 with false ends an attempt, so fields that are still disabled here show that
        // the report with true was ignored.
        EXPECT_FALSE(FieldsEnabled(d));
        emit LoginDevice()->sendConnectStatus(s.status, false);
        EXPECT_EQ(d.deviceTips()->text(), s.textId == 0 ? QString() : LoadStringFromID(s.textId));
        // The fields come back even when the attempt continues; the button text and m_dev tell the
        // two outcomes apart.
        EXPECT_TRUE(FieldsEnabled(d));
        EXPECT_EQ(d.deviceLogin()->text(), LoadStringFromID(s.continues ? kCancelText : kLoginText));
        EXPECT_EQ(LoginDevice()->m_dev != nullptr, s.continues);
        EXPECT_EQ(d.results.size(), 0);
        if (s.continues) {
            // The press now cancels the attempt that goes on.
            d.deviceLogin()->click();
            EXPECT_EQ(d.deviceTips()->text(), LoadStringFromID(985));
        }
        // Runs what the ended attempt left pending before its dialog is destroyed and the next row
        // starts.
        devitemtest::Drain();
    }
}

TEST_F(DeviceLogin, LockOutSecondsThatAreNoPositiveNumberEndTheCountDown)
{
    sim->SetSilent(true);
    // "-5" is a number but not positive, and "2x" must not be read as 2.
    for (const char* seconds : {"abc", "-5", "", "2x"}) {
        SCOPED_TRACE(seconds);
        Dialog d;
        d.widget->setTimerScale(0.01);
        d.FillDevice(QStringLiteral("127.0.0.1"), sim->Port(), QStringLiteral("admin"), QStringLiteral("123456"), true);
        d.deviceLogin()->click();
        ASSERT_TRUE(devitemtest::WaitUntil([&] { return LoginDevice()->m_dev != nullptr; }, kLoginWaitMs));
        // Both fields are filled before status 12 is emitted, because the lock-out text is built
        // from them. The limit is shown as it stands, even when it is no number.
        LoginDevice()->m_loginLimit = QStringLiteral("x");
        LoginDevice()->m_lockSeconds = QString::fromLatin1(seconds);
        emit LoginDevice()->sendConnectStatus(12, false);
        const QString shown = QStringLiteral("locked limit=x seconds=") + QString::fromLatin1(seconds);
        ASSERT_TRUE(devitemtest::WaitUntil([&] { return d.deviceTips()->text() == shown; }, kLoginWaitMs))
            << d.deviceTips()->text().toStdString();
        // With the scale of 0.01 a second lasts about 10 ms, so a running count-down would have
        // changed the text several times by now.
        devitemtest::Spin(100);
        EXPECT_EQ(d.deviceTips()->text(), shown);
        EXPECT_EQ(LoginDevice()->m_lockSeconds, QString::fromLatin1(seconds));
    }
}
