#pragma once

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QTabWidget;
class WaitingDialog;
class Widget_Device_Online;
class widget_device_group;
class widget_device_table;

// The device management page of the main window: a tab widget with the table of configured
// devices, the LAN search (its first showing starts a search, and devices chosen there are
// handed to the table) and the page of groups and their channels. It runs the one busy dialog
// its pages ask for: a second request while one is shown is dropped, and the first stop closes
// it.
class VNEquipmentmanagement : public QWidget
{
    Q_OBJECT
public:
    explicit VNEquipmentmanagement(QWidget* parent = nullptr);
    ~VNEquipmentmanagement() override;

    QTabWidget* tabWidget = nullptr;
    widget_device_table* m_pDeviceTable = nullptr;
    widget_device_group* m_pDeviceGroup = nullptr;
    Widget_Device_Online* m_pDeviceOnline = nullptr;
    QPointer<WaitingDialog> m_pWaitDialog;

private slots:
    void TabWidgetCurIndexChanged(int index);
    void AddOnlineDeviceRespone();
    // Shows the busy dialog centred on the global point; returns when it is closed.
    void startWaitForDialg(int x, int y);
    void stopWaitForDialg();

private:
    void setupUi();
};
