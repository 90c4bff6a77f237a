#pragma once

#include "DiskFullNotice.h"
#include "P2PStatusWatch.h"
#include "ShutdownHooks.h"
#include "VNWindBase.h"

#include <QBuffer>
#include <QDateTime>
#include <QMap>
#include <QPointer>

#include <mutex>

class AlarmBarActions;
class Dialog_Base;
class StartupWait;
class VNHomepage;
class VnDockWidget;
class Widget_DialogBase;
class Widget_StatusBar;
class alarm_widget;
class repairRecFile;

// The client's one top-level window: a window base with the platform's own frame whose tabs
// hold the pages. It adds the page factory, the home page (local login) or the device's fixed
// pages (device login), the alarm dock, the start-up of local recording with the services-
// ready state the start-up splash waits for, and the shut-down. Built once by main, which
// destroys it after the event loop. GUI thread only.
class MainWindow : public VNWindBase
{
    Q_OBJECT
public:
    static constexpr int kHomeTabTextId = 1151;
    static constexpr int kLiveLimitTextId = 295;
    static constexpr int kRecordFolderTitleId = 1181;
    static constexpr int kAlarmDialogTitleTextId = 60;
    static constexpr int kAlarmTabTextId = 4;
    static constexpr int kDockHiddenHeightPx = 30;
    static constexpr int kDockOpenHeightPx = 230;
    static constexpr int kTitleHeightPx = 30;
    static constexpr int kWebPageWidthMarginPx = 2;
    static constexpr int kWebPageHeightMarginPx = 88;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The shut-down's outside work; installed before the window is built (tests). An empty
    // set restores the defaults.
    static void setShutdownHooks(ShutdownHooks hooks);
    // Resets the P2P connections after the P2P link came back (tests); by default the device
    // list's P2P devices, or the one device of a device login. Empty restores the default.
    static void setP2PReset(std::function<void()> reset);
    // Builds the content of the local record-file player; the file-management pages install
    // it at start-up. The content takes a file through a setFileName(QString) slot and hears
    // of its frame's closing through closeResponse(). Without one the player stays empty.
    static void setLocalPlayerFactory(std::function<Widget_DialogBase*()> factory);
    // Builds the record-path dialog that the local-record page shows first while no save
    // folder is set; the local-record pages install it at start-up. The page opens only when
    // the dialog ends with 1. Without one the page opens at once.
    static void setRecordPathDialogFactory(std::function<Widget_DialogBase*()> factory);
    // Reads the custom layouts into the layout manager as the last step of building the
    // widgets, before the pages restore their saved layouts; the layout pages install it at
    // start-up. Without one there are no custom layouts.
    static void setCustomLayoutImport(std::function<void()> import);
    // The start-up wait's times and clock (tests); by default the real ones.
    static void setStartupWaitFactory(std::function<StartupWait*()> factory);

    QObject* isPageExist(QString& key);
    static void openPage(QWidget* page, QString key, const QString& icon, const QString& iconOn,
                         const QString& text);

    // Start-up sequence run by main.
    bool WaitForSplashsreen();
    bool getServiceState() const { return m_bServiceReady; }
    void onShowctrl();
    void showMaxReq();

    QBuffer* getImage(int which);
    static void openVideo(QString file);
    static void OpenLocalPlayer();
    // The local record-file player, built by the installed factory the first time it is
    // asked for once a window has built its widgets; null before that.
    static Dialog_Base* localPlayer();

    // Null until the local player is first built.
    static Dialog_Base* m_LocalVideoPlay;
    static bool s_bOpenPreview;

    // Parts the window's owners and tests look at.
    VNHomepage* homePage() const { return m_pHomePage; }
    VnDockWidget* alarmDock() const { return m_pAlarmDock; }
    Widget_StatusBar* statusBar() const { return m_pStatusBar; }
    // The alarm list of the dock, built hidden the first time it is needed: the first window
    // shows only the dock's bar. Its rows live in the alarm model, so alarms that came before
    // it are listed once it exists.
    alarm_widget* alarmList();
    const QString& lastP2PStatus() const { return m_p2pStatus.lastStatus(); }
    bool askBeforeClosing() const { return m_bAskBeforeClosing; }

    // The window status of the run, written at the end of a local login.
    void saveWindowsStatus();
    void restoreWindowsStatus();

signals:
    void WebPageSizeChange(int width, int Height);

public slots:
    void openSubWindow(int kind, bool btn) override;
    void openSubWindow(int kind);
    void OnStopWait();
    void closeWindowRespone() override;
    void openLocalPlayer() override;
    void setAlarmPos();
    void quitMain();
    void btnHideClicked(bool status);
    void btnMaxClicked();
    void LockResponse();
    void UnlockResponse();
    // The disk manager's report of a full record disk.
    void diskFullResponse(QString path);

protected slots:
    void selPage(QWidget* page, int index) override;
    bool isCtrBarShow(int y, int x, int height) override;
    void InitWindows() override;
    void CreateWidget() override;
    void CreateConnection() override;
    void CreateLayout() override;
    void SetStyle() override;
    void translateLanguage(bool changed) override;

protected:
    void customEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // True when a record folder is set, or the record-path dialog ended with its Save.
    bool recordFolderChosen();
    void activatePage(QWidget* page);
    // The window base's call when the alarm page's tab closes: the bar gets its buttons back.
    static bool dockAlarmBack(QWidget* dock);
    void setServicesReady();
    // Ends the pages' area where the docked alarm bar or panel begins.
    void fitPagesAboveDock();
    void closeAfterSplash();
    void releaseSdks();
    bool isLocalLogin() const;

    VnDockWidget* m_pAlarmDock = nullptr;
    VNHomepage* m_pHomePage = nullptr;
    QWidget* m_pDevPreview = nullptr;
    QWidget* m_pDevPlayback = nullptr;
    QWidget* m_pDevConfig = nullptr;
    QWidget* m_pDevWebPage = nullptr;
    alarm_widget* m_pAlarmWidget = nullptr;
    Widget_StatusBar* m_pStatusBar = nullptr;
    AlarmBarActions* m_pAlarmBarActions = nullptr;
    repairRecFile* m_pRepair = nullptr;
    bool m_bAlarmHide = true;
    bool m_bAlarmAutoHide = false;
    bool m_bServiceReady = false;
    bool m_bWidgetsBuilt = false;
    QMap<int, QString> m_mapKeys;
    QBuffer m_loadingImage;
    QBuffer m_normalImage;
    std::once_flag m_loadingImageOnce;
    std::once_flag m_normalImageOnce;
    bool m_bAskBeforeClosing = true;
    P2PStatusWatch m_p2pStatus;
    DiskFullNotice m_diskFull;
    int m_nWebWidth = 0;
    int m_nWebHeight = 0;
    ShutdownHooks m_hooks;
    QPointer<StartupWait> m_pStartupWait;
};
