/*
 * Drives the client's main window from construction to shut-down, with the login type deciding
 * which pages, services and closing path are used. Pages are built under a window's page stack,
 * opened through openPage and recorded in the list the windows share; their object names serve as
 * the keys by which they are found again. Start-up becomes ready through events: loaded models
 * lead to the repair of record files on a local login, or straight to the ready flag on a device
 * login. A local login closes in two stages, first stopping work and showing the splash, then
 * closing the windows; a device login closes at once. Outside work goes through replaceable hooks.
 */
#include "MainWindow.h"

#include "AlarmBarActions.h"
#include "DeviceIteminfo.h"
#include "Dialog_Alarm.h"
#include "Dialog_Base.h"
#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "VNLocalRecordOperator.h"
#include "vnChannelData.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PageFactory.h"
#include "QDevDataEvent.h"
#include "ResFun.h"
#include "StartupWait.h"
#include "TitleBar.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "VNHomepage.h"
#include "VNPageHooks.h"
#include "VNWebPageHooks.h"
#include "MainWindowStatusHost.h"
#include "VnCloseFlash.h"
#include "VnSplashScreen.h"
#include "WindowStatusKeeper.h"
#include "VnDockWidget.h"
#include "Widget_DialogBase.h"
#include "Widget_Popup.h"
#include "Widget_StatusBar.h"
#include "XmlLanguage.h"
#include "alarm_widget.h"
#include "devBase.h"
#include "onvif_sdk_wrapper.h"
#include "repairRecFile.h"
#include "vnLocalDiskMng.h"
#include "vnLocalRecDiskModel.h"
#include "sdk_release.h"
#include "vn_sdk_wrapper.h"

#include <QCloseEvent>
#include <QFrame>
#include <QImage>
#include <QLayout>
#include <QStackedWidget>

Dialog_Base* MainWindow::m_LocalVideoPlay = nullptr;
bool MainWindow::s_bOpenPreview = false;

namespace {

// Object name of live pages. It is the one key openSubWindow may open again while a page with it
// exists, and isCtrBarShow uses it to recognise a live page.
const QString kLiveKey = QStringLiteral("Mainview");

// A page is built inside the page stack of the window that will hold it: moving a finished
// page there re-polishes every widget on it.
QWidget* pageHolderOf(VNWindBase& window)
{
    // Either result works for openPage, which climbs the parents until it meets a window.
    if (window.pageStack() != nullptr) return window.pageStack();
    return &window;
}

// closeWindowRespone finds the local playback pages by this object name, so it must stay equal to
// the key they are opened with.
const QString kLocalPlaybackKey = QStringLiteral("Local_PlayBack");

// Built on first use, so hooks can be installed at any point of start-up. The constructor copies
// the set into m_hooks; a later change reaches only windows built afterwards.
ShutdownHooks& installedHooks()
{
    static ShutdownHooks hooks = ShutdownHooks::defaults();
    return hooks;
}

// Empty until installed; localPlayer then falls back to an empty content widget.
std::function<Widget_DialogBase*()>& localPlayerFactory()
{
    static std::function<Widget_DialogBase*()> factory;
    return factory;
}

// Set once a window has built its widgets: from then on the local player may be built.
bool& localPlayerWanted()
{
    static bool wanted = false;
    return wanted;
}

// Empty until installed; recordFolderChosen then lets the record page open without asking.
std::function<Widget_DialogBase*()>& recordPathDialogFactory()
{
    static std::function<Widget_DialogBase*()> factory;
    return factory;
}

std::function<void()>& customLayoutImport()
{
    static std::function<void()> import;
    return import;
}

std::function<void()>& p2pReset()
{
    static std::function<void()> reset;
    return reset;
}

// An installed reset replaces the default entirely. Otherwise login type 0 resets the whole device
// list and other types reset the one logged-in device; a missing model or device means nothing is
// done.
void resetP2PConnections()
{
    if (p2pReset()) {
        p2pReset()();
    } else if (Model_ServiceLocator::vn_nLoginType == 0) {
        if (VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel()) devices->resetP2PNet();
    } else if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) {
        device->resetP2PNet();
    }
}

std::function<StartupWait*()>& startupWaitFactory()
{
    static std::function<StartupWait*()> factory;
    return factory;
}

