#pragma once

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <vector>

#include "DevinceInfo.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class VNEquipment;
class VNEquipmentHeadView;
class VNOnlineDevicesDelegate;
class VNOnlineDevicesModel;
class VNXPComboBox;
class VnTableView;

// The LAN search tab of the device management window: searches the local network with the
// maker's protocol or ONVIF (optionally an address range), lists what it finds, adds found
// devices to the configured list and changes a found device's network settings through the
// running search. Found devices arrive as events 1001 from the search's thread; the end of
// a search is an empty one. The busy dialog the page asks for closes at the end, or by the
// watchdog once no result came for 10 s.
class Widget_Device_Online : public QWidget
{
    Q_OBJECT
public:
    // Milliseconds of a monotonic clock; tests replace it.
    using Clock = std::function<qint64()>;
    static constexpr qint64 kWatchdogSilenceMs = 10000;
    static constexpr int kWatchdogTickMs = 500;

    explicit Widget_Device_Online(QWidget* parent = nullptr);
    ~Widget_Device_Online() override;

    void setClock(Clock clock);

    QList<VNEquipment*> getAddDeviceLs() const { return m_addList; }
    void updateDeviceLsStatus();
    QPoint getCenterPos() const;

    // One 1001 text as a record (null for the end of a search: an empty object or text
    // that is no object); protocolType is the type box's value when it arrived. An answer
    // announcing a channel count outside 0-255 gives null too, with *refused set.
    static DevinceInfo* readDevInfo(const QByteArray& text, quint16 protocolType, bool* refused = nullptr);
    // Keeps the record in the list unless it repeats one there (address and port, address
    // and MAC, or P2P ID); names an unnamed device. False: the caller deletes the record.
    static bool createDevInfoList(std::vector<DevinceInfo*>& list, DevinceInfo* record);

    bool m_bFirstShow = true;
    static unsigned s_nNullDeviceID;

signals:
    void StartWaitForDialgRequest(int x, int y);
    void StopWaitForDialgRequest();
    void AddOnlineDeviceRequest();

public slots:
    void refresh();
    void OnBtnAddDeviceClicked();
    void OnBtnFilterSearchClicked();
    void GetP2PIDInfoRespone(int row);
    void AddDeviceRespone(int row);
    void EidtedDevInfoRespone(int row);
    void ModifyOnlineDevRespone(DEV_INFO_S* record);
    void sortByColumnRes(int column);

protected:
    void customEvent(QEvent* event) override;

private:
    void setupUi();
    void InitWindos();
    void clearDevInfoList();
    void SearchOnlineDev();
    void filterRefresh(const QString& start, const QString& stop);
    void startSearch(unsigned vendor, const QJsonObject& request);
    void stopSearch();
    void stopWaitForDialg();
    void watchdog();
    // The change as the device gets it; with the password replaced by a mask for a log line.
    static QByteArray changeJson(const DevinceInfo& record, bool masked);

    std::vector<DevinceInfo*> m_devInfoList;  // owned, in arrival order
    QList<VNEquipment*> m_addList;            // rows of the model, not owned
    void* m_searchHandle = nullptr;
    QByteArray m_searchJson;  // the running search's request, which the search reads at its start
    QTimer* m_searchTimer = nullptr;
    Clock m_clock;
    qint64 m_lastResultTime = -1;
    int m_refusedAnswers = 0;  // answers of the running search left out for their channel counts
    VNOnlineDevicesModel* m_model = nullptr;
    VNOnlineDevicesDelegate* m_delegate = nullptr;
    VNEquipmentHeadView* m_header = nullptr;

    QGridLayout* gridLayout = nullptr;
    QLabel* m_pLabProtocol = nullptr;
    VNXPComboBox* m_pComDevType = nullptr;
    QPushButton* m_pBtnRefresh = nullptr;
    QPushButton* m_pBtnFlilterSearch = nullptr;
    QLabel* m_pTotalLab = nullptr;
    QLabel* m_pTotalNumLab = nullptr;
    QLabel* m_pSelectLab = nullptr;
    QLabel* m_pSelectNumLab = nullptr;
    VnTableView* OnlineTableView = nullptr;
    QPushButton* m_pBtnAddDevice = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
};
