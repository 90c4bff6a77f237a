#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

#include "VNPageHooks.h"
#include "ViewChInfo.h"

class DeviceIteminfo;
class QDevDataEvent;
class PreviewVideoFrame;
class QListWidgetItem;
class QTimer;
class TourClock;
class VNCruisePlans;
class VNVideoScreen;
class VNVideoScreenLayoutMenu;
class PreviewVideo;
class VNView;
class PreviewChannelAbilities;
class vnChannelData;
class vnItemData;
class vnTreeItem;
class vnTreeModelProxy;
class previewtreelist;

namespace Ui {
class VNPreview;
}

// The live view page (page key "Mainview"): a collapsible left panel with the channel tree
// (account login) or the login device's channel list (device login), the saved views and the
// PTZ panel; on the right the stream-type bar, the video grid, the control bar and the volume
// bar; a narrow toggle of the face-alarm strip. GUI thread only.
class VNPreview : public QFrame, public VNPageHooks
{
    Q_OBJECT
public:
    explicit VNPreview(QWidget* parent = nullptr);
    ~VNPreview() override;

    // Stream type given to channels newly opened in a grid: 0 main, 1 sub, 2 mobile.
    static int s_streamType;
    // Per tour plan id: whether any live page tours that plan now.
    static QMap<qint64, bool> m_allCruiseStrategy;
    // Makes the clock of each page built afterwards (tests); null gives the QTimer one.
    static void setTourClockFactory(std::function<TourClock*(QObject* parent)> factory);
    // A device-wide talk (not a channel talk) is open.
    static bool s_bOpenDevTalk;

    // Window status and page changes, asked by the main window.
    void openOrCloseSoundForPageChange(bool leave) override;
    void openOrClosePreviewForPageChange(bool leave) override;
    void stopAllForClose() override { doStopAllClicked(); }
    int getFaceWidgetXPos() override;
    void getLastStatus(MainViewStatus& status) override;
    void restoreLastStatus(MainViewStatus& status) override;

    int m_nLayoutIndex = 1;
    int m_nCruiseIndex = 0;
    bool m_bCruising = false;
    bool m_bDevChOpened = false;
    bool m_bLightQuery = false;
    QVector<int> m_layoutChCounts;
    VNVideoScreen* m_pVideoScreen = nullptr;
    // The controls that follow the selected cell's channel abilities.
    PreviewChannelAbilities* m_abilities = nullptr;
    // The layout button's popup, built on the first call (the first click of the button).
    VNVideoScreenLayoutMenu* layoutMenu();
    // The View tab's tree of saved views, built when the tab is first shown or on the first
    // call (saving the grid as a view goes through it): a page whose View tab stays hidden
    // does not pay for a tree view and its model.
    previewtreelist* viewTree();
    VNView* m_pCurView = nullptr;
    vnTreeItem* m_pCurViewItem = nullptr;
    Ui::VNPreview* ui = nullptr;
    VNCruisePlans* m_pCruisePlans = nullptr;
    // The running tour's own copies of its plan's views, in showing order.
    QList<VNView*> m_cruiseViews;
    // The plan the running tour shows; -1 without a tour.
    qint64 m_nCruisePlanID = -1;
    TourClock* m_pCruiseClock = nullptr;
    // The default clock's timer.
    QTimer* m_pCruiseTimer = nullptr;
    QString m_strUsbSwitch;
    QByteArray m_usbRequest; // the text of the last mobile-device switch request

    // The device's light and siren page and the events its answers come as.
    static constexpr int kLightParam = 715;
    static constexpr int kEventParamQueried = 1027;
    static constexpr int kEventParamSet = 1028;
    static constexpr int kTextSirenQuestion = 501;
    static constexpr int kTextSirenTitle = 312;
    static constexpr int kEventTalkStatus = 1013;
    static constexpr int kEventTalkStatusEx = 1014;
    static constexpr int kTextTalkFailed = 169;
    vnTreeModelProxy* m_pGroupProxy = nullptr;
    // The operator asked for the volume bar with the sound button.
    bool m_bVolBarWanted = false;

public slots:
    void OnTreeItemDbClick(QModelIndex index);
    void syncCurrentVideo(QModelIndex index);
    void OnChListItemDbClick(QListWidgetItem* item);
    void OnChListItemClick(QListWidgetItem* item);
    void mainStream(vnChannelData* ch = nullptr);
    void subStream(vnChannelData* ch = nullptr);
    void mobileStream(vnChannelData* ch = nullptr);
    void mainStreamAll();
    void subStreamAll();
    void openAllChannel();
    void closeAllChannel();
    void OnPlayback();
    void doOpenAllClicked();
    void doStopAllClicked();
    void doSoundButtonClicked();
    void setSoundResp(bool bOpen);
    void setVolumeResp(int value);
    void setSoundButtonOff();
    void doCurVideoStatusChanged(PreviewVideoFrame* frame);
    void UpdateStreamBtnStatusRsp(bool bLayoutOne);
    void OnBtnShowOrHide();
    void OnLeftCurWidgetChange();
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnSwitchScaleChange(int index);