// Fills the empty calls of hooks with the defaults.
ShutdownHooks completed(ShutdownHooks hooks)
{
    // A set with only confirmClose filled keeps that call and takes the other 17 from the
    // defaults. The shut-down calls its hooks without testing them, so a hook added to
    // ShutdownHooks needs its own line here.
    const ShutdownHooks d = ShutdownHooks::defaults();
    // Generic because the hooks differ in signature; both arguments always name the same hook.
    auto fill = [](auto& call, const auto& fallback) {
        if (!call) call = fallback;
    };
    fill(hooks.confirmClose, d.confirmClose);
    fill(hooks.stopAlarmTimer, d.stopAlarmTimer);
    fill(hooks.stopCheckedRecord, d.stopCheckedRecord);
    fill(hooks.saveStatus, d.saveStatus);
    fill(hooks.showClosingSplash, d.showClosingSplash);
    fill(hooks.logoutDevices, d.logoutDevices);
    fill(hooks.logoutLoginDevice, d.logoutLoginDevice);
    fill(hooks.recordLogoff, d.recordLogoff);
    fill(hooks.stopAlarmPictures, d.stopAlarmPictures);
    fill(hooks.stopDiskRotation, d.stopDiskRotation);
    fill(hooks.stopDatabase, d.stopDatabase);
    fill(hooks.stopDatabaseNoWait, d.stopDatabaseNoWait);
    fill(hooks.stopFaceDisk, d.stopFaceDisk);
    fill(hooks.releasePlayer, d.releasePlayer);
    fill(hooks.releaseNet, d.releaseNet);
    fill(hooks.releaseOnvif, d.releaseOnvif);
    fill(hooks.scriptContext, d.scriptContext);
    fill(hooks.startScript, d.startScript);
    return hooks;
}

// Leaves the BMP bytes in the buffer and the buffer closed, so a reader has to open it or take its
// data directly. If the image cannot be loaded, nothing is written and the buffer stays empty.
void prepareImage(const QString& name, QBuffer& buffer)
{
    const QImage image(ResFun::GetBmpResUrlByName(name, true));
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    buffer.close();
}

// Null without a login device, and also when the device has no parameter object yet, so callers
// test the result.
VNDevParamWrap* loginDeviceParams()
{
    DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    return device != nullptr ? device->m_paramWrap : nullptr;
}

}  // namespace

void MainWindow::setShutdownHooks(ShutdownHooks hooks)
{
    installedHooks() = completed(std::move(hooks));
}

void MainWindow::setLocalPlayerFactory(std::function<Widget_DialogBase*()> factory)
{
    localPlayerFactory() = std::move(factory);
}

void MainWindow::setRecordPathDialogFactory(std::function<Widget_DialogBase*()> factory)
{
    recordPathDialogFactory() = std::move(factory);
}

void MainWindow::setCustomLayoutImport(std::function<void()> import)
{
    customLayoutImport() = std::move(import);
}

void MainWindow::setP2PReset(std::function<void()> reset)
{
    p2pReset() = std::move(reset);
}

void MainWindow::setStartupWaitFactory(std::function<StartupWait*()> factory)
{
    startupWaitFactory() = std::move(factory);
}

// The order matters: CreateConnection connects the status bar and bar actions that CreateLayout
// builds, and the page that CreateWidget builds. The virtual calls made here reach this class's
// own versions, not those of a class derived from it.
MainWindow::MainWindow(QWidget* parent) : VNWindBase(parent, false), m_hooks(completed(installedHooks()))
{
    // The first window built takes this place; a later one leaves it alone, and the destructor
    // clears it only for the window that holds it.
    if (VNWindBase::s_mainwindow == nullptr) VNWindBase::s_mainwindow = this;
    VNWindBase::setAlarmDockFn(&MainWindow::dockAlarmBack);
    InitWindows();
    CreateWidget();
    CreateLayout();
    restoreWindowsStatus();
    CreateConnection();
    SetStyle();

    // Until this loop has run, openSubWindow finds no key for a kind and returns without opening
    // anything.
    for (int index = 0; index < PageFactory::kPageCount; ++index) {
        m_mapKeys.insert(index, PageFactory::keyOf(index));
    }
    devBase::registP2PNetStatus(this);
}

MainWindow::~MainWindow()
{
    // The listener is withdrawn before the teardown starts, so that status reports are no longer
    // directed at a window being destroyed.
    devBase::registP2PNetStatus(nullptr);
    // The alarm dialog is a child of this window; the shared pointer must not outlive it.
    if (VNWindBase::Alarmdialog != nullptr && VNWindBase::Alarmdialog->parent() == this) {
        delete VNWindBase::Alarmdialog;
        VNWindBase::Alarmdialog = nullptr;
    }
    // Pages may still hold streams (a run that ended without the closing splash); stopping
    // them needs the SDKs, so they stop before the SDKs are released.
    const QList<QWidget*> pages = VNWindBase::m_pPages;
    // Walks a copy of the shared list, so a page that changes the list while stopping cannot upset
    // the loop.
    for (QWidget* page : pages) {
        if (auto* hooks = dynamic_cast<VNPageHooks*>(page)) hooks->stopAllForClose();
    }
    // The exit scripts start only after the SDKs have been released.
    releaseSdks();
    OnStopWait();
    if (VNWindBase::s_mainwindow == this) VNWindBase::s_mainwindow = nullptr;
    if (Model_ServiceLocator::m_hMainWnd == this) Model_ServiceLocator::setMainWnd(nullptr);
}

bool MainWindow::isLocalLogin() const
{
    return Model_ServiceLocator::vn_nLoginType == 0;
}

