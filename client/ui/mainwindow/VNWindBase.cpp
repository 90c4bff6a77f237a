#include "VNWindBase.h"

#include "Dialog_Base.h"
#include "MimeData.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "TitleBar.h"
#include "VNAppSettings.h"
#include "VNPageHooks.h"
#include "VnScrollArea.h"
#include "WindowSizing.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopWidget>
#include <QDrag>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstring>

VNWindBase* VNWindBase::s_mainwindow = nullptr;
QList<QWidget*> VNWindBase::m_pPages;
QList<VNWindBase::WndIndexName> VNWindBase::s_preWnds;
Dialog_Alarm* VNWindBase::Alarmdialog = nullptr;

namespace {

const QLatin1String kLiveKey("Mainview");
const QLatin1String kRemotePlaybackKey("Remote_PlayBack");
const QLatin1String kLocalPlaybackKey("Local_PlayBack");
const QLatin1String kAlarmKey("alarm");

struct Hooks
{
    VNWindBase::LockWindowFactory lockWindow;
    VNWindBase::DragRunner dragRunner;
    VNWindBase::DialogRunner dialogRunner;
    VNWindBase::CursorPosFn cursorPos;
    VNWindBase::WindowAreaFn windowArea;
    VNWindBase::PointAreaFn pointArea;
    VNWindBase::AlarmDockFn alarmDock;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

// The drag record of every live window, by address. A drop is matched against these
// addresses before anything is read through one.
QHash<quintptr, VNWindBase*>& dragRecords()
{
    static QHash<quintptr, VNWindBase*> records;
    return records;
}

bool localLogin()
{
    return Model_ServiceLocator::vn_nLoginType == 0;
}

bool hoverPictures()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->m_bHoverPictures;
}

QVariant pageData(QWidget* page)
{
    return QVariant::fromValue(static_cast<void*>(page));
}

QPoint cursorPos()
{
    return hooks().cursorPos ? hooks().cursorPos() : QCursor::pos();
}

QRect pointArea(const QPoint& point)
{
    if (hooks().pointArea) {
        return hooks().pointArea(point);
    }
    QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

QRect windowArea(const QWidget* window)
{
    if (hooks().windowArea) {
        return hooks().windowArea(window);
    }
    return QApplication::desktop()->availableGeometry(window);
}

} // namespace

void VNWindBase::setLockWindowFactory(LockWindowFactory factory)
{
    hooks().lockWindow = std::move(factory);
}

void VNWindBase::setDragRunner(DragRunner runner)
{
    hooks().dragRunner = std::move(runner);
}

void VNWindBase::setDialogRunner(DialogRunner runner)
{
    hooks().dialogRunner = std::move(runner);
}

int VNWindBase::runDialog(QDialog& dialog)
{
    return hooks().dialogRunner ? hooks().dialogRunner(dialog) : dialog.exec();
}

void VNWindBase::setCursorPosFn(CursorPosFn fn)
{
    hooks().cursorPos = std::move(fn);
}

void VNWindBase::setWindowAreaFn(WindowAreaFn fn)
{
    hooks().windowArea = std::move(fn);
}

void VNWindBase::setPointAreaFn(PointAreaFn fn)
{
    hooks().pointArea = std::move(fn);
}

void VNWindBase::setAlarmDockFn(AlarmDockFn fn)
{
    hooks().alarmDock = std::move(fn);
}

VNWindBase::VNWindBase(QWidget* parent, bool isSubWindow)
    : QFrame(parent), m_bSubWindow(isSubWindow)
{
    dragRecords().insert(reinterpret_cast<quintptr>(&m_dragData), this);
    // Turning into a window reparents the widget, and with an application style sheet that
    // re-polishes every child: it happens here, while there are none yet.
    setWindowFlags(Qt::Window);
    VNWindBase::CreateWidget();
    VNWindBase::CreateLayout();
    VNWindBase::CreateConnection();
    VNWindBase::SetStyle();
    VNWindBase::InitWindows();
}

VNWindBase::~VNWindBase()
{
    dragRecords().remove(reinterpret_cast<quintptr>(&m_dragData));
    // Pages still in the stack die with the window; the list of all pages must not keep them.
    for (int i = 0; i < m_pStackWidget->count(); ++i) {
        m_pPages.removeAll(m_pStackWidget->widget(i));
    }
    if (s_mainwindow == this) {
        s_mainwindow = nullptr;
    } else if (s_mainwindow != nullptr) {
        s_mainwindow->m_subWindows.removeAll(this);
    }
}

// ---- building ----

void VNWindBase::CreateWidget()
{
    // Each container gets its style sheet and its place in this window before it holds
    // anything, and each part is built where it stays: every reparenting or style sheet
    // re-polishes all that the widget holds.
    m_pScrollArea = new VnScrollArea(this);
    m_pScrollArea->setStyleSheet(QStringLiteral(".VnScrollArea { border: none; }"));
    m_pPageFrame = new QFrame;
    m_pScrollArea->setWidget(m_pPageFrame);
    m_pHeaderStack = new QStackedWidget(m_pPageFrame);
    m_pTitleBar = new TitleBar(m_pHeaderStack);
    m_pHeaderStack->addWidget(m_pTitleBar);
    m_pHeaderStack->setCurrentWidget(m_pTitleBar);
    m_pStackWidget = new QStackedWidget(m_pPageFrame);
    m_pSizing = new WindowSizing(*this, *m_pTitleBar, &windowArea);
}

QWidget* VNWindBase::lockWindow()
{
    if (m_lockWindow.widget != nullptr) {
        return m_lockWindow.widget;
    }
    if (hooks().lockWindow) {
        m_lockWindow = hooks().lockWindow(m_pHeaderStack);
    }
    if (m_lockWindow.widget == nullptr) {
        m_lockWindow = LockWindow();
        m_lockWindow.widget = new QWidget(m_pHeaderStack);
    }
    QWidget* lock = m_lockWindow.widget;
    m_pHeaderStack->addWidget(lock);
    lock->setFixedHeight(m_pTitleBar->height());
    const QMetaObject* lockMeta = lock->metaObject();
    if (lockMeta->indexOfSignal("moveWindowRequest(QPoint)") >= 0) {
        connect(lock, SIGNAL(moveWindowRequest(QPoint)), m_pSizing, SLOT(moveBy(QPoint)));
    }
    if (lockMeta->indexOfSignal("UnlockApp()") >= 0) {
        connect(lock, SIGNAL(UnlockApp()), this, SLOT(UnlockResponseBase()));
    }
    if (m_bLockPicOnly && m_lockWindow.showPicOnly) {
        m_lockWindow.showPicOnly();
    }
    return lock;
}

void VNWindBase::CreateLayout()
{
    auto* frameLayout = new QVBoxLayout(m_pPageFrame);
    frameLayout->addWidget(m_pHeaderStack);
    frameLayout->addSpacing(2);
    frameLayout->addWidget(m_pStackWidget);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);

