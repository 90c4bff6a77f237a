/*
 * Builds the three tab pages and connects them by signals. An add request from the online page
 * makes this widget read the chosen devices and pass them to the table page, while a channel
 * update goes from the table page straight to the group page. All three pages share one wait
 * dialog through the same two slots. Starting it blocks in a nested event loop, so the stop has to
 * arrive from code that runs inside that loop.
 */
#include "VNEquipmentmanagement.h"

#include <QGridLayout>
#include <QTabWidget>

#include "PageBackground.h"
#include "WaitingDialog.h"
#include "Widget_Device_Online.h"
#include "XmlLanguage.h"
#include "widget_device_group.h"
#include "widget_device_table.h"

VNEquipmentmanagement::VNEquipmentmanagement(QWidget* parent) : QWidget(parent)
{
    // Has to come first, since it creates the tab widget that the pages are added to.
    setupUi();
    PageBackground::apply(this);

    m_pDeviceTable = new widget_device_table(this);
    m_pDeviceOnline = new Widget_Device_Online(this);
    m_pDeviceGroup = new widget_device_group(this);
    tabWidget->addTab(m_pDeviceTable, LoadStringFromID(575));
    tabWidget->addTab(m_pDeviceOnline, LoadStringFromID(576));
    tabWidget->addTab(m_pDeviceGroup, LoadStringFromID(577));
    tabWidget->setCurrentIndex(0);

    // Connected once the tabs are in place, so the index change caused by adding the first tab
    // does not reach the slot.
    connect(tabWidget, &QTabWidget::currentChanged, this, &VNEquipmentmanagement::TabWidgetCurIndexChanged);
    connect(m_pDeviceOnline, &Widget_Device_Online::AddOnlineDeviceRequest, this,
            &VNEquipmentmanagement::AddOnlineDeviceRespone);
    connect(m_pDeviceOnline, &Widget_Device_Online::StopWaitForDialgRequest, this,
            &VNEquipmentmanagement::stopWaitForDialg);
    connect(m_pDeviceOnline, &Widget_Device_Online::StartWaitForDialgRequest, this,
            &VNEquipmentmanagement::startWaitForDialg);

    connect(m_pDeviceTable, &widget_device_table::StopWaitForDialgRequest, this,
            &VNEquipmentmanagement::stopWaitForDialg);
    connect(m_pDeviceTable, &widget_device_table::StartWaitForDialgRequest, this,
            &VNEquipmentmanagement::startWaitForDialg);
    connect(m_pDeviceTable, &widget_device_table::UpdataChannelTable, m_pDeviceGroup,
            &widget_device_group::updatachnTable);
    connect(m_pDeviceGroup, &widget_device_group::StopWaitForDialgRequest, this, &VNEquipmentmanagement::stopWaitForDialg);
    connect(m_pDeviceGroup, &widget_device_group::StartWaitForDialgRequest, this,
            &VNEquipmentmanagement::startWaitForDialg);
}

VNEquipmentmanagement::~VNEquipmentmanagement()
{
    // A dialog still open is deleted here, before the base class destroys the child widgets.
    stopWaitForDialg();
}

void VNEquipmentmanagement::setupUi()
{
    setObjectName(QStringLiteral("VNEquipmentmanagement"));
    resize(1129, 515);
    setWindowTitle(QStringLiteral("Form"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    tabWidget = new QTabWidget(this);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tabWidget->setMinimumSize(1000, 380);
    tabWidget->setTabShape(QTabWidget::Rounded);
    grid->addWidget(tabWidget, 0, 0, 1, 1);
}

void VNEquipmentmanagement::TabWidgetCurIndexChanged(int index)
{
    // The page is compared by pointer, so the tab order can change freely. With no current tab the
    // index is -1, the widget is null and the slot returns.
    if (tabWidget->widget(index) != m_pDeviceOnline || !m_pDeviceOnline->m_bFirstShow) {
        return;
    }
    // Cleared before the refresh, so a tab change that happens during it cannot start a second
    // one.
    m_pDeviceOnline->m_bFirstShow = false;
    m_pDeviceOnline->refresh();
}

void VNEquipmentmanagement::AddOnlineDeviceRespone()
{
    m_pDeviceTable->addOnlineDevice(m_pDeviceOnline->getAddDeviceLs(), m_pDeviceOnline->getCenterPos());
    // Comes after the table has taken the devices, so the update runs on the outcome of the
    // addition.
    m_pDeviceOnline->updateDeviceLsStatus();
}

void VNEquipmentmanagement::startWaitForDialg(int x, int y)
{
    if (m_pWaitDialog != nullptr) {
        return;
    }
    m_pWaitDialog = new WaitingDialog(this, WaitingDialog::kModeNoCancel);
    // Half the size is taken off each way: a 200 x 100 dialog for the point (500, 300) goes to
    // (400, 250).
    m_pWaitDialog->move(x - m_pWaitDialog->width() / 2, y - m_pWaitDialog->height() / 2);
    m_pWaitDialog->Start();
    m_pWaitDialog->activateWindow();
    // stopWaitForDialg may delete the dialog while this call is running, so nothing may use it
    // afterwards.
    m_pWaitDialog->exec();
}

void VNEquipmentmanagement::stopWaitForDialg()
{
    if (m_pWaitDialog == nullptr) {
        return;
    }
    WaitingDialog* dialog = m_pWaitDialog;
    // Cleared before the dialog is stopped, so a nested stop finds null and returns instead of
    // deleting it twice.
    m_pWaitDialog = nullptr;
    // Without a parent the dialog is owned by this function alone until the delete below.
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}