void MainWindow::InitWindows()
{
    m_bAlarmHide = true;
    m_bAlarmAutoHide = false;
    m_bServiceReady = false;
    // A device login sets up no recording here. m_pRepair therefore stays null, and customEvent
    // reports readiness without a repair.
    if (!isLocalLogin()) return;
    // The record services exist before the disk worker asks them whether channels record.
    VNLocalRecordOperator* engine = VNLocalRecordOperator::getLocalRecOperator();
    LocalRecOperatModel::getLocalReModel();
    vnLocalRecDiskModel::getInstance();
    vnLocalDiskMng* disks = vnLocalDiskMng::getInstance();
    connect(disks, &vnLocalDiskMng::diskFullReq, this, &MainWindow::diskFullResponse, Qt::UniqueConnection);
    disks->initDiskMng();
    {
        // New files go to the current save folder; the save-path lock comes first, as on the
        // disk worker.
        QMutexLocker saveLock(&vnLocalRecDiskModel::s_localSaveMutex);
        const QString folder = disks->getRecrodDir();
        // Taken inside the save-path lock. Code that needs both must keep this order, since the
        // opposite one could deadlock with the disk worker. Both are free again before the
        // engine's first pass.
        QMutexLocker channelLock(&LocalRecOperatModel::getLocalReModel()->m_mutex);
        LocalRecOperatModel::getLocalReModel()->m_recordDir = folder;
    }
    // The record engine's first pass runs at once, then one every 10 s; its reports reach the
    // channel model queued, so a report made under the channel lock never re-enters it.
    engine->RecordScheRun();
    connect(engine, &VNLocalRecordOperator::InsertChannelInfo, LocalRecShowModel::getRecShowModel(),
            &LocalRecShowModel::InsertRecChnInfo);
    connect(engine, &VNLocalRecordOperator::localRecordStatusChanegeReq, LocalRecOperatModel::getLocalReModel(),
            &LocalRecOperatModel::localRecordStatusChanegeRes, Qt::QueuedConnection);
    // Only created and connected here; the repair itself starts in customEvent once the models are
    // loaded. Its finish signal is what makes a local login ready.
    m_pRepair = new repairRecFile(this);
    connect(m_pRepair, &repairRecFile::sendRepairFishToUI, this, &MainWindow::setServicesReady);
    if (VnSplashScreen* splash = Model_ServiceLocator::getStartSplashScreen()) {
        connect(m_pRepair, &repairRecFile::repairNullFsCount, splash, &VnSplashScreen::updateRepairLocalRecFiles);
        connect(m_pRepair, &repairRecFile::repairCurNullFsNumber, splash, &VnSplashScreen::updateCurRepairLocalRecFile);
    }
}

void MainWindow::CreateWidget()
{
    if (isLocalLogin()) {
        // Built inside the page stack that takes it: moving a finished page re-polishes
        // every widget on it.
        m_pHomePage = new VNHomepage(pageStack());
        addTab(m_pHomePage, ResFun::GetPngResUrlByName(QStringLiteral("home/Header/HomeTab"), true),
               ResFun::GetPngResUrlByName(QStringLiteral("home/Header/HomeTab_on"), true),
               LoadStringFromID(kHomeTabTextId));
    } else {
        VNDevParamWrap* params = loginDeviceParams();
        const bool sdCard = params != nullptr && params->isIPCSupportSDCard();
        // Takes the member pointer by reference, so each fixed page is created at most once and is
        // reachable through its member, as selPage and resizeEvent need.
        auto open = [this](QWidget*& page, const QString& key) {
            if (page != nullptr) return;
            page = PageFactory::create(key, pageHolderOf(*this));
            openPage(page, key, PageFactory::iconOf(key), PageFactory::selectedIconOf(key), PageFactory::textOf(key));
        };
        open(m_pDevPreview, kLiveKey);
        open(m_pDevConfig, QStringLiteral("System_Config"));
        open(m_pDevWebPage, QString::fromLatin1(PageFactory::kRemoteSettingKey));
        // Without SD card support m_pDevPlayback stays null, which selPage checks before it stops
        // playback.
        if (sdCard) open(m_pDevPlayback, QStringLiteral("Remote_PlayBack"));
        if (titleBar() != nullptr) titleBar()->setCurrentIndex(0);
    }
    // The local player is built when it first opens: the first window never shows it.
    localPlayerWanted() = true;
    // Last, so that a live page restored on a custom layout slot finds the layout installed.
    if (customLayoutImport()) {
        customLayoutImport()();
    }
    // selPage ignores selections until this is set, so adding the tabs above neither starts the
    // web page nor stops playback.
    m_bWidgetsBuilt = true;
}

