// The lock screen: which password unlocks it after each kind of login, and dragging.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "VNUser.h"
#include "Widget_Account_Lock.h"

namespace {

// Calls the static check directly, so no widget or global login state is involved. With login type
// 0 the typed text is measured against the enciphered account password, with type 1 against the
// device password in plain form. That is why the stored form is refused when typed in either mode.
TEST(LockScreen, UnlocksOnlyWithTheCurrentPassword)
{
    const QString stored = PasswordCipher::MEncrypt(QStringLiteral("current1"));
    // 17 characters, but 34 bytes in UTF-8 (17 × 2). Like the 33 letters further down it has no
    // stored form, so a bare comparison of enciphered texts would find it equal to an empty stored
    // password. The expected result is a refusal.
    const QString umlaut17 = QString(17, QChar(0xE4));
    const struct {
        int loginType;
        QString typed;
        QString accountStored;
        QString devicePassword;
        bool unlocks;
    } cases[] = {
        {0, QStringLiteral("current1"), stored, QString(), true},
        {0, QStringLiteral("Current1"), stored, QString(), false},
        {0, QString(), stored, QString(), false},
        {0, stored, stored, QString(), false},                 // the stored form itself is no password
        {0, QString(), QString(), QString(), false},           // an empty stored form matches nothing
        {0, umlaut17, QString(), QString(), false},            // nor does a password without stored form
        {0, QString(33, QLatin1Char('a')), QString(), QString(), false},
        {1, QStringLiteral("devpass"), QString(), QStringLiteral("devpass"), true},
        {1, QStringLiteral("devpas"), QString(), QStringLiteral("devpass"), false},
        {1, PasswordCipher::MEncrypt(QStringLiteral("devpass")), QString(), QStringLiteral("devpass"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Widget_Account_Lock::unlocks(c.loginType, c.typed, c.accountStored, c.devicePassword), c.unlocks)
            << c.loginType << " " << c.typed.toStdString();
    }
}

// The screen is built before the test body sets the login type, user or device, so these tests
// also need it to look those up when a password is tried.
class LockScreenWidget : public ::testing::Test
{
protected:
    // Puts back the global login state, which outlives the test. The device pointer matters most,
    // because a test may have pointed it at a device on its own stack.
    void TearDown() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::vn_DevForDevLogin = m_previousDevice;
        Model_ServiceLocator::setCurUser(nullptr);
    }

    // Types into the field and presses Enter; whether the screen unlocked.
    bool tryPassword(const QString& typed)
    {
        // Created anew for each attempt, so signals from earlier attempts are not counted.
        QSignalSpy unlocked(&lock, &Widget_Account_Lock::UnlockApp);
        auto* field = lock.findChild<QLineEdit*>(QStringLiteral("lineedit"));
        EXPECT_NE(field, nullptr);
        field->setText(typed);
        // The key goes to the screen itself, not to the field, so the screen's own handling of
        // Enter is what gets tested.
        QTest::keyClick(&lock, Qt::Key_Return);
        // Exactly one signal counts as unlocked; a double emission would read as a failure.
        return unlocked.size() == 1;
    }

    Widget_Account_Lock lock;
    // Read while the fixture is constructed, before a test body can change the pointer.
    DeviceIteminfo* m_previousDevice = Model_ServiceLocator::vn_DevForDevLogin;
};

TEST_F(LockScreenWidget, AccountLoginUnlocksWithTheUsersPassword)
{
    auto* user = new VNUser(nullptr);
    user->m_strName = QStringLiteral("operator");
    user->m_strPassword = PasswordCipher::MEncrypt(QStringLiteral("current1"));
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::setCurUser(user);
    EXPECT_FALSE(tryPassword(QStringLiteral("other123")));
    EXPECT_FALSE(tryPassword(QString()));
    EXPECT_TRUE(tryPassword(QStringLiteral("current1")));
    // The button does the same as Enter.
    QSignalSpy unlocked(&lock, &Widget_Account_Lock::UnlockApp);
    // Nothing is typed again, so this relies on the field still holding the right password after
    // the unlock above.
    lock.findChild<QPushButton*>(QStringLiteral("tablebtn"))->click();
    EXPECT_EQ(unlocked.size(), 1);
}

// Covers a user whose stored password is empty and then no user at all. Neither may be opened by
// an empty field, nor the former by a password that has no stored form.
TEST_F(LockScreenWidget, NothingUnlocksWithoutAStoredPassword)
{
    auto* user = new VNUser(nullptr);
    user->m_strName = QStringLiteral("operator");
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::setCurUser(user);
    EXPECT_FALSE(tryPassword(QString()));
    EXPECT_FALSE(tryPassword(QString(17, QChar(0xE4))));
    Model_ServiceLocator::setCurUser(nullptr);
    EXPECT_FALSE(tryPassword(QString()));
}

// The space in the password is significant: "devpass" must not open a device whose password is
// "dev pass".
TEST_F(LockScreenWidget, DeviceLoginUnlocksWithTheDevicePasswordAsTyped)
{
    DeviceIteminfo device(false, nullptr);
    device.Password = QStringLiteral("dev pass");
    Model_ServiceLocator::vn_nLoginType = 1;
    Model_ServiceLocator::vn_DevForDevLogin = &device;
    EXPECT_FALSE(tryPassword(QStringLiteral("devpass")));
    EXPECT_TRUE(tryPassword(QStringLiteral("dev pass")));
    // The login type is still 1, so this is a device login without a device. The missing password
    // must not count as an empty one that an empty field would match.
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    EXPECT_FALSE(tryPassword(QString()));
}

TEST_F(LockScreenWidget, LeftDragReportsTheDistanceMoved)
{
    QSignalSpy moved(&lock, &Widget_Account_Lock::moveWindowRequest);
    lock.show();
    QTest::mousePress(&lock, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // A move with the right button held must not be taken for a drag.
    QMouseEvent stray(QEvent::MouseMove, QPointF(9, 9), QPointF(109, 109), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&lock, &stray);
    EXPECT_EQ(moved.size(), 0);
    QTest::mouseRelease(&lock, Qt::RightButton, Qt::NoModifier, QPoint(9, 9));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(105, 105), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&lock, &press);
    // Each distance runs from the previous global position, not from the press: (105,105) to
    // (110,113) gives (5,8), then on to (107,120) gives (-3,7). The local position stays at (5,5),
    // so only global coordinates can produce these values.
    for (const QPointF global : {QPointF(110, 113), QPointF(107, 120)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&lock, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(107, 120), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&lock, &release);
    // No button is held any more, so this move must not add a third signal.
    QMouseEvent after(QEvent::MouseMove, QPointF(5, 5), QPointF(150, 150), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&lock, &after);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), QPoint(5, 8));
    EXPECT_EQ(moved.at(1).at(0).toPoint(), QPoint(-3, 7));
}

TEST_F(LockScreenWidget, DraggedOutWindowShowsOnlyThePicture)
{
    // A child counts as visible only if its parents are shown, so without this the picture check
    // would fail and the three others would pass for no reason.
    lock.show();
    lock.ShowPicOnly();
    EXPECT_TRUE(lock.findChild<QWidget*>(QStringLiteral("m_pLabPic"))->isVisible());
    EXPECT_FALSE(lock.findChild<QWidget*>(QStringLiteral("label_2"))->isVisible());
    EXPECT_FALSE(lock.findChild<QWidget*>(QStringLiteral("lineedit"))->isVisible());
    EXPECT_FALSE(lock.findChild<QWidget*>(QStringLiteral("tablebtn"))->isVisible());
}

}  // namespace
