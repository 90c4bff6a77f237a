#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include "Widget_DialogBase.h"

class ApplyToDevice;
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
    void OnSearchFail();
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OngetExtraFinish();
    void OnBtnSaveClick();
    void stopWaitForDialg();
    void headerCheckBoxRsp();
    void OnBtnChangeHeadClick();
    void tableItemChangedRsp(int state);

private:
    void init();
    void CreateConnect();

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

    static int s_defaultWaitGuardMs;
};