void MainWindow::CreateLayout()
{
    // The bar and the list are built inside the dock that holds them: moved there finished,
    // each would be styled twice.
    m_pAlarmDock = new VnDockWidget(this);
    m_pStatusBar = new Widget_StatusBar(m_bAlarmAutoHide, m_bAlarmHide, m_pAlarmDock);
    m_pAlarmDock->setObjectName(QStringLiteral("alarm"));
    m_pAlarmDock->setTitleBarWidget(m_pStatusBar);
    // The list is read through a call each time because it does not exist yet; passing the pointer
    // itself would fix it at null.
    m_pAlarmBarActions = new AlarmBarActions([this] { return m_pAlarmWidget; }, this);
    alarm_widget::setOpenVideo([](const QString& file) { MainWindow::openVideo(file); });
    m_pAlarmDock->setGeometry(0, height() - m_pAlarmDock->height(), width(), m_pAlarmDock->height());
    m_pAlarmDock->raise();
    m_pAlarmDock->activateWindow();
    fitPagesAboveDock();
    if (isLocalLogin()) {
        auto* dialog = new Dialog_Alarm(LoadStringFromID(kAlarmDialogTitleTextId), this);
        // Set before setAlarmPos, which finds the dialog through this shared pointer and would
        // otherwise skip placing it.
        VNWindBase::Alarmdialog = dialog;
        setAlarmPos();
        dialog->hide();
    }
}

// Null is returned only while the dock itself is missing. Callers that merely want to know whether
// the list is visible read m_pAlarmWidget instead, so that asking does not build it.
alarm_widget* MainWindow::alarmList()
{
    if (m_pAlarmWidget == nullptr && m_pAlarmDock != nullptr) {
        // Hidden before the dock takes it, so that it stays hidden in an open dock until the
        // caller shows it.
        m_pAlarmWidget = new alarm_widget(m_pAlarmDock);
        m_pAlarmWidget->setVisible(false);
        m_pAlarmDock->setWidget(m_pAlarmWidget);
    }
    return m_pAlarmWidget;
}

void MainWindow::CreateConnection()
{
    // A device login has no home page to connect.
    if (m_pHomePage != nullptr) {
        // Picks the one-argument overload, which counts as a button press: an existing live page
        // in this window is then shown rather than a second one opened.
        connect(m_pHomePage, &VNHomepage::openPageRequest, this, qOverload<int>(&MainWindow::openSubWindow));
    }
    connect(m_pStatusBar, &Widget_StatusBar::AlarmClicked, m_pAlarmBarActions, &AlarmBarActions::showFirstTab);
    connect(m_pStatusBar, &Widget_StatusBar::HideClicked, this, &MainWindow::btnHideClicked);
    connect(m_pStatusBar, &Widget_StatusBar::MaxClicked, this, &MainWindow::btnMaxClicked);
    connect(m_pStatusBar, &Widget_StatusBar::ClearClicked, m_pAlarmBarActions, &AlarmBarActions::clearList);
    connect(m_pStatusBar, &Widget_StatusBar::AlarmSoundClicked, m_pAlarmBarActions, &AlarmBarActions::switchSound);
    connect(this, &VNWindBase::closeWindowRequest, this, &MainWindow::closeWindowRespone);
    connect(this, &VNWindBase::moveAlarmBar, this, &MainWindow::setAlarmPos);
    if (titleBar() != nullptr) {
        connect(titleBar(), &TitleBar::lockApp, this, &MainWindow::LockResponse);
        connect(m_pStatusBar, &Widget_StatusBar::RestoreClicked, titleBar(), &TitleBar::RestoreAlarm);
    }
    // The lock form's unlock comes through the base window, which builds the form on the first
    // lock; a stand-in form without the unlock signal never unlocks.
    connect(this, &VNWindBase::mAppUnlock, this, &MainWindow::UnlockResponse);
    connect(m_pStatusBar, &Widget_StatusBar::AlarmPopupClicked, m_pAlarmBarActions, &AlarmBarActions::switchPopups);
    connect(m_pAlarmDock, &VnDockWidget::hide, m_pStatusBar, &Widget_StatusBar::setAutoHide);
    // The final stage of the workers' shut-down hangs on this signal: quitMain writes the log-off
    // and stops the database after the record thread reports its stop.
    connect(LocalRecOperatModel::getLocalReModel(), &LocalRecOperatModel::recThreadStop, this, &MainWindow::quitMain);
}

void MainWindow::SetStyle() {}

void MainWindow::translateLanguage(bool /*changed*/) {}

// Searches this window's own stack before the shared list, which also holds pages of other
// windows. openSubWindow relies on that order: if the live page it gets is not in this stack, this
// window has none.
QObject* MainWindow::isPageExist(QString& key)
{
    if (pageStack() != nullptr) {
        for (int i = 0; i < pageStack()->count(); ++i) {
            QWidget* page = pageStack()->widget(i);
            if (page->objectName() == key) return page;
        }
    }
    for (QWidget* page : VNWindBase::m_pPages) {
        if (page != nullptr && page->objectName() == key) return page;
    }
    return nullptr;
}