    // Shows a saved view: every cell stops, the grid takes the view's layout and its
    // channels open on their saved streams in their windows; channels gone are skipped.
    void OnSwitchScreenViewRsp(VNView* view);
    // The same for a node of the view tree that was double-clicked.
    void openViewDbClick(vnTreeItem* item);
    // Saves the grid's channels and layout as a new view under the view tree's current group.
    void OnAddViewClicked();

    // The tour button: starts a tour of the plan chosen in the tour box, or ends the
    // running one.
    void OnSwitchBtnClick();
    // The running tour's next view (after the last, the first again).
    void OnTimeOut();
    // A plan was added (op 0), renamed (1) or deleted (2): the tour box follows.
    void OnPlanOPRsp(qint64 id, QString name, int op);

    // Light and siren, device talk and the USB switch are not built yet: their slots take
    // the page's connections and do nothing.
    void OnLightOrBuzzerBtnClick();
    void OnUpdateFloodLightBtnStaus(QJsonObject obj);
    void openDevTalkForDev(DeviceIteminfo* dev);
    void devUSBControl();
    // The device answered the mobile-device switch.
    void setUsbJsonRes(bool ok);
    void queryLightParam();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void showSavedView(int layoutIndex, const QMap<qint64, ViewChInfo>& chs);
    // Shows the running tour's view at m_nCruiseIndex and starts its dwell.
    void showTourStep();
    // Ends this page's tour, if one runs: controls back, clock stopped, the plan's flag
    // cleared unless another page still tours it. The cells keep what they show.
    void endTour();
    void dropTourViews();
    void fillTourBox();
    void Init();
    // The selected cell's device with a facade, and its channel number; null without one.
    DeviceIteminfo* selectedLightDevice(quint64& channel) const;
    void setLightParam(const QJsonObject& record);
    // The light page answered a query (its record as text) or a set (its result code).
    void onLightParam(const QString& text);
    void onLightParamSet(int result);
    // Ends the device's talk: the session stops and the talk button shows off.
    void endDevTalk(DeviceIteminfo* dev);
    // A talk status of a device's talk: busy or closed ends it.
    void onDevTalkStatus(QDevDataEvent* event);
    void SetStyle();
    void CreateConnection();

    // Handlers of the grid's and the buttons' requests.
    void onPageInfo(int page, int pageCount);
    void onLayoutRequest(int windowCount);
    void onSyncGroupTree(const QModelIndex& modelIndex);
    void onSyncChannel(int row);
    void onStopAllClicked();
    void onStreamButton(int type);
    void onDevLoginOpen(int ch);
    // The device of the tree's current group node, or null.
    DeviceIteminfo* currentTreeDevice() const;

    // The model node of a tree index (view or model index), with its type.
    vnItemData* treeNode(const QModelIndex& viewIndex, int* type) const;
    vnChannelData* currentChannel(bool* fromList) const;
    vnItemData* currentTreeGroup() const;
    vnChannelData* loginChannel(int row) const;
    void changeStream(vnChannelData* ch, int type, int failText);
    void maximiseOrOpen(vnChannelData* ch, bool onlyPlaying);
    void selectCellOf(vnChannelData* ch);
    void setSprite(QWidget* button, const QString& picture, int kind);
    void enableMainStreamFor(int layoutIndex);

    // Null until layoutMenu() has built it.
    VNVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;
    // Null until viewTree() has built it.
    previewtreelist* m_pViewTree = nullptr;
    // The most windows the menu offers after a login straight to a device (its channel
    // count, read when the page is made); -1: the menu's own limit.
    int m_nLayoutMenuLimit = -1;

    // The cells that leaving the page's tab paused, each with the channel it then showed:
    // coming back restarts these only (cells paused by video loss or a stop stay as they are).
    QList<QPair<QPointer<PreviewVideo>, vnChannelData*>> m_pausedForTab;
};
