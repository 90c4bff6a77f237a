/*
 * Draws the window's title strip and manages its page tabs, window buttons and menus. Tabs are
 * kept in m_tabs in display order and placed by hand between the title column and the button
 * column; those that do not fit are hidden and offered in a drop-down menu. A change to the strip
 * recounts the visible tabs, keeps the current one among them where it can be moved, and then
 * repositions. The bar does not close pages or move the window itself: it emits signals and the
 * owner acts on them.
 */
#include "TitleBar.h"

#include "DeviceIteminfo.h"
#include "FirmwareNoticeButton.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "PlainText.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNLog.h"
#include "VNTab.h"
#include "VNUserTable.h"
#include "VNWindBase.h"
#include "VnPushButton.h"
#include "WaitingDialog.h"
#include "Widget_Cpu.h"
#include "XmlLanguage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One value per process, shared by the title bars of all windows. An empty function means that
// nothing was set, and callers test for that before calling.
TitleBar::ContentFactory& aboutFactory()
{
    static TitleBar::ContentFactory factory;
    return factory;
}

TitleBar::SwitchUserFactory& switchUserFactory()
{
    static TitleBar::SwitchUserFactory factory;
    return factory;
}

TitleBar::UserCount& userCount()
{
    static TitleBar::UserCount count;
    return count;
}

int& waitGuardMs()
{
    static int ms = TitleBar::kWaitGuardMs;
    return ms;
}

bool hoverPictures()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->m_bHoverPictures;
}

QPoint rounded(const QPointF& point)
{
    return QPoint(qRound(point.x()), qRound(point.y()));
}

// Whether a tab's data names a widget called "alarm" (the alarm panel shown as a page).
bool isAlarmPage(const QVariant& data)
{
    if (!data.canConvert<void*>()) {
        return false;
    }
    auto* object = static_cast<QObject*>(data.value<void*>());
    return object != nullptr && object->objectName() == QLatin1String("alarm");
}

} // namespace

void TitleBar::setAboutFactory(ContentFactory factory)
{
    aboutFactory() = std::move(factory);
}

void TitleBar::setSwitchUserFactory(SwitchUserFactory factory)
{
    switchUserFactory() = std::move(factory);
}

void TitleBar::setUserCount(UserCount count)
{
    userCount() = std::move(count);
}

void TitleBar::setWaitGuardMs(int ms)
{
    // Zero or a negative value restores the default instead of making the guard fire at once.
    waitGuardMs() = ms > 0 ? ms : kWaitGuardMs;
}

TitleBar::TitleBar(QWidget* parent) : QFrame(parent), m_strMimeType(QLatin1String(kDefaultMimeType))
{
    setAcceptDrops(true);
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Decided before any tab exists, because the width enters each tab's size and the calculation
    // of how many fit.
    if (settings != nullptr && settings->m_bWideDeviceLoginTabs &&
        Model_ServiceLocator::vn_nLoginType == 1) {
        m_nTabWidth = kWideTabWidth;
    }
    // The order matters: connections and layout dereference the widgets made in the first call,
    // and SetStyle() sets the final visibility of the buttons.
    CreateWidget();
    CreateConnection();
    CreateLayout();
    SetStyle();
}

TitleBar::~TitleBar()
{
    // The dialog lives outside the bar's children while it is up; it goes with the bar.
    if (m_pWaitingDlg) {
        delete m_pWaitingDlg.data();
    }
}