    VnScrollArea* scrollArea = m_pScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea->setVerticalScrollBarPolicy(m_bSubWindow ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);

    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(1, 1, 1, 1);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(scrollArea, 1);
}

void VNWindBase::CreateConnection()
{
    connect(m_pTitleBar, &TitleBar::minRequest, m_pSizing, &WindowSizing::minimize);
    connect(m_pTitleBar, &TitleBar::closeRequest, this, &VNWindBase::closeWindBase);
    connect(m_pTitleBar, &TitleBar::showMinRequest, m_pSizing, &WindowSizing::restore);
    connect(m_pTitleBar, &TitleBar::showMaxRequest, m_pSizing, &WindowSizing::showMaximizedOnce);
    connect(m_pTitleBar, &TitleBar::show1024768, m_pSizing, &WindowSizing::show1024x768);
    connect(m_pTitleBar, &TitleBar::show1280800, m_pSizing, &WindowSizing::show1280x800);
    connect(m_pTitleBar, &TitleBar::show19201080, m_pSizing, &WindowSizing::show1920x1280);
    connect(m_pTitleBar, &TitleBar::moveWindowRequest, m_pSizing, &WindowSizing::moveBy);
    connect(m_pTitleBar, &TitleBar::currentChanged, this, &VNWindBase::setWidget);
    connect(m_pTitleBar, &TitleBar::tabCloseRequested, this,
            static_cast<void (VNWindBase::*)(int)>(&VNWindBase::removeTab));
    connect(m_pTitleBar, &TitleBar::tabLeave, this, &VNWindBase::dragWidget, Qt::QueuedConnection);
    connect(m_pTitleBar, &TitleBar::dragIn, this, &VNWindBase::dragInWindow);
    connect(m_pTitleBar, &TitleBar::lockApp, this, &VNWindBase::LockResponseBase);
    connect(this, &VNWindBase::widgetRemoved, this, &VNWindBase::tabClosed);
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        connect(users, &vnAccountTableModel::curUserChangeSingal, this,
                &VNWindBase::CheckCuruserRights);
    }
    connect(this, &VNWindBase::maxWindowRequest, this, &VNWindBase::maxWindowRespone);
}

