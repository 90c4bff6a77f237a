#pragma once

#include <QDate>
#include <QDateTime>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>

#include "VNAttendanceObj.h"

class AttendanceSelection;
class DeviceIteminfo;
class FaceOption;
class QKeyEvent;
class QModelIndex;
class QTimer;
class Ui_VNAttendance;
class VNAttendanceDelegate;
class VNAttendanceDetailObj;
class VNAttendanceTableDelegate;
class VNAttendanceTableModel;
class VNAttendanceTimeLine;
class WaitingDialog;
class Widget_Playback_Fisheye;
class vnTreeModel;
class vnTreeModelProxy;

// The attendance page: the operator ticks channels of one face device, picks persons of its
// face library as tiles, sets the period and duty times and searches; the devices' matched
// snaps fill the persons-by-days table. GUI thread only.
class VNAttendance : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kWaitMs = 60000;
    static constexpr int kUnblockMs = 300;
    static constexpr int kTilesPerPage = 6;

    explicit VNAttendance(QWidget* parent = nullptr);
    ~VNAttendance() override;

    void playVideo(VNAttendanceDetailObj* record);
    void pageBtnShow(bool shown);
    // Hides every column after the seven fixed ones and the first `days` day columns.
    void SetWidth(int days);
    void showPicReq(QList<QJsonObject> records);

    // The limit of a device wait; tests shorten it. The default applies to pages built later.
    void setWaitGuardMs(int ms) { m_nWaitGuardMs = ms; }
    static void setDefaultWaitGuardMs(int ms);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void openTimeConfig();
    void stopWaitForDialg();
    void OnSearchOk();
    void OnSearchFail();
    void openDetail(int row);
    void OnBtnSearchReq();
    void OnFullScreenRsp();
    void OnBtnExportClick();
    void OnBtnRefreshClick();
    void OnTableClicked(const QModelIndex& index);
    void OnReadyPlay(VNAttendanceObj::HumanType human);
    void startWaitForDialg(QWidget* pParent);
    void startWaitForDialg();
    void OnAttendanceSearchReq(QList<QJsonObject> faceObjList);
    void OntempTimerOut();

private:
    void init();
    void CreateConnect();
    void onDeviceChosen(DeviceIteminfo* device);
    void showColumnsUpTo(int lastShown);
    VNAttendanceTimeLine* timeLine() const;

    Ui_VNAttendance* ui = nullptr;
    vnTreeModel* m_pGroupModel = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    VNAttendanceDelegate* m_pTreeDelegate = nullptr;
    VNAttendanceTableModel* m_pTableModel = nullptr;
    VNAttendanceTableDelegate* m_pTableDelegate = nullptr;
    AttendanceSelection* m_pSelection = nullptr;
    FaceOption* m_pFaceOption = nullptr;

    DeviceIteminfo* m_pCurDev = nullptr;
    DeviceIteminfo* m_pPendingDev = nullptr;
    QList<QJsonObject> m_lsSearchPersons;

    QTime m_onDuty;
    QTime m_offDuty;
    qint64 m_nCurPicId = -1;
    QDateTime m_playBegin;
    QDateTime m_playEnd;

    QPointer<WaitingDialog> m_pWaitDlg;
    // The full-screen window while its record search is unanswered; it has no parent.
    QPointer<Widget_Playback_Fisheye> m_pPendingFullScreen;
    QTimer* m_pWaitTimer = nullptr;
    QTimer* m_pUnblockTimer = nullptr;
    int m_nWaitGuardMs = kWaitMs;
    static int s_defaultWaitGuardMs;
};