void TitleBar::CreateWidget()
{
    m_pWaitTimer = new QTimer(this);
    // Guards a waiting dialog: it fires once per wait and ends a dialog that nobody stopped.
    m_pWaitTimer->setSingleShot(true);
    m_pTitleLabel = new QLabel(this);
    m_pTitleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pSubTitleLabel = new QLabel(this);
    PlainText::labels({m_pTitleLabel, m_pSubTitleLabel});
    m_pSubTitleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pCpu = new Widget_Cpu(this);
    m_pMainLayout = new QHBoxLayout;
    // Belongs to no layout; dragMoveEvent() places it over the gap where a dropped tab would go.
    m_pDropMarker = new QWidget(this);
    m_pDropMarker->setStyleSheet(QStringLiteral("background-color:red"));
    m_pDropMarker->hide();
    m_pOverflowMenu = new QMenu(this);
    m_pUserMenu = new QMenu(this);

    auto action = [this](const char* icon, int textId) {
        return new QAction(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(icon))),
                           LoadStringFromID(textId), this);
    };
    m_pLockAction = action("home/Header/lock", 715);
    m_pHelpAction = action("home/Header/help", 1128);
    m_pAboutAction = action("home/Header/about", 325);
    m_pSwitchUserAction = action("home/Header/user", 277);
    m_pLogoutAction = action("home/Header/shutdown", 1129);
    m_pUserMenu->addAction(m_pLockAction);
    // Switching the user is offered for login type 0 alone. For the other types the log-out entry
    // is added further down instead.
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        m_pUserMenu->addAction(m_pSwitchUserAction);
    }
    m_pUserMenu->addAction(m_pAboutAction);
    m_pUserMenu->addAction(m_pHelpAction);

    m_pMinBtn = new SSToolButton(this, false);
    m_pMaxBtn = new SSToolButton(this, false);
    m_pCloseBtn = new SSToolButton(this, false);
    m_pRestoreBtn = new SSToolButton(this, false);
    m_pUserBtn = new SSToolButton(this, false);
    m_pUpgradeBtn = new FirmwareNoticeButton(this);
    m_pDropDownBtn = new VnPushButton(this);

    m_pViewMenu = new QMenu(this);
    m_p1024768Action = m_pViewMenu->addAction(LoadStringFromID(1175));
    m_p1280800Action = m_pViewMenu->addAction(LoadStringFromID(1176));
    m_p19201080Action = m_pViewMenu->addAction(LoadStringFromID(1177));
    for (QAction* size : sizeActions()) {
        size->setCheckable(true);
    }
    m_pPlayerAction = m_pViewMenu->addAction(LoadStringFromID(1231));
    m_pViewBtn = new SSToolButton(this, false);

    auto style = [](SSToolButton* button, const char* sprite, int tipId) {
        button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(sprite)), 3, 16, 6, 0);
        // A negative id means no tooltip; the user button passes -1 when there is no account
        // login.
        if (tipId >= 0) {
            button->setToolTip(LoadStringFromID(tipId));
        }
    };
    const bool accountLogin = Model_ServiceLocator::vn_nLoginType == 0;
    style(m_pViewBtn, "home/Header/view", 1178);
    m_pViewBtn->hide();
    style(m_pMinBtn, "home/Header/mini", 138);
    style(m_pMaxBtn, "home/Header/max", 136);
    style(m_pCloseBtn, "home/Header/close", 42);
    style(m_pRestoreBtn, "home/Header/restore", 547);
    style(m_pUserBtn, "home/Header/userSwitch", accountLogin ? 277 : -1);
    if (!accountLogin) m_pUpgradeBtn->setToolTip(LoadStringFromID(548));
    m_pDropDownBtn->setResName(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/tab_dropdown")),
                               QSize(kDropDownWidth, kHeight), QString());
    m_pDropDownBtn->setToolTip(LoadStringFromID(1606));

    m_pUpgradeBtn->hide();
    m_pLogoutAction->setVisible(false);
    if (!accountLogin) {
        m_pLogoutAction->setVisible(true);
        m_pUserMenu->addAction(m_pLogoutAction);
        DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
        // The button was hidden just above and comes back at start only if a firmware notice is
        // offered for this device.
        if (FirmwareNoticeButton::offeredFor(device)) {
            m_pUpgradeBtn->show();
        }
    }
}

void TitleBar::CreateConnection()
{
    // The upgrade button hears the device's notices and its own clicks.
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        m_pUpgradeBtn->watchDevice(Model_ServiceLocator::getDevForDevLogin());
    }
    connect(m_pMinBtn, &QToolButton::clicked, this, &TitleBar::minRequest);
    connect(m_pCloseBtn, &QToolButton::clicked, this, &TitleBar::closeRequest);
    connect(m_pUserBtn, &QToolButton::clicked, this, &TitleBar::switchUserMenu);
    connect(m_pViewBtn, &QToolButton::clicked, this, &TitleBar::viewMenu);
    connect(m_pDropDownBtn, &QPushButton::clicked, this, &TitleBar::popupMenu);
    connect(m_pSwitchUserAction, &QAction::triggered, this, &TitleBar::switchUser);
    connect(m_pLockAction, &QAction::triggered, this, &TitleBar::openlock);
    connect(m_pHelpAction, &QAction::triggered, this, &TitleBar::openHelp);
    connect(m_pAboutAction, &QAction::triggered, this, &TitleBar::openAbout);
    connect(m_pLogoutAction, &QAction::triggered, this, &TitleBar::logout);
    // The flag and the button pair change before the signal, so a receiver finds the bar already
    // in its new state. showMinRequest here asks for the restored size; minimising is minRequest.
    connect(m_pRestoreBtn, &QToolButton::clicked, this, [this](bool) {
        m_bMaximized = false;
        showSizeButtons();
        emit showMinRequest();
    });
    connect(m_pMaxBtn, &QToolButton::clicked, this, [this](bool) {
        m_bMaximized = true;
        showSizeButtons();
        emit showMaxRequest();
    });
    connect(m_pWaitTimer, &QTimer::timeout, this, &TitleBar::stopWaitForDialg);
    connect(m_p1024768Action, &QAction::triggered, this, &TitleBar::show1024768);
    connect(m_p1280800Action, &QAction::triggered, this, &TitleBar::show1280800);
    connect(m_p19201080Action, &QAction::triggered, this, &TitleBar::show19201080);
    connect(m_pPlayerAction, &QAction::triggered, this, &TitleBar::OpenPlayer);
}