void VNWindBase::SetStyle()
{
    m_subWindows.clear();
    setObjectName(QStringLiteral("BaseWindow"));
    setWindowIcon(ResFun::GetWindowIcon(QStringLiteral("app.png")));
    setMinimumSize(kMinWidth, kMinHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTitleBar->loadBkPixmap(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TitleBar_bk")),
                              QString(), QString());
    m_pHeaderStack->setFixedHeight(m_pTitleBar->height());
    m_pTitleBar->SetTitlePixmap(ResFun::GetImageFromFile(QStringLiteral("app_name.png")));
}

void VNWindBase::InitWindows()
{
    if (!s_preWnds.isEmpty()) {
        return;
    }
    for (int i = 1; i <= kMaxLivePages; ++i) {
        s_preWnds.append(WndIndexName{QString::number(i), false});
    }
}

void VNWindBase::translateLanguage(bool changed)
{
    Q_UNUSED(changed);
}

void VNWindBase::selPage(QWidget* page, int index)
{
    Q_UNUSED(page);
    Q_UNUSED(index);
}

bool VNWindBase::isCtrBarShow(int y, int x, int height)
{
    Q_UNUSED(y);
    Q_UNUSED(x);
    Q_UNUSED(height);
    return false;
}

void VNWindBase::openSubWindow(int kind, bool btn)
{
    Q_UNUSED(kind);
    Q_UNUSED(btn);
}

void VNWindBase::closeWindowRespone() {}

void VNWindBase::openLocalPlayer() {}

void VNWindBase::SetWindowTitle(const QString& title, const QString& subTitle)
{
    if (m_pTitleBar != nullptr) {
        m_pTitleBar->setTitle(title, subTitle);
    }
}

void VNWindBase::SetTitlePixmap(const QString& path)
{
    if (m_pTitleBar != nullptr) {
        m_pTitleBar->SetTitlePixmap(path);
    }
}

void VNWindBase::setSubWindowFlag()
{
    // The main window's minimum would not let a dragged-out page have its own small window.
    setMinimumSize(0, 0);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                   Qt::WindowStaysOnTopHint);
    setGeometry(QRect(cursorPos(), QSize(kSubWindowWidth, kSubWindowHeight)));
    m_pTitleBar->fixFirstTab(false);
    m_pTitleBar->hideUserToolMenu();
    m_bLockPicOnly = true;
    if (m_lockWindow.showPicOnly) {
        m_lockWindow.showPicOnly();
    }
    if (s_mainwindow != nullptr && s_mainwindow != this) {
        connect(s_mainwindow, &VNWindBase::mApplock, this, &VNWindBase::LockResponseBase);
        connect(s_mainwindow, &VNWindBase::mAppUnlock, this, &VNWindBase::UnlockResponseBase);
    }
}