// Static, because the target is the nearest window above the page and not necessarily the main
// window. A page with no such window above it is not opened or listed.
void MainWindow::openPage(QWidget* page, QString key, const QString& icon, const QString& iconOn,
                          const QString& text)
{
    if (page == nullptr) return;
    page->setObjectName(key);
    // The page is built inside the page stack of its window (or on the window itself).
    VNWindBase* window = nullptr;
    for (QWidget* holder = page->parentWidget(); holder != nullptr && window == nullptr; holder = holder->parentWidget()) {
        window = qobject_cast<VNWindBase*>(holder);
    }
    if (window == nullptr) return;
    window->addTab(page, ResFun::GetPngResUrlByName(icon, true), ResFun::GetPngResUrlByName(iconOn, true), text);
    // The window refuses a fifth live page (and says so); a refused page must not linger in
    // the list of open pages, where it would count and be saved as open.
    if (window->pageStack() == nullptr || window->pageStack()->indexOf(page) < 0) {
        delete page;
        return;
    }
    VNWindBase::m_pPages.append(page);
}

void MainWindow::activatePage(QWidget* page)
{
    auto* window = qobject_cast<VNWindBase*>(page->window());
    if (window == nullptr) return;
    // Only a main window that is already visible is brought forward; a page in another window is
    // selected there without raising that window.
    if (window == this && !isHidden()) {
        raise();
        show();
    }
    if (window->titleBar() != nullptr) {
        // The tab is looked up by the page's address, so the pointer must be wrapped as void*, the
        // type used for the comparison.
        window->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(page)));
    }
    if (window->pageStack() != nullptr) window->pageStack()->setCurrentWidget(page);
}

void MainWindow::openSubWindow(int kind)
{
    openSubWindow(kind, true);
}

// Shows an existing page or opens a new one. Pages other than live ones exist once, so a second
// request activates the first. A live page may be repeated: with btn false and room left, another
// opens even if this window has one; with btn true, another opens only if the existing one is in a
// different window.
void MainWindow::openSubWindow(int kind, bool btn)
{
    QString key = m_mapKeys.value(kind);
    if (key.isEmpty()) return;
    if (auto* existing = qobject_cast<QWidget*>(isPageExist(key))) {
        if (key != kLiveKey) {
            activatePage(existing);
            return;
        }
        const bool inThisWindow = pageStack() != nullptr && pageStack()->indexOf(existing) >= 0;
        // At the limit the existing live page is shown, so the request still has a visible result
        // instead of a refusal.
        if ((btn && inThisWindow) || isBeyondPreViewNum()) {
            activatePage(existing);
            return;
        }
    }
    // Reached either with no live page found by its key or with room for another; the message
    // covers the first case when the limit is nevertheless reached.
    if (kind == PageFactory::kLivePage && isBeyondPreViewNum()) {
        Msg()->setMsg(LoadStringFromID(kLiveLimitTextId), 0, false);
        return;
    }
    // The kind is tested first, so the folder question can appear only for the record page.
    if (kind == PageFactory::kRecordPage && !recordFolderChosen()) {
        return;
    }
    QWidget* page = PageFactory::create(key, pageHolderOf(*this));
    openPage(page, key, PageFactory::iconOf(key), PageFactory::selectedIconOf(key), PageFactory::textOf(key));
}

bool MainWindow::recordFolderChosen()
{
    // Copied out under the lock, which is released before the dialog runs. exec() lasts until the
    // user answers, and holding the save-path lock that long would block the disk worker.
    QString folder;
    {
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        folder = vnLocalDiskMng::getInstance()->getRecrodDir();
    }
    if (!folder.isEmpty() || !recordPathDialogFactory()) {
        return true;
    }
    Dialog_Base dialog(recordPathDialogFactory()(), LoadStringFromID(kRecordFolderTitleId), this);
    dialog.activateWindow();
    dialog.raise();
    return dialog.exec() == kResultFinished;
}

void MainWindow::selPage(QWidget* page, int /*index*/)
{
    if (!m_bWidgetsBuilt || page == nullptr) return;
    // Each selection of the web page hands it the device again and restarts it; without settings
    // the company and language are passed as empty strings.
    if (page == m_pDevWebPage && !isLocalLogin()) {
        DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
        auto* web = dynamic_cast<VNWebPageHooks*>(page);
        if (device != nullptr && web != nullptr) {
            web->setDev(device);
            VNAppSettings* settings = Model_ServiceLocator::getSettings();
            web->startPage(0, settings != nullptr ? settings->m_strCompany : QString(),
                           settings != nullptr ? settings->m_strLanguageCode : QString());
        }
    }
    // Going to the web page or the preview stops the device's playback streams; going to the
    // configuration page leaves them running.
    if ((page == m_pDevWebPage || page == m_pDevPreview) && m_pDevPlayback != nullptr) {
        if (auto* playback = dynamic_cast<VNPageHooks*>(m_pDevPlayback)) playback->stopAllForClose();
    }
}