// The layout holds the title column, a stretch, the drop-down button and the button column. The
// tabs are not in it: resizeTabsPositon() lays them over the stretch. Both column layouts are kept
// as members because their geometry bounds the room for tabs.
void TitleBar::CreateLayout()
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);

    m_pTitleLayout = new QVBoxLayout;
    m_pTitleLayout->addStretch(1);
    m_pTitleLayout->addWidget(m_pTitleLabel);
    m_pTitleLayout->addStretch(1);
    // The left margin counts as part of the column, so it also pushes the first tab to the right.
    m_pTitleLayout->setContentsMargins(190, 0, 0, 20);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(7);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    for (QWidget* button : {static_cast<QWidget*>(m_pViewBtn), static_cast<QWidget*>(m_pUpgradeBtn),
                            static_cast<QWidget*>(m_pUserBtn), static_cast<QWidget*>(m_pMinBtn),
                            static_cast<QWidget*>(m_pRestoreBtn), static_cast<QWidget*>(m_pMaxBtn),
                            static_cast<QWidget*>(m_pCloseBtn)}) {
        buttonRow->addWidget(button);
    }
    buttonRow->addSpacing(2);

    m_pButtonLayout = new QVBoxLayout;
    m_pButtonLayout->setContentsMargins(22, 0, 0, 0);
    m_pButtonLayout->addLayout(buttonRow);
    m_pButtonLayout->addSpacing(1);
    m_pButtonLayout->addWidget(m_pCpu);
    m_pButtonLayout->addStretch(1);

    m_pMainLayout->addLayout(m_pTitleLayout);
    m_pMainLayout->addStretch(1);
    m_pMainLayout->addWidget(m_pDropDownBtn);
    m_pMainLayout->addLayout(m_pButtonLayout);
    setLayout(m_pMainLayout);
}

void TitleBar::SetStyle()
{
    m_pCloseBtn->setObjectName(QStringLiteral("CloseButton"));
    m_pMinBtn->setObjectName(QStringLiteral("MinButton"));
    m_pMaxBtn->setObjectName(QStringLiteral("MaxButton"));
    m_pRestoreBtn->setObjectName(QStringLiteral("RestoreButton"));
    setObjectName(QStringLiteral("TitleBar"));
    // The window is frameless and Linux desktops give such a window neither buttons nor a
    // Quit menu: the strip offers minimise, maximise or restore, and close.
    m_pMinBtn->show();
    m_pCloseBtn->show();
    showSizeButtons();
    m_pHelpAction->setVisible(false);
    m_pUserBtn->show();
}

// Keeps exactly one of the two buttons switched on, according to m_bMaximized. Code that changes
// the flag must call this afterwards.
void TitleBar::showSizeButtons()
{
    m_pMaxBtn->setVisible(!m_bMaximized);
    m_pRestoreBtn->setVisible(m_bMaximized);
}

void TitleBar::setTitle(const QString& title, const QString& subTitle)
{
    // An empty string means "leave as it is", so either text can be changed without the other.
    if (!title.isEmpty()) {
        m_pTitleLabel->setText(title);
        m_pTitleLabel->show();
    }
    if (!subTitle.isEmpty()) {
        m_pSubTitleLabel->setText(subTitle);
        m_pSubTitleLabel->show();
    }
    update();
}

void TitleBar::SetTitlePixmap(const QString& path)
{
    m_pixTitle = QPixmap(path);
    update();
}

void TitleBar::loadBkPixmap(QString left, QString middle, QString right)
{
    Q_UNUSED(middle);
    Q_UNUSED(right);
    m_bBkLoaded = true;
    m_pixLeft = QPixmap(left);
    m_pixMiddle = QPixmap(left);
    m_pixRight = QPixmap(left);
    setFixedHeight(m_pixMiddle.height());
}

// ---- tab strip ----

VNTab* TitleBar::tabAt(int index) const
{
    return index >= 0 && index < m_tabs.size() ? m_tabs.at(index) : nullptr;
}

void TitleBar::insertTab(int index, QString icon, QString hoverIcon, QString text, QVariant& data,
                         bool addEnable, QString windowIndexName)
{
    const int n = m_tabs.size();
    if (index < 0 || index > n) {
        return;
    }
    // Position 0 is reserved for the fixed tab, so a request for the front lands just behind it.
    if (index == 0 && m_bFirstTabFixed) {
        index = 1;
    }
    bool closable = m_bTabsClosable;
    bool movable = m_bTabsMovable;
    // The first tab of a strip with a fixed first tab, and the tabs of login type 1, can be
    // neither closed nor dragged, whatever the general switches say.
    if ((n == 0 && m_bFirstTabFixed) || Model_ServiceLocator::vn_nLoginType == 1) {
        closable = false;
        movable = false;
    }
    auto* tab = new VNTab(icon, hoverIcon, text, this, closable, movable);
    if (isAlarmPage(data)) {
        // The alarm panel's tab gets no close function even when tabs are closable in general.
        tab->setClose(false);
    }
    tab->setData(data);
    connect(tab, &VNTab::moveTab, this, &TitleBar::moveTabRespose);
    connect(tab, &VNTab::presseTab, this, &TitleBar::presseTabRespose);
    connect(tab, &VNTab::activated, this, [this](VNTab* activated) {
        const int index = m_tabs.indexOf(activated);
        // The position is looked up at the time of the signal, since moves and removals change it.
        // A tab that is already current causes no second currentChanged.
        if (index >= 0 && index != m_nCurrentIndex) setCurrentIndex(index);
    });
    connect(tab, &VNTab::removeTab, this, &TitleBar::removeTabRespose);
    tab->setFixedWidth(m_nTabWidth);
    if (index >= n) {
        m_tabs.append(tab);
    } else {
        m_tabs.insert(index, tab);
    }
    // The count must be fresh before setCurrentIndex(), which compares the new index with it to
    // decide whether the tab has to be pulled out of the overflow. Positions follow last, when the
    // order is settled.
    updateVisibleTabNum();
    setCurrentIndex(index);
    resizeTabsPositon(false);
    tab->setAddEnable(addEnable, windowIndexName);
}

