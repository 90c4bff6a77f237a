#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class FaceDbDeviceWait;
class QCheckBox;
class QTimer;
class VNApplyToDeviceDelegate;
class VNApplyToDeviceModel;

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
// chosen group), an edited face is modified by its "Id" ("AI_modifyFaces"). Each target's
// answers settle only that target's row (FaceDbDeviceWait); the wait ends when every target
// has answered, failed or timed out. GUI thread only.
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
    void setWaitGuardMs(int ms);
    int waitGuardMs() const;
    // Whether the waiting dialog of a save is open.
    bool isWaiting() const;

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
    // What one target device of the last save was last asked for.
    enum class Step { None, Group, Face };
    struct Target {
        QPointer<DeviceIteminfo> device;
        Step step = Step::None;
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
    // What the device still owes an answer to; None when it owes none.
    Step awaited(quint64 devId) const;
    // Writes the outcome into the device's row and ends the wait once no target is pending.
    void settle(quint64 devId, bool ok);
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
    // The targets of the last save by device id, and the wait for those still owing an answer.
    QMap<quint64, Target> m_targets;
    FaceDbDeviceWait* m_pWait = nullptr;

    static int s_defaultWaitGuardMs;
};