bool MainWindow::isCtrBarShow(int y, int x, int height)
{
    // Highest position the open alarm panel may cover. With a window 800 high and a bar of 30, the
    // limit is 800 - 30 - 230 = 540: a strip at y 400, height 50, ends at 450 and is shown; one at
    // y 500 ends at 550 and is shown only while the alarm list is not visible.
    const int limit = this->height() - (m_pStatusBar != nullptr ? m_pStatusBar->height() : 0) - kDockOpenHeightPx;
    bool show = (y < limit && y + height < limit) || m_pAlarmWidget == nullptr || !m_pAlarmWidget->isVisible();
    QWidget* current = getCurrentWidget();
    if (show && current != nullptr && current->objectName() == kLiveKey) {
        auto* live = dynamic_cast<VNPageHooks*>(current);
        const int faceX = live != nullptr ? live->getFaceWidgetXPos() : 0;
        // Position 0 sets no bound. Otherwise the bar must start no further right than the face
        // panel: with the panel at 900, x 850 is shown and x 950 is not. This can only withdraw a
        // yes from the height test, never overrule a no.
        show = faceX == 0 || faceX >= x;
    }
    return show;
}

void MainWindow::customEvent(QEvent* event)
{
    // The cast below relies on the type number alone, so whatever posts this type must post a
    // QDevDataEvent. Connections are reset only when the status watch says the new text calls for
    // it.
    if (event->type() == VNEvent::P2PStatus) {
        const auto* status = static_cast<QDevDataEvent*>(event);
        if (m_p2pStatus.update(status->text())) resetP2PConnections();
    } else if (event->type() == VNEvent::ModelsLoaded) {
        if (isLocalLogin()) {
            if (m_pRepair != nullptr) m_pRepair->repairLocalRecFiles();
        } else {
            setServicesReady();
        }
    }
}

void MainWindow::setServicesReady()
{
    m_bServiceReady = true;
    // Lets a running wait test the flag at once. Outside a wait the guarded pointer is null and
    // only the flag is set.
    if (m_pStartupWait != nullptr) m_pStartupWait->recheck();
}

// Clears the flag before waiting, so a readiness report handled earlier does not count. The result
// is what the wait returns, which callers must check before they go on.
bool MainWindow::WaitForSplashsreen()
{
    m_bServiceReady = false;
    StartupWait* wait = startupWaitFactory() ? startupWaitFactory()() : new StartupWait();
    // Published before the wait begins, so setServicesReady can reach it from an event handled
    // meanwhile; the delete below turns this pointer null by itself.
    m_pStartupWait = wait;
    const bool ready = wait->wait([this] { return m_bServiceReady; });
    delete wait;
    return ready;
}

void MainWindow::onShowctrl()
{
    if (m_pStatusBar != nullptr) m_pStatusBar->setPopVisiable(true);
}

void MainWindow::showMaxReq()
{
    maxWindowRespone();
    show();
    const QList<VNWindBase*> windows = subWindows();
    for (VNWindBase* window : windows) window->show();
}

QBuffer* MainWindow::getImage(int which)
{
    // Encoded on first use, once, whichever thread asks: a start that never shows them
    // does not pay for decoding and re-encoding two bitmaps.
    if (which != 0) {
        std::call_once(m_normalImageOnce, [this] { prepareImage(QStringLiteral("common/normal"), m_normalImage); });
        return &m_normalImage;
    }
    std::call_once(m_loadingImageOnce, [this] { prepareImage(QStringLiteral("common/Loading"), m_loadingImage); });
    return &m_loadingImage;
}

Dialog_Base* MainWindow::localPlayer()
{
    if (m_LocalVideoPlay == nullptr && localPlayerWanted()) {
        // A factory that returns null is treated like a missing one. The frame around the content
        // gets no parent, which keeps the player independent of the main window.
        Widget_DialogBase* content = localPlayerFactory() ? localPlayerFactory()() : nullptr;
        if (content == nullptr) content = new Widget_DialogBase(static_cast<QWidget*>(nullptr));
        m_LocalVideoPlay = new Dialog_Base(content, QString(), nullptr, false, 0);
        connect(m_LocalVideoPlay, &Dialog_Base::sendCloseReq, content, &Widget_DialogBase::closeResponse);
    }
    return m_LocalVideoPlay;
}

void MainWindow::openVideo(QString file)
{
    if (file.isEmpty()) return;
    Dialog_Base* player = localPlayer();
    // A player already on screen keeps its file: a second request is dropped, not queued.
    if (player == nullptr || !player->isHidden()) return;
    player->show();
    QWidget* content = player->getMainWidget();
    // The slot is looked up by its exact signature, so the content's class need not be known here.
    // Content without it, such as the empty default, simply opens with no file.
    if (content != nullptr && content->metaObject()->indexOfSlot("setFileName(QString)") >= 0) {
        QMetaObject::invokeMethod(content, "setFileName", Q_ARG(QString, file));
    }
}

void MainWindow::OpenLocalPlayer()
{
    Dialog_Base* player = localPlayer();
    if (player == nullptr) return;
    player->activateWindow();
    player->raise();
    player->show();
}

void MainWindow::openLocalPlayer()
{
    OpenLocalPlayer();
}

