#pragma once

#include <QFrame>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <memory>

#include "DeviceIteminfo.h"

class FaceComparison;
class FaceOperateObj;
class QEvent;
class QKeyEvent;
class QTimer;
class Ui_VNFaceID;
class VNFaceDevBtn;
class WaitingDialog;
class Widget_Playback_Fisheye;
class vnChannelData;
class vnTreeModel;
class vnTreeModelProxy;

// The face search page: searches the snapped faces (face mode) or the snapped humans and
// vehicles (human and vehicle mode) that face-capable devices keep, shows them 30 to a page
// with paging and sorting by time, fills a detail pane for a clicked result and plays its
// recording beside it. Every device with a channel ticked in the page's tree gets a tab; the
// page follows the selected tab's device and listens to that device's face request object
// only. The page never talks to a device itself: each request goes to a device's own face
// request object. While a request is out a modal waiting dialog runs; the answers end it from
// inside its loop, or the wait guard does. The comparison with chosen face pictures lives
// beside the page (FaceComparison); its operations here forward to it. GUI thread only.
class VNFaceID : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    static constexpr int kWaitGuardMs = 60000;
    static constexpr int kMaxPageNumber = 666666666;
    static constexpr int kDefaultSimilarity = 70;
    static constexpr int kFullScreenWidth = 1027;
    static constexpr int kFullScreenHeight = 768;

    // The number of the next compare picture: one counter for the whole run, shared by all
    // face pages, never reset.
    static int s_nUIid;

    // The device may be null; it becomes the current device.
    explicit VNFaceID(DeviceIteminfo* device = nullptr, QWidget* parent = nullptr);
    ~VNFaceID() override;

    // Face mode (true) or human and vehicle mode; the main window calls it once after
    // construction and it connects the page to the tree's ticks of that mode.
    void setFaceSearch(bool face);
    bool isFaceSearch() const { return m_bFaceSearch; }
    // The search and paging controls.
    void setBtnEnable(bool enable);

    // Orders a page in place by "StartTime": ascending for order 0, descending for 1; other
    // orders leave it. An exchange sort: records with equal times keep no fixed order.
    static void FacePicSortByTime(QList<QJsonObject>& list, int order);

    // For tests: the wait guard's interval (60000 ms unless set) and whether a waiting
    // dialog runs; the page's state as the operator sees it.
    void setWaitGuardMs(int ms);
    int waitGuardMs() const { return m_nWaitGuardMs; }
    bool isWaiting() const { return !m_pWaitDlg.isNull(); }
    DeviceIteminfo* currentDevice() const { return m_pCurDev; }
    int pageCount() const { return m_nPageCount; }
    int currentPage() const { return m_nCurPage; }
    qint64 shownPictureId() const { return m_nShowPicId; }
    // The device tabs in the order they stand in the tab row.
    QList<VNFaceDevBtn*> tabs() const;
    // The compare pictures the current device acknowledged, as the strip shows them.
    QList<QJsonObject> compareList() const { return m_compareList; }

    // Comparison. The local pick and the device face picker append the records of the
    // chosen pictures (the picker's result is always true); the upload hands the records to
    // each device's face request object, and waits for the answer when `wait`.
    void selPicByLocal(QList<QJsonObject>& records);
    bool selPicByDevCapture(QList<QJsonObject>& records, DeviceIteminfo* device);
    void OnFillComparePicJson(QList<QJsonObject> records, QList<DeviceIteminfo*> devices, bool wait, QString msgId);
    // Takes the removed strip pictures out of the compare list.
    void DelFaceByMD5(QList<QJsonObject> removed);

signals:
    // Asks the face-recognition window to return to its device list; the page never raises it.
    void goBackMainWidget();
    // Raised with a closed tab's button; the page deletes the button when control returns to
    // the event loop.
    void removeDevBtn(QWidget* button);

