#include "vnLocalRecordSchedule.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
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

    // The editions' dark and grey page colours are the live page's.
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    QColor background(245, 247, 248);
    if (config != nullptr && config->m_bLiveDarkTheme) {
        background = QColor(119, 119, 119);
    } else if (config != nullptr && config->m_bLiveGreyTheme) {
        background = QColor(185, 185, 185);
    }
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, background);
    setPalette(pal);

    m_pRecManger = new vnLocalRecManger(this);
    tabWidget->addTab(m_pRecManger, LoadStringFromID(kTextStorageTab));
    m_pScheduleWidget = new localrecordscheduleWidget(this);
    tabWidget->addTab(m_pScheduleWidget, LoadStringFromID(kTextScheduleTab));
    tabWidget->tabBar()->setObjectName(QStringLiteral("tabbar"));
    tabWidget->setCurrentIndex(0);
}

vnLocalRecordSchedule::~vnLocalRecordSchedule() = default;