void VNWindBase::appendSubWindow(VNWindBase* window)
{
    if (window != nullptr && window != this && !m_subWindows.contains(window)) {
        m_subWindows.append(window);
    }
}

// ---- pages and tabs ----

void VNWindBase::addTab(QWidget* page, const QString& text)
{
    insertTab(0, page, QString(), QString(), text, true);
}

void VNWindBase::addTab(QWidget* page, const QString& icon, const QString& hoverIcon,
                        const QString& text)
{
    insertTab(0, page, icon, hoverIcon, text, true);
}

void VNWindBase::insertTab(int index, QWidget* page, const QString& icon, const QString& hoverIcon,
                           const QString& text, bool checkLimit)
{
    if (page == nullptr) {
        return;
    }
    QString name;
    bool addEnable = false;
    if (s_mainwindow != nullptr) {
        const QString key = page->objectName();
        const bool liveKey = key == kLiveKey && localLogin();
        const bool numbered = liveKey && !hoverPictures();
        int count = 0;
        QList<VNWindBase*> windows = s_mainwindow->m_subWindows;
        windows.append(this);
        // A page without key is no page of the factory and never stands for another one.
        for (VNWindBase* window : qAsConst(windows)) {
            QStackedWidget* stack = window->m_pStackWidget;
            for (int i = 0; !key.isEmpty() && i < stack->count(); ++i) {
                QWidget* open = stack->widget(i);
                if (open == page || open->objectName() != key) {
                    continue;
                }
                if (!liveKey) {
                    if (window->m_bSubWindow) {
                        window->raise();
                    }
                    window->m_pTitleBar->setCurrentByData(pageData(open));
                    stack->setCurrentWidget(open);
                    return;
                }
                ++count;
            }
        }
        if (count >= kMaxLivePages && checkLimit) {
            Msg()->setMsg(LoadStringFromID(kLivePageLimitTextId), 0, false);
            return;
        }
        if (numbered) {
            name = getWndIndexName();
            addEnable = true;
            // Numbered live tabs read 1, 2, 3 from the left: a new one goes after the last.
            for (int i = 0; i < m_pTitleBar->count(); ++i) {
                QWidget* open = pageOfTab(i);
                if (open != nullptr && open->objectName() == key) index = i + 1;
            }
        }
    }
    if (m_pStackWidget->indexOf(page) >= 0) {
        // Already a page of this window: only bring it forward.
        m_pTitleBar->setCurrentByData(pageData(page));
        m_pStackWidget->setCurrentWidget(page);
        return;
    }
    m_pStackWidget->addWidget(page);
    QVariant data = pageData(page);
    index = qBound(0, index, m_pTitleBar->count());
    m_pTitleBar->insertTab(index, icon, hoverIcon, text, data, addEnable, name);
    m_pStackWidget->setCurrentWidget(page);
}

QWidget* VNWindBase::pageOfTab(int index) const
{
    const QVariant data = m_pTitleBar->getData(index);
    if (data.userType() != QMetaType::VoidStar) {
        return nullptr;
    }
    // Compared by address only: the tab's value is trusted no further than the stack.
    auto* page = static_cast<QWidget*>(data.value<void*>());
    return page != nullptr && m_pStackWidget->indexOf(page) >= 0 ? page : nullptr;
}

bool VNWindBase::takePageOut(int index, bool release, bool animate)
{
    QWidget* page = pageOfTab(index);
    if (page == nullptr) {
        return false;
    }
    // The tab goes first: the title bar then shows another tab while the page is still the
    // stack's current one, so the switch leaves this page and returns to the one shown next.
    // Taken out of the stack first, the stack would already show another page, silently, and
    // the switch would take that page as the one left (a live page left twice forgets the
    // streams it paused and stays black).
    m_pTitleBar->removeTab(index, animate);
    m_pStackWidget->removeWidget(page);
    if (release) {
        emit widgetRemoved(page);
    }
    return true;
}