// New tabs go to the front, not the end: index 0, or 1 behind a fixed first tab.
void TitleBar::addTab(QString icon, QString hoverIcon, QString text, QVariant& data)
{
    insertTab(0, icon, hoverIcon, text, data, false, QString());
}

void TitleBar::removeTab(int index, bool animate)
{
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    // The current tab is remembered by pointer because indexes shift. With tab 3 current, removing
    // tab 1 makes it 2. Removing the current tab 3 selects tab 2, its left neighbour; removing a
    // current tab 0 selects the new first one. Either way currentChanged is emitted again.
    VNTab* current = tabAt(m_nCurrentIndex);
    VNTab* tab = m_tabs.takeAt(index);
    tab->close();
    delete tab;
    updateVisibleTabNum();
    if (current == tab) {
        setCurrentIndex(index > 0 ? index - 1 : 0);
    } else if (current != nullptr) {
        setCurrentIndex(m_tabs.indexOf(current));
    }
    resizeTabsPositon(animate);
}

// Removes nothing itself. It asks the owner through tabCloseRequested, as the tab's own close
// request does, and the owner decides. It returns after the first match, because the receiver may
// have changed the list by then.
void TitleBar::removeTab(QVariant& data, bool unused)
{
    Q_UNUSED(unused);
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i)->data() == data) {
            emit tabCloseRequested(i);
            return;
        }
    }
}

// Changes the order of the list and the current index, not the positions on screen: callers follow
// with resizeTabsPositon(). No currentChanged is emitted, as the same tab stays current. Both tabs
// must be movable, so a fixed tab can be neither moved nor displaced.
bool TitleBar::moveTab(int from, int to)
{
    const int n = m_tabs.size();
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        return false;
    }
    if (!m_tabs.at(from)->moveEnable() || !m_tabs.at(to)->moveEnable()) {
        return false;
    }
    VNTab* current = tabAt(m_nCurrentIndex);
    m_tabs.move(from, to);
    if (current != nullptr) {
        m_nCurrentIndex = m_tabs.indexOf(current);
    }
    return true;
}

void TitleBar::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_tabs.size()) {
        return;
    }
    for (VNTab* tab : m_tabs) {
        tab->setPressed(false);
    }
    m_nCurrentIndex = index;
    m_tabs.at(index)->setPressed(true);
    // A tab in the overflow is brought to the first movable place, so that the current page's tab
    // can be seen. With 4 visible tabs, index 6 chosen and 1 as the first movable index, the tab
    // ends up at 1.
    if (m_nCurrentIndex >= m_nVisibleTabNum) {
        moveTab(m_nCurrentIndex, firstMovableIndex());
        resizeTabsPositon(false);
    }
    // Sends the member, not the argument, since the move above may have changed the index. It is
    // emitted even when the same tab is chosen again.
    emit currentChanged(m_nCurrentIndex);
}

// Data that matches no tab leaves the selection unchanged.
void TitleBar::setCurrentByData(QVariant data)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i)->data() == data) {
            setCurrentIndex(i);
            return;
        }
    }
}

void TitleBar::setData(int index, QVariant& data)
{
    if (VNTab* tab = tabAt(index)) {
        tab->setData(data);
    }
}

QVariant TitleBar::getData(int index) const
{
    VNTab* tab = tabAt(index);
    return tab != nullptr ? tab->data() : QVariant();
}

QIcon TitleBar::getIcon(int index) const
{
    VNTab* tab = tabAt(index);
    return tab != nullptr ? tab->getIcon() : QIcon();
}

QIcon TitleBar::getIcon_hover(int index) const
{
    VNTab* tab = tabAt(index);
    if (tab == nullptr) {
        return QIcon();
    }
    // With hover pictures switched off, or without settings, the normal icon stands in for the
    // hover icon.
    return hoverPictures() ? tab->getIcon_hover() : tab->getIcon();
}