public slots:
    void updatePageCountRsp(int total);
    void updatePicForPageRsp();
    void updateHVPicForPageRsp();
    void OnPageBtnClick();
    void OnSortComboBoxChanged(int index);
    void OnFullScreenRsp();
    void startWaitForDialg(QWidget* parent = nullptr);
    void stopWaitForDialg();

    void OnSearchBtnClick();
    void OnSearchReq();
    void OnHVSearchBtnClick();
    void picClickRsp(qlonglong id);

    void QuickCompareRsp(qlonglong id);
    void OnAddBtnClick();
    void OnDelBtnClick();
    void OnMCompareBtnClick();
    void setSelAllChkBoxStatus(int state);
    void OnAddComparePicFinish(int failed);
    void OnAddComparePicFinishEx();
    void OnCompareReq(QList<QJsonObject> pictures, bool unused);

    // The device tabs.
    void createFaceDevBtnRsp(bool bFaceID);
    void createDevBtn(QList<DeviceIteminfo*> devices);
    void onSwitchDevBtn(VNFaceDevBtn* button);
    void closeTabRespond(VNFaceDevBtn* button, bool bupdataTree = true);
    void delDevByIDSlot(qulonglong id);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FaceComparison;

    struct TabRecord {
        QPointer<DeviceIteminfo> device;
        int savedPage = 0;
    };
    // A request held for a device whose face session is not open yet, with the compare
    // records it uploads.
    struct PendingRequest {
        QPointer<DeviceIteminfo> device;
        QJsonObject request;
        QList<QJsonObject> uploads;
    };

    void Init();
    void CreateConnect();
    FaceOperateObj* engineOf(DeviceIteminfo* device) const;
    FaceOperateObj* currentEngine() const;
    // The six connections of the current device's face request object.
    void connectEngine(FaceOperateObj* engine);
    void disconnectEngine(FaceOperateObj* engine);
    void setCurrentDevice(DeviceIteminfo* device);
    bool isPlaying() const;
    void resetPlayback();
    void clearDetailPanes();
    void clearResults();
    // Requests the page at `page` of the shown mode from the current device and waits when
    // a request went out.
    void requestPage(int page);
    // Devices of the checked channels, in the order of their first channel.
    static QList<DeviceIteminfo*> devicesOf(const QList<vnChannelData*>& channels);
    QJsonObject searchData(const QList<vnChannelData*>& channels, DeviceIteminfo* device) const;
    // Hands the request to the device's face request object now when its face session is
    // open, else when the session reports that it is. `uploads` are the compare records an
    // upload request carries: they join the object's pending list as the request goes.
    void sendToDevice(const QJsonObject& request, DeviceIteminfo* device, const QList<QJsonObject>& uploads = {});
    static void handOver(FaceOperateObj* engine, const QJsonObject& request, DeviceIteminfo* device,
                         const QList<QJsonObject>& uploads);
    void onFaceLinkStatus(QJsonObject status);
    static bool faceSessionOpen(const DeviceIteminfo* device);
    void onTabClicked();
    void onSearchPicSelected();
    void onComparePicsAdded();
    void onExport();
    void onComparePicStatus(QJsonObject record);
    void onFullScreenAnswer(Widget_Playback_Fisheye* window, bool found);
    void endWait();

    Ui_VNFaceID* m_pUi = nullptr;
    vnTreeModelProxy* m_pTreeProxy = nullptr;
    vnTreeModel* m_pTreeModel = nullptr;
    QPointer<WaitingDialog> m_pWaitDlg;
    QTimer* m_pWaitTimer = nullptr;
    QPointer<DeviceIteminfo> m_pCurDev;
    QMap<VNFaceDevBtn*, TabRecord> m_tabMap;
    QList<QJsonObject> m_compareList;
    qint64 m_nShowPicId = -1;
    int m_nPageCount = 0;
    int m_nCurPage = 0;
    int m_nFullScreenCount = 0;
    bool m_bFaceSearch = true;
    bool m_bRebuilding = false;
    int m_nWaitGuardMs = kWaitGuardMs;
    // The object the page's six connections were made to.
    QPointer<FaceOperateObj> m_pConnectedEngine;
    QHash<quint64, PendingRequest> m_pending;
    std::unique_ptr<FaceComparison> m_pCompare;
};
