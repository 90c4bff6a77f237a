#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>

#include "Widget_DialogBase.h"

class DeviceIteminfo;
class FaceOperateObj;
class QKeyEvent;
class QListWidgetItem;
class QTimer;
class SelChannelWidget;
class Ui_SelAttendancePicDialog;
class WaitingDialog;

// The modal person picker of the attendance page: the operator chooses one of the device's
// face groups on the left, the group's faces come 20 to a page into the result grid, and
// every person ticked there is picked (across pages and groups) and shown in the strip below.
// OK ends the dialog with result 1 when a strip tile is checked; the caller then reads
// pickedRecords(), the library records of the picked persons (each with "bFaceImage").
//
// All traffic goes through the device's own face request engine ("AI_getAddedFacesId" and
// "AI_getAddedFacesById", both tagged "By_Person_VMS"). A request runs a modal waiting
// dialog until the page's tiles are in or the wait guard fires; the id request and the page
// request that follows it share one wait. Building the dialog selects the first group, so
// the constructor returns only when that first wait is over. The caller sets
// FaceOperateObj::s_EngineType to 1 while the picker is open. GUI thread only; the device is
// not owned.
class SelAttendancePicDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;
    static constexpr int kWaitGuardMs = 15000;
    static constexpr int kMaxPageNumber = 666666666;

    SelAttendancePicDialog(DeviceIteminfo* device, QWidget* parent = nullptr);
    ~SelAttendancePicDialog() override;

    // The picked persons' records and ids, in the order they were picked.
    const QList<QJsonObject>& pickedRecords() const { return m_pickedRecords; }
    const QList<qint64>& pickedIds() const { return m_pickedIds; }

    // The wait guard of every request (15000 ms unless set). Dialogs built after the call use
    // it too, so that a test can set it before the constructor's first wait.
    static void setDefaultWaitGuardMs(int ms);
    static int defaultWaitGuardMs();
    void setWaitGuardMs(int ms) { m_nWaitGuardMs = ms; }
    int waitGuardMs() const { return m_nWaitGuardMs; }
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }

signals:
    void OperateReq(QJsonObject request, DeviceIteminfo* dev);

public slots:
    void OnSearchBtnClick();
    void faceIdsToPic();
    void OnAddGroupPicFinish();
    void updatePageCountRsp(int total);
    void updateGrpFacePicForPageRsp();
    void OnPageBtnClick();
    void OnNameEditTextChange(QString text);
    void selPicObjSlot(int state, QJsonObject record);
    void setSelAllChkBoxStatus(int state);
    void startWaitForDialg(QWidget* pParent = nullptr);
    void stopWaitForDialg();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Init();
    void CreateConnect();
    void InitGrpList();
    void OnSearchGrpFaces(qint64 groupId);
    // Asks for the faces of the page in the page box; waits unless a wait is on already.
    void getPicReq();
    // The page count shown in the page label.
    int pageCount() const;
    // Writes the page box without its own signals firing.
    void setPageBox(int page);
    // Starts the wait unless the grid was filled since `fillsBefore` (an answer that came at
    // once) or a wait is on.
    void waitForAnswer(int fillsBefore);
    void onGridFilled();
    FaceOperateObj* engine() const;

    Ui_SelAttendancePicDialog* m_pUi = nullptr;
    QList<qint64> m_pickedIds;
    QList<QJsonObject> m_pickedRecords;
    int m_nIdCount = 0;
    int m_nChkCount = 0;
    QTimer* m_pWaitTimer = nullptr;
    QJsonArray m_faceIds;
    QPointer<DeviceIteminfo> m_pDevice;
    QPointer<WaitingDialog> m_pWaitDlg;
    QList<QJsonObject> m_pageRecords;
    QMap<QListWidgetItem*, qint64> m_grpMap;
    // The channel list of the snapped-face page, which the picker never shows.
    SelChannelWidget* m_pSelChannel = nullptr;
    // The engine the picker is connected to.
    QPointer<FaceOperateObj> m_pEngine;
    // Pages the grid has shown; tells whether an answer came before the wait began.
    int m_nFills = 0;
    int m_nWaitGuardMs = kWaitGuardMs;

    static int s_defaultWaitGuardMs;
};