void MainWindow::diskFullResponse(QString path)
{
    m_diskFull.notify(path);
}

// Alarm dock.

void MainWindow::setAlarmPos()
{
    // Everything that moves the dock comes through here; the pages make room for it first.
    fitPagesAboveDock();
    // The pages are fitted for both login types, but only a local login has the dialog. It sits in
    // the right corner above the dock: in a 1200 x 800 window with a 300 x 200 dialog and a 30
    // high dock, it goes to x 900, y 570.
    if (!isLocalLogin() || VNWindBase::Alarmdialog == nullptr || m_pAlarmDock == nullptr) return;
    Dialog_Alarm* dialog = VNWindBase::Alarmdialog;
    dialog->move(width() - dialog->width(), height() - m_pAlarmDock->height() - dialog->height());
}

void MainWindow::fitPagesAboveDock()
{
    QFrame* frame = pageFrame();
    if (frame == nullptr) return;
    // Room below the title when no dock takes any: 770 in a window 800 high. With the open panel
    // at y 570 and the frame starting at y 30, the smaller value 540 is used.
    int height = this->height() - kTitleHeightPx;
    // Docked, the bar or the open panel stands over the bottom of the window; shown as a tab
    // it is a page itself and takes no room here.
    if (m_pAlarmDock != nullptr && m_pAlarmDock->parentWidget() == this && !m_pAlarmDock->isHidden()) {
        const int top = frame->mapTo(this, QPoint(0, 0)).y();
        height = qMin(height, m_pAlarmDock->y() - top);
    }
    // A very small window can make the result negative, which is no valid height.
    frame->setFixedHeight(qMax(0, height));
}

void MainWindow::btnHideClicked(bool status)
{
    if (status) {
        // With a window 800 high the collapsed bar lies at y 769, height 30, and the open panel at
        // y 570, height 230. The panel's visibility follows the same flag below.
        m_pAlarmDock->setGeometry(0, height() - kDockHiddenHeightPx - 1, width(), kDockHiddenHeightPx);
    } else {
        m_pAlarmDock->setGeometry(0, height() - kDockOpenHeightPx, width(), kDockOpenHeightPx);
    }
    // Builds the list if needed, before the bar actions ask for it on the next line.
    alarmList()->setVisible(!status);
    m_pAlarmBarActions->hideMissingAlarmKinds();
    // Last, because it reads the dock's new position and height.
    setAlarmPos();
}

void MainWindow::btnMaxClicked()
{
    m_pStatusBar->setButtonVisiable(false);
    m_pStatusBar->m_bMax = true;
    alarmList()->setVisible(true);
    if (pageFrame() != nullptr && pageFrame()->layout() != nullptr) pageFrame()->layout()->setContentsMargins(0, 0, 0, 0);
    // The alarm tab goes right after the current one; without a page stack the index is -1 and the
    // tab goes first.
    const int current = pageStack() != nullptr ? pageStack()->currentIndex() : -1;
    insertTab(current + 1, m_pAlarmDock,
              ResFun::GetPngResUrlByName(QStringLiteral("home/Header/AlarmTab"), true),
              ResFun::GetPngResUrlByName(QStringLiteral("home/Header/AlarmTab_on"), true),
              LoadStringFromID(kAlarmTabTextId), true);
    m_pAlarmBarActions->hideMissingAlarmKinds();
    // As a tab the dock no longer has this window as parent, so the pages get the full height
    // back.
    setAlarmPos();
}

bool MainWindow::dockAlarmBack(QWidget* dock)
{
    // The dock is recognised by its title bar, not by its address, which lets this work without a
    // window object. Other widgets yield false; for the alarm dock the result tells whether the
    // bar is collapsed, and the list is shown to match.
    auto* frame = qobject_cast<VnDockWidget*>(dock);
    auto* bar = frame != nullptr ? qobject_cast<Widget_StatusBar*>(frame->titleBarWidget()) : nullptr;
    if (bar == nullptr) return false;
    bar->setButtonVisiable(true);
    bar->m_bMax = false;
    const bool collapsed = bar->isHide();
    if (frame->widget() != nullptr) frame->widget()->setVisible(!collapsed);
    return collapsed;
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // Keeps the dock's height and pins it to the bottom edge at full width; this must precede
    // setAlarmPos, which measures from it.
    if (m_pAlarmDock != nullptr) m_pAlarmDock->setGeometry(0, h - m_pAlarmDock->height(), w, m_pAlarmDock->height());
    setAlarmPos();
    // A 1200 x 800 window gives the web page 1198 x 712. The sizes are stored and signalled in
    // either login type, but sent directly only where the device's web page exists.
    m_nWebWidth = w - kWebPageWidthMarginPx;
    m_nWebHeight = h - kWebPageHeightMarginPx;
    if (auto* web = dynamic_cast<VNWebPageHooks*>(m_pDevWebPage)) web->SendChangeSize(m_nWebWidth, m_nWebHeight);
    emit WebPageSizeChange(m_nWebWidth, m_nWebHeight);
}