void VNWindBase::removeTab(int index)
{
    removeTab(index, true);
}

void VNWindBase::removeTab(int index, bool release)
{
    takePageOut(index, release, false);
}

void VNWindBase::removeDragTab(int index, bool release)
{
    takePageOut(index, release, true);
}

void VNWindBase::closePage(QWidget* page)
{
    if (page == nullptr) {
        return;
    }
    QVariant data = pageData(page);
    m_pTitleBar->removeTab(data, false);
}

void VNWindBase::removeAllSubTab()
{
    closeTabsFrom(0);
}

void VNWindBase::removeAllTab()
{
    closeTabsFrom(1);
    QList<QPointer<VNWindBase>> windows;
    for (VNWindBase* window : qAsConst(m_subWindows)) {
        windows.append(window);
    }
    for (const QPointer<VNWindBase>& window : qAsConst(windows)) {
        if (window) {
            window->removeAllSubTab();
        }
    }
}

void VNWindBase::closeTabsFrom(int first)
{
    // A tab that does not close (it holds no page of this window) is stepped over instead of
    // being asked again forever.
    int index = first;
    while (m_pTitleBar->count() > index) {
        const int before = m_pTitleBar->count();
        emit m_pTitleBar->tabCloseRequested(index);
        if (m_pTitleBar->count() >= before) {
            ++index;
        }
    }
}

QWidget* VNWindBase::getCurrentWidget() const
{
    return m_pStackWidget->currentWidget();
}

void VNWindBase::getAllWidgets(QList<QWidget*>& list) const
{
    for (int i = 0; i < m_pStackWidget->count(); ++i) {
        list.append(m_pStackWidget->widget(i));
    }
}

QString VNWindBase::getWidgetText(QWidget* page) const
{
    if (m_pTitleBar == nullptr) {
        return QString();
    }
    QVariant data = pageData(page);
    return m_pTitleBar->getText(data);
}

void VNWindBase::setWidget(int index)
{
    if (index < 0) {
        return;
    }
    openOrCloseSound(getCurrentWidget(), true);
    openOrClosePreview(getCurrentWidget(), true);
    if (QWidget* page = pageOfTab(index)) {
        m_pStackWidget->setCurrentWidget(page);
        selPage(page, index);
    }
    openOrClosePreview(getCurrentWidget(), false);
    openOrCloseSound(getCurrentWidget(), false);
}

void VNWindBase::openOrCloseSound(QWidget* page, bool hide)
{
    auto* pageHooks = dynamic_cast<VNPageHooks*>(page);
    if (pageHooks == nullptr) {
        return;
    }
    const QString key = page->objectName();
    if (key == kLiveKey) {
        pageHooks->openOrCloseSoundForPageChange(hide);
    } else if (key == kRemotePlaybackKey || key == kLocalPlaybackKey) {
        // Playback stops both when its page is left and when it is shown again.
        pageHooks->openOrCloseSoundForPageChange(true);
    }
}

void VNWindBase::openOrClosePreview(QWidget* page, bool hide)
{
    auto* pageHooks = dynamic_cast<VNPageHooks*>(page);
    if (pageHooks != nullptr && page->objectName() == kLiveKey) {
        pageHooks->openOrClosePreviewForPageChange(hide);
    }
}

void VNWindBase::deletePage(QWidget* page)
{
    m_pPages.removeAll(page);
    page->setParent(nullptr);
    delete page;
}

