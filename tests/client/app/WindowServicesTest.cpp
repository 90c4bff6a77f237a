// What start-up gives the windows and the lower layers. The windows' lock screen is the users'
// lock form: a sub-window's shows only its picture, and locking empties the password typed
// before.
#include "DeviceIteminfo.h"
#include "Dialog_Alarm.h"
#include "EagerAlarm.h"
#include "VNMainWindowBridge.h"
#include "Model_ServiceLocator.h"
#include "TitleBar.h"
#include "VNWindBase.h"
#include "WindowServices.h"
#include "Widget_Account_Lock.h"
#include "Widget_Device_Add.h"
#include "XmlLanguage.h"

#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "AlarmVideoScreen.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "FirmwareNoticeButton.h"
#include "VNPreviewVideoForEmap.h"
#include "vnChannelData.h"

#include <memory>
#include <vector>
#include "VNDeviceUpdateWidget.h"

#include <gtest/gtest.h>

TEST(WindowServices, EveryWindowLocksWithTheLockForm)
{
    WindowServices::install();
    {
        VNWindBase main(nullptr, false);
        VNWindBase::s_mainwindow = &main;
        auto* sub = new VNWindBase(nullptr, true);
        sub->setSubWindowFlag();

        auto* mainLock = qobject_cast<Widget_Account_Lock*>(main.lockWindow());
        auto* subLock = qobject_cast<Widget_Account_Lock*>(sub->lockWindow());
        ASSERT_NE(mainLock, nullptr);
        ASSERT_NE(subLock, nullptr);
        auto* mainPassword = mainLock->findChild<QLineEdit*>();
        ASSERT_NE(mainPassword, nullptr);
        EXPECT_FALSE(mainPassword->isHidden());
        EXPECT_TRUE(subLock->findChild<QLineEdit*>()->isHidden());

        mainPassword->setText(QStringLiteral("typed before"));
        emit main.titleBar()->lockApp();
        EXPECT_TRUE(mainPassword->text().isEmpty());
        EXPECT_EQ(main.headerStack()->currentWidget(), mainLock);
        EXPECT_EQ(sub->headerStack()->currentWidget(), subLock);
        delete sub;
        VNWindBase::s_mainwindow = nullptr;
    }
    VNWindBase::setLockWindowFactory({});
    TitleBar::setSwitchUserFactory({});
}

// The device typed in the login dialog's device login takes its login type from the
// add-device dialog's rule once start-up installed it; the typed port stays.
TEST(WindowServices, TheDeviceLoginDeviceTakesTheAddDeviceRulesLoginType)
{
    DeviceIteminfo device(false, nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = &device;
    WindowServices::install();
    struct Case {
        const char* typed;
        int loginType;
        bool p2p;
    };
    const Case cases[] = {
        {" 192.168. 1.20 ", 0, false},
        {"CHA12345", Widget_Device_Add::kLoginPartnerP2P, true},
        {"sn0042", Widget_Device_Add::kLoginDirectory, true},
        {"VNV1234567", Widget_Device_Add::kLoginMakerP2P, true},
    };
    for (const Case& c : cases) {
        device.FactoryType = 3;
        Model_ServiceLocator::fillDevParam(QString::fromLatin1(c.typed), 6036, QStringLiteral("admin"),
                                           QStringLiteral("pw"));
        const QString compact = QString::fromLatin1(c.typed).remove(QLatin1Char(' '));
        EXPECT_EQ(device.Address, compact) << c.typed;
        EXPECT_EQ(device.LoginType, c.loginType) << c.typed;
        EXPECT_EQ(device.m_hasP2PId, c.p2p) << c.typed;
        EXPECT_EQ(device.P2PID, c.p2p ? compact : QString()) << c.typed;
        EXPECT_EQ(device.Port, 6036) << c.typed;
        EXPECT_EQ(device.FactoryType, 0) << c.typed;
    }
    Model_ServiceLocator::setDeviceLoginTypeRule(nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    VNWindBase::setLockWindowFactory({});
    TitleBar::setSwitchUserFactory({});
}

// The device login's firmware button shows the device runtime's upgrade dialog once start-up
// installed it; the dialog follows the progress of the device-login device.
TEST(WindowServices, TheFirmwareButtonShowsTheUpgradeDialog)
{
    DeviceIteminfo device(false, nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = &device;
    Model_ServiceLocator::vn_nLoginType = 1;
    WindowServices::install();
    FirmwareNoticeButton button;
    QStringList lines;
    QString status;
    bool okShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<Dialog_Base*>(w);
            auto* content = frame != nullptr && frame->isVisible() ? qobject_cast<VNDeviceUpdateWidget*>(frame->getMainWidget()) : nullptr;
            if (content == nullptr) continue;
            for (QLabel* label : content->m_pLabels) lines << label->text();
            content->m_pBtnYes->click();
            emit device.updateProcessBar(QJsonObject{{"UpgradeStatus", 0}});
            status = content->m_pStatus->text();
            okShown = !content->m_pBtnProgressOK->isHidden();
            content->m_pBtnProgressOK->click();
        }
    });
    poll.start(5);
    button.recvUpdateInfo(QJsonObject{{"OldVersion", "V1"}, {"NewVersion", "V2"}, {"model", "M"}, {"message", "m"}});
    poll.stop();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("The current device type is M"), LoadStringFromID(571).arg("V1"),
                                  LoadStringFromID(572).arg("V2"), QStringLiteral("m")}));
    EXPECT_EQ(status, LoadStringFromID(520));
    EXPECT_TRUE(okShown);
    FirmwareNoticeButton::setDialogRunner({});
    Model_ServiceLocator::setDeviceLoginTypeRule(nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    Model_ServiceLocator::vn_nLoginType = 0;
    VNWindBase::setLockWindowFactory({});
    TitleBar::setSwitchUserFactory({});
}