QString TitleBar::getIconStr(int index) const
{
    VNTab* tab = tabAt(index);
    return tab != nullptr ? tab->iconName() : QString();
}

QString TitleBar::getIcon_hoverStr(int index) const
{
    VNTab* tab = tabAt(index);
    return tab != nullptr ? tab->hoverIconName() : QString();
}

QString TitleBar::getText(int index) const
{
    VNTab* tab = tabAt(index);
    return tab != nullptr ? tab->getText() : QString();
}

QString TitleBar::getText(QVariant& data) const
{
    for (VNTab* tab : m_tabs) {
        if (tab->data() == data) {
            return tab->getText();
        }
    }
    return QString();
}

// Gives the slot the tab belongs to, which can differ from its geometry while it is dragged or
// animated.
QRect TitleBar::tabRect(int index) const
{
    VNTab* tab = tabAt(index);
    return tab != nullptr ? tab->homeRect() : QRect();
}

// Looks at x alone. Hidden tabs are left out because their home rectangles are not kept up to
// date.
int TitleBar::tabIndexAtPoint(QPoint point) const
{
    for (int i = 0; i < m_nVisibleTabNum && i < m_tabs.size(); ++i) {
        const QRect home = m_tabs.at(i)->homeRect();
        // The gap to the right belongs to the tab, so there is no dead zone between two. With left
        // 200, width 100 and gap 2, x from 200 to 301 hits this tab and 302 starts the next.
        if (home.left() <= point.x() && point.x() <= home.right() + m_nTabSpacing) {
            return i;
        }
    }
    return -1;
}

void TitleBar::fixFirstTab(bool fixed)
{
    m_bFirstTabFixed = fixed;
    if (!m_tabs.isEmpty()) {
        m_tabs.first()->setClose(fixed);
        m_tabs.first()->setMove(fixed);
    }
}

void TitleBar::setCloseEnable(bool enable)
{
    // Kept as well as applied, because insertTab() reads it for tabs added later.
    m_bTabsClosable = enable;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (i == 0 && m_bFirstTabFixed) {
            continue;
        }
        m_tabs.at(i)->setClose(enable);
    }
}

void TitleBar::setMoveEnable(bool enable)
{
    m_bTabsMovable = enable;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (i == 0 && m_bFirstTabFixed) {
            continue;
        }
        m_tabs.at(i)->setMove(enable);
    }
}

void TitleBar::setMimeType(QString type)
{
    m_strMimeType = std::move(type);
}

// The x coordinate at which the first tab starts; tab positions and the free room are both
// measured from it.
int TitleBar::titleColumnRight() const
{
    return m_pTitleLayout->geometry().right();
}

// Depends on the layout's current geometry, so the result is outdated until the next recount after
// a resize. The drop-down button's space is still included.
int TitleBar::tabRoom() const
{
    return m_pButtonLayout->geometry().left() - titleColumnRight() - 3;
}

// Works out how many whole tabs fit. With a pitch of 102, 8 tabs need 816; in a room of 600 with a
// 30 wide button, (600 - 30) / 102 gives 5 visible and 3 in the menu. In a very narrow bar the
// result can be zero or negative, so users of the count must allow for that.
void TitleBar::updateVisibleTabNum()
{
    const int n = m_tabs.size();
    const int pitch = m_nTabWidth + m_nTabSpacing;
    const int room = tabRoom();
    if (room < pitch * n) {
        m_pDropDownBtn->show();
        m_nVisibleTabNum = (room - m_pDropDownBtn->width()) / pitch;
    } else {
        m_pDropDownBtn->hide();
        m_nVisibleTabNum = n;
    }
}

// Returns true when the current tab was in the overflow, after asking for its move into the strip.
bool TitleBar::checkCurIndexIsInMenu()
{
    if (m_nCurrentIndex < m_nVisibleTabNum) {
        return false;
    }
    moveTab(m_nCurrentIndex, firstMovableIndex());
    resizeTabsPositon(false);
    return true;
}

void TitleBar::resizeTabsPositon(bool animate)
{
    const int left = titleColumnRight();
    const int pitch = m_nTabWidth + m_nTabSpacing;
    for (int i = 0; i < m_tabs.size(); ++i) {
        VNTab* tab = m_tabs.at(i);
        const QRect rect(left + i * pitch, 0, m_nTabWidth, height());
        // A visible tab gets its new home before any animation, since animationMove() is given no
        // target.
        if (i < m_nVisibleTabNum) {
            tab->show();
            tab->setHomeRect(rect);
            if (animate) {
                tab->animationMove();
            } else if (!tab->mousePressed() && tab->geometry() != rect) {
                tab->setGeometry(rect);
            }
        } else {
            // The home rectangle is left as it was, so code that reads it for hit tests must stop
            // at m_nVisibleTabNum.
            tab->hide();
            const QPoint parked(m_pDropDownBtn->x(), 0);
            if (tab->pos() != parked) {
                tab->move(parked);
            }
        }
    }
    // The entries are made when the menu is looked at; a resize only marks them stale.
    m_bOverflowStale = true;
}

