#pragma once

#include <QJsonObject>
#include <QList>
#include <QPointer>

#include "VNRepeatVisitorsObj.h"
#include "Widget_DialogBase.h"

class DeviceIteminfo;
class QTimer;
class Ui_VNRepeatVisitorsDetailInfomation;
class WaitingDialog;

// The detail dialog of one repeat visitor: its first snapped face (channel, times, score,
// pictures) and, for a known person, the person's profile and extra pictures. The edit page
// changes the person on the device ("AI_modifyFaces"); for a stranger it adds the snapped
// face to a chosen face group as a new person ("AI_addFaces"), which closes the dialog
// accepted. It works on a copy of the visitor record and writes the page's record only when
// the device accepted a change. Lives as long as its modal frame; GUI thread only.
class VNRepeatVisitorsDetailInfomation : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 60000;

    explicit VNRepeatVisitorsDetailInfomation(QWidget* parent = nullptr);
    ~VNRepeatVisitorsDetailInfomation() override;

    // Shows the visitor of `device`; nothing happens without either.
    void updateInfo(VNRepeatVisitorsObj* visitor, DeviceIteminfo* device, bool matched);
    void setSnapedFaceInfo(QJsonObject snap);
    void setMatchedFaceInfo(QJsonObject face);
    void getExtraFaces(const VNRepeatVisitorsObj& visitor);
    // Let the operator pick one head picture; each appends {"Image1": Base64} to `out`.
    void selPicByLocal(QList<QJsonObject>& out);
    bool selPicByDevCapture(QList<QJsonObject>& out);
    void OnAddFaceReq();
    void startWaitForDialg(QWidget* parent);

    // The busy box's guard (tests shorten it).
    void setWaitGuardMs(int ms) { m_nWaitMs = ms; }
    static void setDefaultWaitGuardMs(int ms);
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }

    // A known person: set by the page before updateInfo.
    bool m_bMatched = false;

private slots:
    void stopWaitForDialg();
    void OngetExtraFinish();
    void OnModifyFaceFinish(int res);
    void OnAddFaceFinish(int ret);
    void OnBtnSaveClick();
    void OnDetailPageClick();
    void OnEditPageClick();
    void OnBtnChangeHeadClick();
    void OnAddPinFinish();
    void OnDelPicFinish();
    void OnBtnModifyStrangerClick();

private:
    void send(const char* type, const char* tag, const QJsonObject& face);
    void fillStrips();
    void centreOnScreen();

    Ui_VNRepeatVisitorsDetailInfomation* ui = nullptr;
    qint64 m_grpId = -1;
    int m_nMode = -1;
    QTimer* m_pWaitTimer = nullptr;
    QPointer<WaitingDialog> m_pWaitDlg;
    int m_nWaitMs;
    QJsonObject m_faceObj;
    QJsonObject m_snapObj;
    QList<QJsonObject> m_extraFaces;
    QPointer<DeviceIteminfo> m_pDev;
    // The page's record, written only on the device's acceptance, and the working copy.
    VNRepeatVisitorsObj* m_pVisitor = nullptr;
    VNRepeatVisitorsObj m_visitor;

    static int s_defaultWaitMs;
};