void MainWindow::LockResponse()
{
    if (m_pAlarmDock != nullptr) m_pAlarmDock->setEnabled(false);
    if (isLocalLogin() && m_pHomePage != nullptr) m_pHomePage->SetBtnDisable(true);
}

void MainWindow::UnlockResponse()
{
    if (m_pAlarmDock != nullptr) m_pAlarmDock->setEnabled(true);
    if (isLocalLogin() && m_pHomePage != nullptr) m_pHomePage->SetBtnDisable(false);
}

// Window status.

void MainWindow::saveWindowsStatus()
{
    MainWindowStatusHost host(*this);
    WindowStatusKeeper::saveWindowsStatus(host);
}

void MainWindow::restoreWindowsStatus()
{
    MainWindowStatusHost host(*this);
    WindowStatusKeeper::restoreWindowsStatus(host);
}

// Shut-down.

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Lets the close through when no question is due: on a simple logout, or once an earlier step
    // has settled the matter by clearing the flag.
    if (Model_ServiceLocator::s_simpleLogout || !m_bAskBeforeClosing) {
        QWidget::closeEvent(event);
        return;
    }
    if (!isLocalLogin()) {
        // Cleared first because closeWindowRespone calls close() itself; a close event arising
        // from that must take the branch above and not start the shut-down again.
        m_bAskBeforeClosing = false;
        closeWindowRespone();
        QWidget::closeEvent(event);
        return;
    }
    // Confirmed or refused, the event is ignored on a local login. After a confirmation
    // closeAfterSplash closes the window later.
    if (m_hooks.confirmClose() == kResultConfirmed) {
        m_bAskBeforeClosing = false;
        closeWindowRespone();
    }
    // The closing splash ends the run once the workers have stopped.
    event->ignore();
}

void MainWindow::closeWindowRespone()
{
    m_hooks.stopAlarmTimer();
    // A device login has no splash stage: it logs out, stops the database without waiting, and
    // closes within this call.
    if (!isLocalLogin()) {
        if (auto* web = dynamic_cast<VNWebPageHooks*>(m_pDevWebPage)) web->closeJsonHandle();
        m_hooks.logoutLoginDevice();
        delete VNWindBase::Alarmdialog;
        VNWindBase::Alarmdialog = nullptr;
        m_hooks.stopDatabaseNoWait();
        m_hooks.stopFaceDisk();
        m_bAskBeforeClosing = false;
        close();
        return;
    }
    // Recording and local playback stop first, and the status is saved while the pages and
    // sub-windows are still open; closeAfterSplash closes them later.
    m_hooks.stopCheckedRecord();
    const QList<QWidget*> pages = VNWindBase::m_pPages;
    for (QWidget* page : pages) {
        if (page == nullptr || page->objectName() != kLocalPlaybackKey) continue;
        if (auto* playback = dynamic_cast<VNPageHooks*>(page)) playback->stopAllForClose();
    }
    m_hooks.saveStatus(*this);
    // The splash may call back after the window is gone; the guarded pointer turns that late call
    // into nothing.
    QPointer<MainWindow> self(this);
    m_hooks.showClosingSplash([self] {
        if (self != nullptr) self->closeAfterSplash();
    });
}

void MainWindow::quitMain()
{
    if (isLocalLogin()) m_hooks.logoutDevices();
    // Cleared along with the delete, so that setAlarmPos and the destructor find no dialog instead
    // of a dangling pointer.
    delete VNWindBase::Alarmdialog;
    VNWindBase::Alarmdialog = nullptr;
    m_hooks.stopAlarmPictures();
    m_hooks.stopDiskRotation();
    // The last statement before the worker's final flush: after the event loop ends the
    // worker has stopped and a log-off queued then would never be written.
    m_hooks.recordLogoff();
    m_hooks.stopDatabase();
    m_hooks.stopFaceDisk();
}

void MainWindow::closeAfterSplash()
{
    // Lets closeEvent accept the close() at the end; otherwise the user would be asked a second
    // time. The sub-windows go first, the main window last.
    m_bAskBeforeClosing = false;
    const QList<VNWindBase*> windows = subWindows();
    for (VNWindBase* window : windows) {
        if (window != nullptr) window->close();
    }
    close();
}

void MainWindow::releaseSdks()
{
    // Player and network library share one flag and are released together, the player first; ONVIF
    // has its own flag and is released independently of them.
    if (vnwrap::take_release(s_global_init_lib)) {
        m_hooks.releasePlayer();
        m_hooks.releaseNet();
    }
    if (vnwrap::take_release(s_global_onvif_init_lib)) m_hooks.releaseOnvif();
}

void MainWindow::OnStopWait()
{
    // The simple-logout flag goes into the script context, and the start itself is a hook, so the
    // scripts can be replaced like the other outside work.
    ExitScripts::run(m_hooks.scriptContext(Model_ServiceLocator::s_simpleLogout), m_hooks.startScript);
}