void TitleBar::fillOverflowMenu()
{
    if (!m_bOverflowStale) {
        return;
    }
    m_bOverflowStale = false;
    m_pOverflowMenu->clear();
    // The visible count can be negative, hence the lower bound of 0.
    for (int i = qMax(m_nVisibleTabNum, 0); i < m_tabs.size(); ++i) {
        VNTab* tab = m_tabs.at(i);
        QAction* entry = m_pOverflowMenu->addAction(tab->getIcon(), tab->getText());
        // The entry stores a plain index, which is right only until the order changes. Moves are
        // followed by resizeTabsPositon(), which marks the menu stale.
        entry->setData(i);
        connect(entry, &QAction::triggered, this, &TitleBar::menuClicked);
    }
}

QMenu* TitleBar::overflowMenu()
{
    fillOverflowMenu();
    return m_pOverflowMenu;
}

// ---- window buttons and menus ----

QList<QAction*> TitleBar::sizeActions() const
{
    return {m_p1024768Action, m_p1280800Action, m_p19201080Action};
}

// Named after the button it brings up: the maximise button appears when the window is not
// maximised. It brings the bar in line with a state changed elsewhere and emits no request, so it
// cannot start a loop with the window.
void TitleBar::showMaxBtn()
{
    m_bMaximized = false;
    showSizeButtons();
}

// The counterpart for a maximised window: it shows the restore button, again without a signal.
void TitleBar::showMinBtn()
{
    m_bMaximized = true;
    showSizeButtons();
}

void TitleBar::showCloseBtn(bool show)
{
    m_pCloseBtn->setVisible(show);
}

void TitleBar::setCloseBtnEnabled(bool show)
{
    m_pCloseBtn->setVisible(show);
}

void TitleBar::showHelpBtn(bool show)
{
    Q_UNUSED(show);
}

// The actions only leave the menu; they belong to the bar and stay alive with their connections.
void TitleBar::hideUserToolMenu()
{
    m_pUserMenu->removeAction(m_pLockAction);
    m_pUserMenu->removeAction(m_pSwitchUserAction);
}

void TitleBar::execMenuAt(QMenu* menu, QWidget* button)
{
    // The buttons are direct children of the bar, so their x and y can be mapped by the bar
    // itself. The menu opens at the button's lower left corner and blocks until it closes.
    menu->exec(mapToGlobal(QPoint(button->x(), button->y() + button->height())));
}

void TitleBar::popupMenu()
{
    fillOverflowMenu();
    execMenuAt(m_pOverflowMenu, m_pDropDownBtn);
}

void TitleBar::switchUserMenu()
{
    execMenuAt(m_pUserMenu, m_pUserBtn);
}

void TitleBar::viewMenu()
{
    execMenuAt(m_pViewMenu, m_pViewBtn);
}

void TitleBar::menuClicked()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (entry != nullptr) {
        // The chosen tab was in the overflow, so setCurrentIndex() also moves it into the visible
        // part.
        setCurrentIndex(entry->data().toInt());
    }
}

void TitleBar::openlock()
{
    emit lockApp();
    VNLog::instance()->Lock();
}

void TitleBar::openHelp() {}

void TitleBar::openAbout()
{
    QWidget* content = aboutFactory() ? aboutFactory()() : nullptr;
    // Without a factory, or when it returns null, no dialog opens.
    if (content == nullptr) {
        return;
    }
    Dialog_Base frame(content, LoadStringFromID(325), window(), true, 0);
    frame.activateWindow();
    VNWindBase::runDialog(frame);
}

void TitleBar::switchUser()
{
    int accounts = 0;
    if (userCount()) {
        accounts = userCount()();
    } else {
        VNUserTable table(nullptr);
        accounts = table.allUserCount();
    }
    // With fewer than two accounts there is nobody to switch to, so a message replaces the dialog.
    if (accounts < 2) {
        Msg()->setMsg(LoadStringFromID(288), 0, false);
        return;
    }
    SwitchUserForm form = switchUserFactory() ? switchUserFactory()() : SwitchUserForm();
    if (form.widget == nullptr) {
        return;
    }
    Dialog_Base frame(form.widget, QString(), window(), true, 0);
    frame.getDialogTitle()->setVisible(false);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    frame.raise();
    frame.activateWindow();
    // Called after the frame is shown and activated, when the form's widgets are visible and can
    // take the focus at once.
    if (form.setDefaultFocus) {
        form.setDefaultFocus();
    }
    frame.setWindowStaysOnTopHint(true);
    VNWindBase::runDialog(frame);
}

// Sends the current tab's own removeTab signal, so the request takes the same path as a close from
// the tab: removeTabRespose(), then tabCloseRequested.
void TitleBar::RestoreAlarm()
{
    if (VNTab* tab = tabAt(m_nCurrentIndex)) {
        emit tab->removeTab(tab);
    }
}

// The upgrade button of a device login keeps and shows the firmware notices.
void TitleBar::updateDevice()
{
    m_pUpgradeBtn->updateDevice();
}

