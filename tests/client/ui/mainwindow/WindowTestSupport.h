#pragma once

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TitleBar.h"
#include "VNTab.h"
#include "VNWindBase.h"
#include "Dialog_TitleBar.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>

#include <gtest/gtest.h>

// Shared state of the window tests: every window, page list, index name and hook the window
// base keeps in statics is put back after each test, so no test sees another's windows.
namespace wintest {

inline void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Whether the toast on screen shows text.
inline bool toastShows(const QString& text)
{
    Widget_Popup* popup = Msg()->popup();
    if (popup == nullptr || !popup->isVisible()) {
        return false;
    }
    for (QLabel* label : popup->findChildren<QLabel*>()) {
        if (label->text() == text) {
            return true;
        }
    }
    return false;
}

// Whether the toast on screen has the failure look (red title bar and the failure picture),
// as every refusal must: a check-mark would tell the operator it worked.
inline bool toastLooksFailed()
{
    Widget_Popup* popup = Msg()->popup();
    return popup != nullptr && popup->isVisible() && popup->titleBar() != nullptr &&
           popup->titleBar()->getStyleIndex() == 3;
}

inline void hideToast()
{
    if (Widget_Popup* popup = Msg()->popup()) {
        popup->hide();
    }
}

// A page of the factory: a plain widget with its page key.
inline QWidget* page(const QString& key)
{
    auto* widget = new QWidget;
    widget->setObjectName(key);
    return widget;
}

inline QVariant dataOf(QWidget* page)
{
    return QVariant::fromValue(static_cast<void*>(page));
}

// Gives a bar exactly `room` pixels between its title column and its button column.
inline void setRoom(TitleBar& bar, int room)
{
    bar.show();
    bar.resize(900, bar.height());
    bar.layout()->activate();
    bar.resize(bar.width() + room - bar.tabRoom(), bar.height());
    bar.layout()->activate();
}

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_MsgHelper::setScreenArea([] { return QRect(0, 0, 1920, 1080); });
        VNWindBase::setCursorPosFn([] { return QPoint(100, 100); });
        VNWindBase::setPointAreaFn([](const QPoint&) { return QRect(0, 0, 1920, 1080); });
        VNWindBase::setWindowAreaFn([](const QWidget*) { return QRect(0, 0, 1920, 1080); });
    }

    // The main window of the test, with the home page as its fixed first tab.
    VNWindBase* makeMain(bool withHome = true)
    {
        mainWindow = new VNWindBase(nullptr, false);
        VNWindBase::s_mainwindow = mainWindow;
        mainWindow->resize(1200, 800);
        if (withHome) {
            home = new QWidget;
            mainWindow->addTab(home, QStringLiteral(":/home"), QStringLiteral(":/home_on"),
                               LoadStringFromID(VNTab::kHomeTextId));
        }
        return mainWindow;
    }

    void TearDown() override
    {
        if (mainWindow != nullptr) {
            const QList<VNWindBase*> windows = mainWindow->subWindows();
            for (VNWindBase* window : windows) {
                delete window;
            }
            delete mainWindow;
            mainWindow = nullptr;
        }
        VNWindBase::s_mainwindow = nullptr;
        runDeferredDeletes();
        VNWindBase::m_pPages.clear();
        for (VNWindBase::WndIndexName& entry : VNWindBase::s_preWnds) {
            entry.inUse = false;
        }
        VNWindBase::setLockWindowFactory({});
        VNWindBase::setDragRunner({});
        VNWindBase::setDialogRunner({});
        VNWindBase::setCursorPosFn({});
        VNWindBase::setPointAreaFn({});
        VNWindBase::setWindowAreaFn({});
        VNWindBase::setAlarmDockFn({});
        TitleBar::setUserCount({});
        TitleBar::setSwitchUserFactory({});
        TitleBar::setAboutFactory({});
        TitleBar::setWaitGuardMs(0);
        Model_MsgHelper::setScreenArea({});
        hideToast();
        Model_ServiceLocator::vn_nLoginType = 0;
    }

    VNWindBase* mainWindow = nullptr;
    QWidget* home = nullptr;
};

} // namespace wintest
