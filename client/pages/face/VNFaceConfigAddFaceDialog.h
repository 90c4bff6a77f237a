#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class FaceOperateObj;
class QCheckBox;
class QTimer;
class VNApplyToDeviceDelegate;
class VNApplyToDeviceModel;
class WaitingDialog;

namespace Ui {
class VNFaceConfigAddFaceDialog;
}

// The content of the face database's add and edit dialog: the profile form, the head
// picture, the strip of extra pictures of an edited face, and the check list of devices the
// face is saved to. The face database page builds it for its current device, sets m_nMode
// (0 add, 1 edit, after initDataByObj) and runs it in a Dialog_Base; it never reports a
// result and stays open after a save until the operator closes its frame.
//
// A save sends one request per checked device through that device's own face request
// object: a new face is added ("AI_addFaces", after "AI_addGroup" where the device lacks the
// chosen group), an edited face is modified by its "Id" ("AI_modifyFaces"). The engines'
// signals name no device, so the dialog connects each target's engine separately with the
// device bound and settles a row only from its own device's answers; the wait ends when
// every target has answered, failed or timed out. GUI thread only.
class VNFaceConfigAddFaceDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitGuardMs = 60000;

    VNFaceConfigAddFaceDialog(QWidget* parent, DeviceIteminfo* device);
    ~VNFaceConfigAddFaceDialog() override;

    // Fills the form from a face record of the own device and asks the device for the
    // face's extra pictures. The page calls it before it sets m_nMode to 1.
    void initDataByObj(QJsonObject face);

    // 0 add, 1 edit; -1 until the page sets it.
    int m_nMode = -1;

    // The wait guard of a save (60000 ms unless set). Dialogs built after the call use it
    // too, so that a test can set it before the page builds the dialog.
    static void setDefaultWaitGuardMs(int ms);
    static int defaultWaitGuardMs();
    void setWaitGuardMs(int ms) { m_nWaitGuardMs = ms; }
    int waitGuardMs() const { return m_nWaitGuardMs; }
    // Whether the waiting dialog of a save is open.
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }

signals:
    void headerViewStateChange(int state);

private slots:
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OngetExtraFinish();
    void OnBtnSaveClick();
    void stopWaitForDialg();
    void headerCheckBoxRsp();
    void OnBtnChangeHeadClick();
    void tableItemChangedRsp(int state);

private:
    // Where one target device of the last save stands.
    enum class Step { Group, Face, Settled };
    struct Target {
        QPointer<DeviceIteminfo> device;
        Step step = Step::Settled;
    };

    void init();
    void initDeviceTable();
    void CreateConnect();

    void selPicByLocal(QList<QJsonObject>& out);
    bool selPicByDevCapture(QList<QJsonObject>& out);
    static QString GetGroupName(DeviceIteminfo* device, qint64 id);

    void getSelDeviceInfoByTable(QList<DeviceIteminfo*>& out) const;
    qint64 IsHaveGroup(const QMap<qint64, QJsonObject>& groups) const;
    void AddGroupReq(DeviceIteminfo* device);
    void AddFaceInfoReq(DeviceIteminfo* device, qint64 grpId);
    void startWaitForDialg(QWidget* parent);

    // The face object of the form, sent with the group id found on the target device.
    QJsonObject faceOfForm(qint64 grpId) const;
    // Connects the answers of the device and its engine once, each bound to the device.
    void connectDevice(DeviceIteminfo* device);
    // The answers of one device: its group creation, its add or modify, its failure report.
    void OnAddGroupFinish(quint64 devId, int ret);
    void OnFaceConfigFaceReq(quint64 devId, const QJsonObject& rootObj);
    void OnAddFaceFinish(quint64 devId, int ret);
    void OnModifyFaceFinish(quint64 devId, int ret);
    void OnSearchFail(quint64 devId);
    // Writes the outcome into the device's row and ends the wait once no target is pending.
    void settle(quint64 devId, bool ok);
    void endWaitWhenSettled();
    bool isEditing() const { return m_nMode != 0; }

    Ui::VNFaceConfigAddFaceDialog* ui = nullptr;
    DeviceIteminfo* m_pDevice = nullptr;
    QJsonObject m_faceObj;
    QJsonObject m_addFaceObj;
    QList<QJsonObject> m_extraFaces;
    VNApplyToDeviceModel* m_pModel = nullptr;
    VNApplyToDeviceDelegate* m_pDelegate = nullptr;
    QCheckBox* m_pHeaderChk = nullptr;
    QTimer* m_pTimer = nullptr;
    QPointer<WaitingDialog> m_pWaitDlg;
    int m_nWaitGuardMs = kWaitGuardMs;
    // The targets of the last save by device id.
    QMap<quint64, Target> m_targets;
    // The connections made per device id, and the engine they were made to.
    QMap<quint64, QList<QMetaObject::Connection>> m_connections;
    QMap<quint64, QPointer<FaceOperateObj>> m_connectedEngines;

    static int s_defaultWaitGuardMs;
};