void VNWindBase::tabClosed(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    const QString key = widget->objectName();
    if (key == kAlarmKey) {
        widget->setParent(this);
        const bool collapsed = hooks().alarmDock ? hooks().alarmDock(widget) : false;
        const int w = width();
        const int h = height();
        if (collapsed) {
            widget->setGeometry(0, h - 31, w, 30);
        } else {
            widget->setGeometry(0, h - 230, w, 230);
        }
        widget->show();
        emit moveAlarmBar();
        return;
    }
    if (key == kRemotePlaybackKey || key == kLiveKey) {
        if (auto* pageHooks = dynamic_cast<VNPageHooks*>(widget)) {
            pageHooks->stopAllForClose();
        }
    }
    deletePage(widget);
    if (m_bSubWindow && m_pTitleBar->count() == 0) {
        close();
    }
}

// ---- dragging tabs between windows ----

VNWindBase::VNTabDragData* VNWindBase::dragRecordOf(const QMimeData* data)
{
    // Only mime data made by this process's own drags is of this type; the platform wraps a
    // drag from another process in mime data of its own.
    if (dynamic_cast<const MimeData<VNTabDragData*>*>(data) == nullptr) {
        return nullptr;
    }
    const QByteArray bytes = data->data(QLatin1String(kDragMimeType));
    if (bytes.size() != int(sizeof(VNTabDragData*))) {
        return nullptr;
    }
    quintptr address = 0;
    std::memcpy(&address, bytes.constData(), sizeof(address));
    VNWindBase* window = dragRecords().value(address, nullptr);
    // The record names a page only while its drag runs and no window has taken it.
    if (window == nullptr || window->m_dragData.page == nullptr) {
        return nullptr;
    }
    return &window->m_dragData;
}

void VNWindBase::dragWidget(int index)
{
    QWidget* page = pageOfTab(index);
    if (page == nullptr) {
        return;
    }
    m_dragData.icon = m_pTitleBar->getIconStr(index);
    m_dragData.text = m_pTitleBar->getText(index);
    m_dragData.hoverIcon = m_pTitleBar->getIcon_hoverStr(index);
    m_dragData.page = page;
    m_pTitleBar->setMimeType(QLatin1String(kDragMimeType));

    auto* drag = new QDrag(this);
    drag->setPixmap(page->grab().scaledToHeight(kDragPictureHeight, Qt::FastTransformation));
    auto* mime = new MimeData<VNTabDragData*>;
    mime->setPointer(QLatin1String(kDragMimeType), &m_dragData);
    drag->setMimeData(mime);

    removeDragTab(index, false);
    if (m_bSubWindow && m_pTitleBar->count() == 0) {
        // Deleted on close only once control is back in the outer event loop, after the drag,
        // so the drag record stays valid below.
        close();
    }

    const Qt::DropAction result =
        hooks().dragRunner ? hooks().dragRunner(*drag) : drag->exec(Qt::MoveAction);
    drag->deleteLater();

    // A window that took the drop cleared the record's page. Anything else (no drop, or a drop
    // accepted by something that is not one of our title bars) leaves the page without a
    // window, and it gets one of its own.
    QWidget* left = m_dragData.page;
    m_dragData.page = nullptr;
    if (left == nullptr) {
        return;
    }
    Q_UNUSED(result);

    auto* window = new VNWindBase(nullptr, true);
    window->setSubWindowFlag();
    if (s_mainwindow != nullptr) {
        s_mainwindow->appendSubWindow(window);
    }
    // The page only moves, so the live-page limit does not apply.
    window->insertTab(0, left, m_dragData.icon, m_dragData.hoverIcon, m_dragData.text, false);

    const QPoint pointer = cursorPos();
    const QRect area = pointArea(pointer).adjusted(0, 0, -3, -3);
    QPoint at = window->pos();
    if (!area.contains(at)) {
        at.setX(qMin(at.x(), area.right()));
        at.setY(qMin(at.y(), area.bottom()));
        window->move(at);
    }
    if (s_mainwindow != nullptr && s_mainwindow->isVisible()) {
        window->show();
    }
}

