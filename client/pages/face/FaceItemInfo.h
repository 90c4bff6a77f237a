#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include "Widget_DialogBase.h"

#include "DeviceIteminfo.h"
#include "FaceOperateObj.h"

namespace Ui {
class FaceItemInfo;
}

// The detail dialog of one face-alarm record: shows a face or snapped-object alarm, edits the
// library person a face alarm matched, or adds the alarm's face to a face group of the
// device. The mode given at construction and one view set-up decide what shows. It reaches
// the device only through the device's own face request engine: requests leave by
// OperateReq, answers come back as the engine's signals. Since every dialog of a device
// hears that engine, a dialog acts only on the answers to requests it sent itself.
//
// The record is the caller's and must outlive the dialog; the add mode writes the chosen
// "GrpId" into it.
class FaceItemInfo : public Widget_DialogBase
{
    Q_OBJECT
public:
    enum Mode { kModify = 0, kAddTo = 1, kShowFace = 2, kShowObject = 3 };

    FaceItemInfo(int mode, DeviceIteminfo* device, QJsonObject* record, QWidget* parent = nullptr);
    ~FaceItemInfo() override;

    // The view set-ups; the opener calls exactly one before it shows the dialog.
    void InitModifyWidget();
    void InitAddToWidget(qint64 grpId);
    void InitShowInfoWidget(bool matched);

    // The opener's runs, modal in a frame of their own: the edit of the matched person (toast
    // on success), the add of the face to a group chosen first (toast on success), and the
    // details of a face (matched or not) or object alarm.
    // Runs the dialog in `mode` for the device and the record in a frame titled `title`; `arg`
    // is the group id in the add mode and 1 for a matched face when showing. True when the
    // operator's change was accepted by the device. No toast: the callers give their own.
    static bool Run(int mode, DeviceIteminfo* device, QJsonObject* record, qint64 arg, const QString& title);
    static void RunModify(DeviceIteminfo* device, QJsonObject* record);
    static void RunAddTo(DeviceIteminfo* device, QJsonObject* record);
    static void RunShowInfo(DeviceIteminfo* device, QJsonObject* record, int mode, bool matched);

    void GetFaceInfoById(qint64 id);
    void GetExtraFace();
    void selPictrues(QList<QJsonObject>& pictures);
    void selPicFromLocal(QList<QJsonObject>& pictures);
    void selPicFromSnap(QList<QJsonObject>& pictures, DeviceIteminfo* device);
    void OnFillMatchedPic(QList<QJsonObject>& pictures, DeviceIteminfo* device);
    void OnFillAdditionPic(QList<QJsonObject>& pictures);

    // The person object OK sends in the current mode.
    QJsonObject personObject() const;

signals:
    void OperateReq(QJsonObject request, DeviceIteminfo* device);

public slots:
    void OnBtnOKClicked();
    void OnBtnModifyClicked();
    void OnBtnExitClicked();
    void OnBtnAddToClicked();
    void OnBtnRemoveClicked();
    void OnBtnAddImgClicked();
    void OnBtnBrowserClicked();
    void InitdetailsInfo();
    void FillExtraFaceResp();
    void AddExtraResp(QJsonObject data);
    void DelExtraResp(QJsonObject data);

private:
    void Init();
    void CreatConnection();
    void onAddFaceResult(int result);
    void onModFaceResult(int result);
    void send(const char* type, QJsonObject data);
    void updateRemoveButton();

    Ui::FaceItemInfo* ui = nullptr;
    QJsonObject* m_pRecord = nullptr;
    // Both go with the device; a dialog whose device went sends nothing.
    QPointer<DeviceIteminfo> m_pDevice;
    QList<QJsonObject> m_lstExtraFace;
    QPointer<FaceOperateObj> m_pFaceObj;
    int m_nMode = kModify;
    QList<QJsonObject> m_lstMatchedPic;
    QList<QJsonObject> m_lstAddPic;
    QList<QJsonObject> m_lstDelPic;

    // Requests of this dialog whose answer is outstanding.
    bool m_bWaitSave = false;
    bool m_bWaitAddExtra = false;
    // A removal is outstanding: Remove sends nothing until its answer came.
    bool m_bWaitDelete = false;
};