// The alarm popup: the screen in an uncounted dialog at (200, 100), sized to the screen as
// its grid grows, hidden once no channel is left and back at four cells when shown again;
// closing it frees every cell, and it goes with the main window.
TEST(WindowServices, TheAlarmPopupFollowsItsScreenAndGoesWithTheMainWindow)
{
    WindowServices::install();
    auto main = std::make_unique<VNWindBase>(nullptr, false);
    VNWindBase::s_mainwindow = main.get();
    std::vector<std::unique_ptr<vnChannelData>> channels;
    for (int i = 0; i < 5; ++i) {
        channels.push_back(std::make_unique<vnChannelData>(nullptr));
        channels.back()->m_strName = QStringLiteral("ch%1").arg(i);
    }
    const int counted = Dialog_Base::m_wincount;

    WindowServices::showAlarmPopup(channels[0].get(), nullptr);
    Dialog_Base* popup = WindowServices::alarmPopupDialog();
    AlarmVideoScreen* screen = WindowServices::alarmVideoScreen();
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Dialog_Base::m_wincount, counted);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), QPoint(200, 100));
    const int title = popup->getDialogTitle()->height();
    EXPECT_EQ(popup->size(), QSize(704, 576 + title));

    for (int i = 1; i < 5; ++i) WindowServices::showAlarmPopup(channels[size_t(i)].get(), nullptr);
    EXPECT_EQ(screen->size(), QSize(750, 614));
    EXPECT_EQ(popup->size(), QSize(750, 614 + title));

    for (int i = 0; i < 4; ++i) WindowServices::stopAlarmPopup(channels[size_t(i)].get());
    EXPECT_TRUE(popup->isVisible());
    WindowServices::stopAlarmPopup(channels[4].get());
    EXPECT_FALSE(popup->isVisible());

    WindowServices::showAlarmPopup(channels[1].get(), nullptr);
    WindowServices::showAlarmPopup(channels[2].get(), nullptr);
    EXPECT_EQ(popup->size(), QSize(704, 576 + title));
    EXPECT_EQ(screen->videos().at(0)->channel(), channels[1].get());
    // A channel that goes is closed in its cell; the close button frees the others.
    WindowServices::closeAlarmPopup(channels[1].get());
    EXPECT_EQ(screen->videos().at(0)->channel(), nullptr);
    EXPECT_EQ(screen->videos().at(1)->channel(), channels[2].get());
    popup->closeDialog();
    EXPECT_EQ(screen->videos().at(1)->channel(), nullptr);
    EXPECT_FALSE(popup->isVisible());

    main.reset();
    VNWindBase::s_mainwindow = nullptr;
    EXPECT_EQ(WindowServices::alarmPopupDialog(), nullptr);
}

// The devices' urgent alarms reach the main window's notice, which shows and keeps them; with
// no notice (a device login) nothing is raised.
TEST(WindowServices, UrgentAlarmsReachTheNoticeOnlyWhenItExists)
{
    WindowServices::install();
    const EagerAlarm disk{QStringLiteral("03-05-2019 07:08:09"), QStringLiteral("cam"), QStringLiteral("disk"),
                          QStringLiteral("HddSN: 1")};
    ASSERT_EQ(VNWindBase::Alarmdialog, nullptr);
    EXPECT_FALSE(VNMainWindowBridge::showUrgentAlarm(disk));

    VNWindBase main(nullptr, false);
    auto* notice = new Dialog_Alarm(QStringLiteral("title"), &main);
    notice->hide();
    VNWindBase::Alarmdialog = notice;
    EXPECT_TRUE(VNMainWindowBridge::showUrgentAlarm(disk));
    EXPECT_TRUE(VNMainWindowBridge::showUrgentAlarm(disk));
    EXPECT_FALSE(notice->isHidden());
    ASSERT_EQ(notice->pendingAlarms().size(), 1);
    EXPECT_EQ(notice->pendingAlarms().front().alarmInfo, disk.alarmInfo);
    VNWindBase::Alarmdialog = nullptr;
}
