#pragma once

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class AlarmGrpWidget;
class DeviceIteminfo;
class FaceOperateObj;
class QKeyEvent;
class QListWidgetItem;
class QResizeEvent;
class RepeatVisitorChain;
class Ui_VNRepeatVisitors;
class VNRepeatVisitorsDelegate;
class VNRepeatVisitorsObj;
class VNRepeatVisitorsTableDelegate;
class VNRepeatVisitorsTableModel;
class vnTreeModel;
class vnTreeModelProxy;

// The repeat-visitor page: the operator ticks channels of one face device, sets the period,
// minimum interval, similarity and face groups and searches; the device groups the snapped
// faces into visitors (RepeatVisitorChain, owned here), which the grid shows with their
// appearances, filtered by an occurrence threshold, sorted and paged by 30. A click lists a
// visitor's visits with a play button each, a double click shows all its pictures, checked
// visitors export as pictures, and the information button opens the visitor's detail dialog.
// GUI thread only.
class VNRepeatVisitors : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;

    explicit VNRepeatVisitors(QWidget* parent = nullptr);
    ~VNRepeatVisitors() override;

    // The search's step guard (tests shorten it).
    void setStepGuardMs(int ms);
    // The visitors of the last search, in the order completed.
    QList<VNRepeatVisitorsObj*> visitors() const;
    // The visitors that pass the threshold, in the sort order.
    QList<VNRepeatVisitorsObj*> shownVisitors() const { return m_lsShown; }

    // Enables the criteria and result controls and, with `paging`, the paging controls.
    void SetPageBtn(bool enable, bool paging);

public slots:
    void OnSearchClick();
    void getPicByPage();
    void OnPageBtnClick();
    void delDevByIDSlot(quint64 id);
    void setSelAllChkBoxStatus(int);
    void OnComboBoxChanged(int rule);
    void OnOccurrencesChanged(QString);
    void OnBtnGroupClick();
    void getGroupId(QList<QListWidgetItem*> items);
    void updateAlarmGrpInfo(quint64 id);

    void OnPicClickRsp(qint64 id);
    void GetInfoByTableClick();
    void OnGetPersonSnapedFace();
    void OnPicDoubleClickReq(qint64 id);
    void GetSnapedFaceInfo(QJsonArray uuids);
    void OnGetFaceDoubleClicked();
    void OnExitClick();
    void OnDetailPicClickRsp(qint64 id);
    void OnPlayVideo(int row);
    void OnFullScreenRsp();
    void OnBackupClick();
    void OnReadyBackup();
    void OnDownLoadReq();
    void OnOpenInfoPageReq(qint64 id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void init();
    void CreateConnect();
    void onDeviceChosen(DeviceIteminfo* device);
    void onChainEnded(int toastId);
    void onChainProgress();
    // Device bookkeeping of the group chooser: a device of another name forgets the items.
    void noteDeviceName(DeviceIteminfo* device);
    void rebuildGroupChooser(DeviceIteminfo* device);
    void connectAnswers(DeviceIteminfo* device);
    FaceOperateObj* searchEngine() const;
    DeviceIteminfo* searchDevice() const;
    // Plays one visit: its channel (the number the device gave) from start to end.
    void playVisit(qint64 picId, int chn, const QDateTime& start, const QDateTime& end);
    void clearDetailRecords();
    void showExport(const QList<QJsonObject>& records);
    int pageCountShown() const;
    int pageNumber() const;

    Ui_VNRepeatVisitors* ui = nullptr;
    vnTreeModel* m_pGroupModel = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    VNRepeatVisitorsDelegate* m_pTreeDelegate = nullptr;
    VNRepeatVisitorsTableModel* m_pTableModel = nullptr;
    VNRepeatVisitorsTableDelegate* m_pTableDelegate = nullptr;
    AlarmGrpWidget* m_pGroupChooser = nullptr;
    RepeatVisitorChain* m_pChain = nullptr;

    QPointer<DeviceIteminfo> m_pChosenDev;
    // The device whose answers the page listens to (the last search's).
    QPointer<DeviceIteminfo> m_pAnswerDev;

    int m_nSortRule = 0;
    int m_nThreshold = 1;
    QList<VNRepeatVisitorsObj*> m_lsShown;
    bool m_bDetail = false;
    int m_nSavedPageCount = 1;
    int m_nSavedPage = 1;
    QString m_strLastDevName;
    bool m_bDevChanged = false;
    QList<QListWidgetItem*> m_lsGroupItems;
    QList<qint64> m_lsGroupIds;

    QJsonArray m_visitIds;
    int m_nVisitCursor = 0;
    QList<QJsonObject> m_visitFaces;
    QJsonArray m_detailIds;
    int m_nDetailCount = 0;
    std::vector<std::unique_ptr<VNRepeatVisitorsObj>> m_detailOwned;
    QList<VNRepeatVisitorsObj*> m_detailRecords;
    qint64 m_nLastPlayedId = -1;
    int m_nLastPlayedChn = -1;
    QDateTime m_lastPlayedStart;
};
