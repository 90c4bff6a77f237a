#pragma once

#include <QJsonObject>
#include <QList>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class FaceDbDeviceWait;
class QCheckBox;
class QTimer;
class VNApplyToDeviceDelegate;
class VNApplyToDeviceModel;

namespace Ui {
class VNFaceConfigDeviceDialog;
}

// The content of the face database's delete dialog: the check list of face-capable devices
// and an OK button that deletes the given faces (named by their "MD5") on every checked
// device, with the outcome written into each device's row. The face database page builds it
// for its current device, assigns m_lsFaceInfo and runs it in a Dialog_Base; it never
// reports a result, the operator closes its frame.
//
// Each target's answer settles only that target's row (FaceDbDeviceWait); the wait ends when
// every target has answered, failed or timed out. GUI thread only.
class VNFaceConfigDeviceDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitGuardMs = 60000;

    VNFaceConfigDeviceDialog(QWidget* parent, DeviceIteminfo* device);
    ~VNFaceConfigDeviceDialog() override;

    // The faces to delete, face records as the device sent them (each with its "MD5");
    // assigned by the page before the dialog is shown.
    QList<QJsonObject> m_lsFaceInfo;

    // The wait guard of a delete (60000 ms unless set). Dialogs built after the call use it
    // too, so that a test can set it before the page builds the dialog.
    static void setDefaultWaitGuardMs(int ms);
    static int defaultWaitGuardMs();
    void setWaitGuardMs(int ms);
    int waitGuardMs() const;
    // Whether the waiting dialog of a delete is open.
    bool isWaiting() const;

signals:
    // The header box's new state (0 none, 2 all) for the device list.
    void headerViewStateChange(int state);

private slots:
    void OnBtnOkClick();
    void stopWaitForDialg();
    void tableItemChangedRsp(int state);
    void headerCheckBoxRsp();

private:
    void init();
    void CreateConnect();

    // The devices of the checked usable rows that are logged in, ascending by id.
    void getSelDeviceInfoByTable(QList<DeviceIteminfo*>& out) const;
    void startWaitForDialg(QWidget* parent);

    // The request naming every face of m_lsFaceInfo by its "MD5".
    QJsonObject deleteRequest() const;
    // Connects the device's engine and its failure report once, each bound to the device.
    void connectDevice(DeviceIteminfo* device);
    // The answers of one device.
    void OnFaceConfigFaceReq(quint64 devId, const QJsonObject& rootObj);
    void OnDeleteFaceFinish(quint64 devId, int ret);
    void OnSearchFail(quint64 devId);

    Ui::VNFaceConfigDeviceDialog* ui = nullptr;
    DeviceIteminfo* m_pDevice = nullptr;
    VNApplyToDeviceModel* m_pModel = nullptr;
    VNApplyToDeviceDelegate* m_pDelegate = nullptr;
    QCheckBox* m_pHeaderChk = nullptr;
    QTimer* m_pTimer = nullptr;
    // The targets of the last delete still owed an answer, and the wait for them. A target
    // whose answer comes after the guard ran out still settles its row.
    FaceDbDeviceWait* m_pWait = nullptr;

    static int s_defaultWaitGuardMs;
};
