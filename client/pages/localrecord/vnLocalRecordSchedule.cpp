/*
 * Builds a window with two tabs, storage and schedule, each page being a self-contained widget
 * that does its own work.
 */
#include "vnLocalRecordSchedule.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "PageBackground.h"
#include "XmlLanguage.h"
#include "localrecordscheduleWidget.h"
#include "vnLocalRecManger.h"

vnLocalRecordSchedule::vnLocalRecordSchedule(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(1045, 697);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    tabWidget = new QTabWidget(this);
    layout->addWidget(tabWidget);

    PageBackground::apply(this);

    m_pRecManger = new vnLocalRecManger(this);
    // The tab widget takes the page over as its child, so no explicit delete is needed in the
    // destructor.
    tabWidget->addTab(m_pRecManger, LoadStringFromID(kTextStorageTab));
    m_pScheduleWidget = new localrecordscheduleWidget(this);
    tabWidget->addTab(m_pScheduleWidget, LoadStringFromID(kTextScheduleTab));
    tabWidget->tabBar()->setObjectName(QStringLiteral("tabbar"));
    // Index 0 is the storage page because it was added first; changing the order of the addTab
    // calls changes which page opens.
    tabWidget->setCurrentIndex(0);
}

vnLocalRecordSchedule::~vnLocalRecordSchedule() = default;
