// The windows' lock screen is the users' lock form: a sub-window's shows only its picture,
// and locking empties the password typed before.
#include "TitleBar.h"
#include "VNWindBase.h"
#include "WindowServices.h"
#include "Widget_Account_Lock.h"

#include <QLineEdit>
#include <QStackedWidget>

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