void TitleBar::recvUpdateInfo(QJsonObject info)
{
    m_pUpgradeBtn->recvUpdateInfo(info);
}

void TitleBar::recvFtpUpdateInfo(QJsonObject info)
{
    m_pUpgradeBtn->recvFtpUpdateInfo(info);
}

void TitleBar::startWaitForDialg(QWidget* pParent)
{
    // One waiting dialog at a time: a second start while one is up changes nothing and does not
    // extend the guard time.
    if (m_pWaitingDlg) {
        return;
    }
    m_pWaitingDlg = new WaitingDialog(pParent, WaitingDialog::kModeNoCancel);
    m_pWaitingDlg->Start();
    // Started before the dialog runs, because runDialog() does not return until the dialog ends.
    m_pWaitTimer->start(waitGuardMs());
    VNWindBase::runDialog(*m_pWaitingDlg);
}

void TitleBar::stopWaitForDialg()
{
    if (!m_pWaitingDlg) {
        return;
    }
    m_pWaitTimer->stop();
    WaitingDialog* dialog = m_pWaitingDlg.data();
    // Cleared before Stop(), so a call that comes back here during the shutdown of the dialog
    // finds nothing left to do and cannot delete it twice.
    m_pWaitingDlg.clear();
    // Detached from its parent, so the parent's destruction cannot delete it as well.
    dialog->setParent(nullptr);
    dialog->Stop();
    delete dialog;
}

void TitleBar::logout()
{
    // Set before the main window is asked to close, so the flag already holds when closing begins.
    Model_ServiceLocator::s_simpleLogout = true;
    if (VNWindBase::s_mainwindow != nullptr) {
        VNWindBase::s_mainwindow->closeWindowRespone();
    }
}

void TitleBar::OpenPlayer()
{
    if (VNWindBase::s_mainwindow != nullptr) {
        VNWindBase::s_mainwindow->openLocalPlayer();
    }
}

// ---- tab presses, moves and close requests ----

void TitleBar::presseTabRespose(VNTab* tab, QMouseEvent* event)
{
    // Start point for the direction test in moveTabRespose(), in the bar's coordinates.
    m_ptLastTabDrag = mapFromGlobal(rounded(event->screenPos()));
    const int index = m_tabs.indexOf(tab);
    if (index != m_nCurrentIndex) {
        setCurrentIndex(index);
    }
}

// Reorders tabs while one is dragged. The pointer picks the neighbour; a swap happens once the
// dragged tab's leading edge has passed that neighbour's middle and the pointer is moving towards
// it. The direction test keeps two tabs from swapping back and forth, and a purely vertical move
// swaps nothing.
void TitleBar::moveTabRespose(VNTab* tab, QMouseEvent* event)
{
    const QPoint p = mapFromGlobal(rounded(event->screenPos()));
    const int i = tabIndexAtPoint(p);
    const int c = m_nCurrentIndex;
    if (i >= 0 && i != c) {
        const QRect home = m_tabs.at(i)->homeRect();
        // With a home from 302 to 401 the middle is 352, so a 100 wide tab dragged from the left
        // swaps once its x exceeds 252.
        const int middle = home.left() + (home.right() - home.left() + 1) / 2;
        bool swap = false;
        if (m_ptLastTabDrag.x() < p.x()) {
            swap = i > c && tab->x() + tab->width() > middle;
        } else {
            swap = i < c && m_ptLastTabDrag.x() > p.x() && tab->x() < middle;
        }
        // moveTab() refuses a fixed tab, and then nothing needs to be laid out again.
        if (swap && moveTab(c, i)) {
            resizeTabsPositon(true);
        }
    }
    // Updated on each move, so the direction is measured from the previous event and not from the
    // press.
    m_ptLastTabDrag = p;

    if (!rect().contains(p) && tab->dragEnable()) {
        if (VNTab* current = tabAt(m_nCurrentIndex)) {
            // The pointer has left the bar with a tab that may be dragged out. A made-up release
            // ends the tab's press before tabLeave is emitted, as the real release may go
            // elsewhere.
            QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(current, &release);
        }
        // Uses the member, not c, since a swap above may have changed the current index.
        emit tabLeave(m_nCurrentIndex);
    }
}

void TitleBar::removeTabRespose(VNTab* tab)
{
    const int index = m_tabs.indexOf(tab);
    // A tab that is no longer in the list is ignored.
    if (index >= 0) {
        emit tabCloseRequested(index);
    }
}