void VNWindBase::dragInWindow(int index, const QMimeData* dragDate)
{
    VNTabDragData* record = dragRecordOf(dragDate);
    if (record == nullptr) {
        return;
    }
    QWidget* page = record->page;
    // Taking the page consumes the record: the source window sees the drop was taken, and
    // the same payload cannot place the page twice.
    record->page = nullptr;
    page->setParent(this);
    insertTab(index, page, record->icon, record->hoverIcon, record->text, false);
}

// ---- window index names and the live-page limit ----

QString VNWindBase::getWndIndexName()
{
    for (WndIndexName& entry : s_preWnds) {
        if (!entry.inUse) {
            entry.inUse = true;
            return entry.name;
        }
    }
    return QString();
}

void VNWindBase::clearWndIndexName(QString name)
{
    for (WndIndexName& entry : s_preWnds) {
        if (entry.name == name) {
            entry.inUse = false;
            return;
        }
    }
}

bool VNWindBase::isBeyondPreViewNum() const
{
    if (s_mainwindow == nullptr || !localLogin()) {
        return false;
    }
    int count = 0;
    auto countIn = [&count](const QStackedWidget* stack) {
        for (int i = 0; i < stack->count(); ++i) {
            if (stack->widget(i)->objectName() == kLiveKey) {
                ++count;
            }
        }
    };
    for (VNWindBase* window : qAsConst(s_mainwindow->m_subWindows)) {
        if (window != this) {
            countIn(window->m_pStackWidget);
        }
    }
    countIn(m_pStackWidget);
    return count > kMaxLivePages - 1;
}

// ---- window sizes ----

bool VNWindBase::isMaxWindow() const
{
    return m_pSizing->isMaximized();
}

QRect VNWindBase::normalGeometry() const
{
    return m_pSizing->normalGeometry();
}

void VNWindBase::maxWindowRespone()
{
    m_pSizing->maximize();
}

void VNWindBase::showWndMaximize() {}

void VNWindBase::DoubleClickedTitle() {}

// ---- lock, rights, closing ----

void VNWindBase::CheckCuruserRights()
{
    // The rights object is replaced whenever the user changes; nothing here depends on it.
    (void)Model_ServiceLocator::getCurUserRight();
}

void VNWindBase::LockResponseBase()
{
    QWidget* lock = lockWindow();
    emit mApplock();
    if (m_lockWindow.clearPwd) {
        m_lockWindow.clearPwd();
    }
    m_pHeaderStack->setCurrentWidget(lock);
    if (QWidget* page = getCurrentWidget()) {
        page->setDisabled(true);
    }
}

void VNWindBase::UnlockResponseBase()
{
    emit mAppUnlock();
    m_pHeaderStack->setCurrentWidget(m_pTitleBar);
    if (QWidget* page = getCurrentWidget()) {
        page->setEnabled(true);
    }
}

bool VNWindBase::runClose()
{
    if (m_bSubWindow) {
        while (m_pStackWidget->count() > 0) {
            QWidget* page = m_pStackWidget->widget(0);
            m_pStackWidget->removeWidget(page);
            deletePage(page);
        }
        if (s_mainwindow != nullptr) {
            s_mainwindow->m_subWindows.removeAll(this);
        }
        close();
        return true;
    }
    if (!localLogin()) {
        emit closeWindowRequest();
        return true;
    }
    Dialog_Base frame(new Widget_ConfirmBox(LoadStringFromID(kCloseQuestionTextId)),
                      LoadStringFromID(kCloseTitleTextId), this, true, 0);
    frame.activateWindow();
    if (runDialog(frame) != 0) {
        return false;
    }
    emit closeWindowRequest();
    return true;
}

void VNWindBase::closeWindBase()
{
    if (m_bSubWindow) {
        runClose();
        return;
    }
    // The title strip's close button takes the same road as the window's own close request,
    // which the main window answers with its question, log-off and shut-down.
    close();
}

void VNWindBase::closeEvent(QCloseEvent* event)
{
    // A main window whose close was not confirmed stays open.
    if (!runClose()) {
        event->ignore();
    }
}