// ---- window drag ----

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Screen coordinates are used because the window moves under the pointer, which would
        // shift local ones.
        m_ptPress = rounded(event->screenPos());
        m_bWindowPressed = true;
        emit pressWindowRequest();
    }
    // Left unaccepted, so the event goes on to the parent widget as well.
    event->ignore();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_bWindowPressed) {
        // No window move is requested while the processor display shows its tooltip.
        if (m_pCpu->isToolTipShow()) {
            event->accept();
            return;
        }
        m_ptMove = rounded(event->screenPos());
        // Sends the step since the last move, not the distance from the press. A press at x 100
        // followed by moves to 110 and 125 gives 10 and then 15.
        emit moveWindowRequest(m_ptMove - m_ptPress);
        m_ptPress = m_ptMove;
    }
    event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bWindowPressed = false;
    }
    event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click acts like the maximise or restore button, in the same order: flag, buttons,
    // signal.
    if (!m_bMaximized) {
        m_bMaximized = true;
        showSizeButtons();
        emit showMaxRequest();
    } else {
        m_bMaximized = false;
        showSizeButtons();
        emit showMinRequest();
    }
    event->ignore();
}

void TitleBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // Until loadBkPixmap() has run, the frame's own painting is all there is, and a title picture
    // set earlier is not drawn either.
    if (!m_bBkLoaded) {
        return;
    }
    QPainter painter(this);
    const int w = width();
    const int h = height();
    const int l = m_pixLeft.width();
    const int r = m_pixRight.width();
    painter.drawPixmap(w - r, 0, m_pixRight);
    // Stretched over the width that the two side pictures leave free.
    painter.drawPixmap(QRect(l, 0, w - l - r, h), m_pixMiddle, m_pixMiddle.rect());
    painter.drawPixmap(0, 0, m_pixTitle);
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect title = m_pTitleLabel->geometry();
    // The subtitle is in no layout, so it is placed by hand just under the title on each resize.
    m_pSubTitleLabel->setGeometry(title.left(), title.bottom() - 5, title.width(), 20);
    updateVisibleTabNum();
    if (m_nCurrentIndex >= 0 && m_nCurrentIndex >= m_nVisibleTabNum) {
        // Calls moveTab() and not setCurrentIndex(), so a resize that pushes the current tab into
        // the overflow emits no currentChanged.
        moveTab(m_nCurrentIndex, firstMovableIndex());
    }
    resizeTabsPositon(false);
}

// ---- drops ----

bool TitleBar::acceptsDrag(const QMimeData* data) const
{
    // Drags are told apart by format name alone, so a bar accepts those that carry the name set in
    // setMimeType().
    return data != nullptr && data->hasFormat(m_strMimeType);
}

// Turns an x position into the index at which a dropped tab would be inserted: a number between
// two tabs, from 0 up to the count of visible tabs. The place before a fixed first tab is not
// offered.
void TitleBar::computeDropIndex(int x)
{
    const int n = m_tabs.size();
    if (n == 0) {
        m_nDropIndex = 0;
        return;
    }
    if (x < m_tabs.first()->homeRect().left()) {
        m_nDropIndex = m_bFirstTabFixed ? 1 : 0;
        return;
    }
    const int visible = qMin(m_nVisibleTabNum, n);
    if (visible <= 0 || x > m_tabs.at(visible - 1)->homeRect().right()) {
        // Right of the last visible tab the drop goes directly behind it, ahead of the hidden
        // ones, not to the end of the list.
        m_nDropIndex = qMax(visible, 0);
        return;
    }
    m_nDropIndex = 0;
    for (int i = 0; i < visible; ++i) {
        const QRect home = m_tabs.at(i)->homeRect();
        if (home.left() <= x && x <= home.right() + m_nTabSpacing) {
            if (i == 0 && m_bFirstTabFixed) {
                m_nDropIndex = 1;
            } else {
                // The half of the tab decides the side. For tab 2 with a home from 200 to 299 the
                // middle is 250: x 240 gives 2 and x 260 gives 3.
                const int middle = home.left() + (home.right() - home.left() + 1) / 2;
                m_nDropIndex = i + (middle < x ? 1 : 0);
            }
            return;
        }
    }
}

void TitleBar::dragEnterEvent(QDragEnterEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    m_pDropMarker->show();
}

void TitleBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    computeDropIndex(event->pos().x());
    int left = 0;
    if (m_nDropIndex >= 1 && m_nDropIndex <= m_tabs.size()) {
        // Index 3 means behind tab 2, so the marker fills the gap that starts one pixel after that
        // tab's right edge.
        left = m_tabs.at(m_nDropIndex - 1)->homeRect().right() + 1;
    } else {
        // Before the first tab: the gap just left of where the strip starts.
        left = qMax(0, titleColumnRight() - m_nTabSpacing + 1);
    }
    m_pDropMarker->setGeometry(left, 0, m_nTabSpacing, height());
    // The tabs are siblings of the marker and could cover it.
    m_pDropMarker->raise();
    event->accept();
}

void TitleBar::dragLeaveEvent(QDragLeaveEvent* event)
{
    Q_UNUSED(event);
    m_pDropMarker->hide();
}

void TitleBar::dropEvent(QDropEvent* event)
{
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    m_pDropMarker->hide();
    // Computed again, as the drop point need not equal that of the last move event.
    computeDropIndex(event->pos().x());
    // The bar inserts no tab here; the receiver of dragIn does the work with the index and the
    // data.
    emit dragIn(m_nDropIndex, event->mimeData());
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
