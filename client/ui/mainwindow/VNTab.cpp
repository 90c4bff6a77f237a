/*
 * Implements a tab that draws its own background, can be dragged sideways and asks its owner by
 * signals to select, move or remove it. Pointer events go through the overrides here and emit
 * presseTab and moveTab, while the keyboard and assistive technology go through clicked to
 * activated. Both the look and the repaint hang on changeStatus, which sets picture and text
 * colour and stores the status that paintEvent reads. During a drag m_rcHome stays frozen at the
 * tab's place, and releasing the button glides the tab back there.
 */
#include "VNTab.h"

#include "ButtonAccessibleNames.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNWindBase.h"
#include "VnPushButton.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSpacerItem>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Read at every hover, so a changed setting takes effect at once, whereas wideDeviceTabs is read
// only while the tab is built. Without a settings object both answer false.
bool hoverPictures()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->m_bHoverPictures;
}

bool wideDeviceTabs()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    return settings != nullptr && settings->m_bWideDeviceLoginTabs &&
           Model_ServiceLocator::vn_nLoginType == 1;
}

} // namespace

VNTab::VNTab(QString icon, QString hoverIcon, QString text, QWidget* parent, bool closable,
             bool movable)
    : QAbstractButton(parent),
      m_strIcon(std::move(icon)),
      m_strHoverIcon(std::move(hoverIcon)),
      m_bClosable(closable),
      m_bMovable(movable),
      m_text(std::move(text))
{
    // Uses the members because the parameters have already been moved from.
    m_icon = LazyIconEngine::fromFile(m_strIcon);
    m_hoverIcon = LazyIconEngine::fromFile(m_strHoverIcon);
    // Named without a text of the button's own, which would add a mnemonic for any "&"; the
    // picture its children draw is its icon.
    setAccessibleName(m_text);
    setIcon(m_icon);
    setFocusPolicy(Qt::StrongFocus);
    // The pointer's handlers never reach the button's own, so only the keyboard and
    // assistive technology click it.
    connect(this, &QAbstractButton::clicked, this, [this] {
        // m_bEnabled is the tab's own flag. VNTab::setEnabled does not call QWidget's, so Qt still
        // delivers clicks to a disabled tab and they have to be stopped here.
        if (m_bEnabled) emit activated(this);
    });
    // Must precede changeStatus, which writes to the labels created here. m_bEnabled must be true
    // by then as well, or the status would turn into kDisabled.
    CreateWidget();
    setAttribute(Qt::WA_TranslucentBackground);
    m_bMousePressed = false;
    m_bEnabled = true;
    if (m_text == LoadStringFromID(kAlarmListTextId)) {
        m_bDragEnable = false;
    }
    changeStatus(kSelected);
}

// Hands back the window name stored by setAddEnable; a tab that never got one has nothing to
// return.
VNTab::~VNTab()
{
    if (!m_strWndIndexName.isEmpty()) {
        VNWindBase::clearWndIndexName(m_strWndIndexName);
    }
}

void VNTab::CreateWidget()
{
    m_indexFont = QFont();
    m_indexFont.setPixelSize(18);

    m_pCloseBtn = new VnPushButton(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TabClose")),
                                   QSize(kCloseButtonSize, kCloseButtonSize), this);
    m_pCloseBtn->hide();
    m_pCloseBtn->raise();
    connect(m_pCloseBtn, &QPushButton::clicked, this, &VNTab::closeBtnClicked);
    // A change of user takes the same path as the close button, so every tab except Home asks to
    // be removed, whether or not it is closable.
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        connect(users, &vnAccountTableModel::curUserChangeSingal, this, &VNTab::closeBtnClicked);
    }

    m_pAddBtn = new VnPushButton(ResFun::GetPngResUrlByName(QStringLiteral("common/Add")),
                                 QSize(kAddButtonSize, kAddButtonSize), this);
    m_pAddBtn->hide();
    connect(m_pAddBtn, &QPushButton::clicked, this, &VNTab::addPreviewWnd);
    ButtonAccessibleNames::setToolTip(m_pCloseBtn, kCloseTextId);
    ButtonAccessibleNames::setToolTip(m_pAddBtn, kAddLiveTextId);

    m_pIndexLabel = new QLabel(this);
    PlainText::labels({m_pIndexLabel});
    m_pIndexLabel->setText(m_text);
    m_pIndexLabel->setAlignment(Qt::AlignLeft);
    m_pIndexLabel->setFont(m_indexFont);
    m_pIndexLabel->hide();

    m_pIconLabel = new QLabel(this);
    // The fixed size has to be set before showIcon, which renders the picture at the label's
    // current size.
    if (wideDeviceTabs()) {
        m_pIconLabel->setFixedSize(110, 46);
        showIcon(m_hoverIcon);
    }

    // Only the picture is managed by the layout. The close button, the "+" and the number are
    // placed by hand in resizeEvent, so they can overlap the picture's area.
    auto* layout = new QVBoxLayout;
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(m_pIconLabel, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    layout->addLayout(iconRow);
    layout->addItem(new QSpacerItem(0, 6, QSizePolicy::Expanding, QSizePolicy::Minimum));
    setLayout(layout);

    m_pAnimation = new QPropertyAnimation(this, "geometry", this);
    m_rcHome = geometry();
}

void VNTab::showIcon(const QIcon& icon)
{
    m_pIconLabel->setPixmap(icon.pixmap(m_pIconLabel->size(), QIcon::Normal, QIcon::Off));
}

// A disabled tab turns any requested status into kDisabled, which keeps the last picture and text
// colour.
void VNTab::changeStatus(int status)
{
    if (!m_bEnabled) {
        status = kDisabled;
    }
    m_nStatus = status;
    switch (status) {
    case kSelected:
        showIcon(m_hoverIcon);
        m_pIndexLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
        break;
    case kHover:
        // Without hover pictures the current picture stays: the normal one on an idle tab, the
        // highlighted one on a selected tab. Only the text and background change.
        if (hoverPictures()) {
            showIcon(m_hoverIcon);
        }
        m_pIndexLabel->setStyleSheet(QStringLiteral("background:transparent; color:white"));
        break;
    case kNormal:
        showIcon(m_icon);
        m_pIndexLabel->setStyleSheet(QStringLiteral("background:transparent; color:#8193a3"));
        break;
    default:
        break;
    }
    update();
}

// Enabling always draws the tab as normal, even if m_bPressed is set; call setPressed afterwards
// to show it selected.
void VNTab::setEnabled(bool enable)
{
    m_bEnabled = enable;
    changeStatus(enable ? kNormal : kDisabled);
}

// Emits no signal, so a handler of presseTab can call it without causing a loop. On a disabled tab
// the flag is stored but the look does not change.
void VNTab::setPressed(bool pressed)
{
    m_bPressed = pressed;
    changeStatus(pressed ? kSelected : kNormal);
}

void VNTab::setAddEnable(bool enable, QString windowIndexName)
{
    m_bAddEnable = enable;
    m_strWndIndexName = std::move(windowIndexName);
    m_pIndexLabel->setText(m_strWndIndexName);
    m_pAddBtn->setVisible(enable);
    m_pIndexLabel->setVisible(enable);
}

// Shows or hides the button at once; after that, a closable tab shows it on enter or press and
// hides it on leave.
void VNTab::setClose(bool closable)
{
    m_bClosable = closable;
    m_pCloseBtn->setVisible(closable);
}

void VNTab::setMove(bool movable)
{
    m_bMovable = movable;
}

void VNTab::setData(QVariant& data)
{
    m_data = data;
}

void VNTab::animationMove()
{
    // While the button is held the pointer decides the position. mouseReleaseEvent therefore
    // clears the flag before it calls this.
    if (m_bMousePressed) {
        return;
    }
    if (m_pAnimation->state() == QAbstractAnimation::Running) {
        m_pAnimation->stop();
    }
    m_pAnimation->setDuration(kGlideMs);
    m_pAnimation->setStartValue(geometry());
    // The animation keeps its own copy of the target, so the moves of the glide, which moveEvent
    // writes into m_rcHome, cannot shift it.
    m_pAnimation->setEndValue(m_rcHome);
    // The same animation object serves every glide, so it must not delete itself when it stops.
    m_pAnimation->start(QAbstractAnimation::KeepWhenStopped);
}

void VNTab::closeBtnClicked()
{
    // The Home tab is recognised by its caption in the current string table and never asks to be
    // removed.
    if (m_text == LoadStringFromID(kHomeTextId)) {
        return;
    }
    emit removeTab(this);
}

void VNTab::addPreviewWnd()
{
    if (VNWindBase::s_mainwindow != nullptr) {
        VNWindBase::s_mainwindow->openSubWindow(0, false);
    }
}

// Selection happens on press, not on release. Only this tab is marked; deselecting another one
// takes a setPressed(false) call on it.
void VNTab::mousePressEvent(QMouseEvent* event)
{
    if (!m_bEnabled || event->button() != Qt::LeftButton) {
        return;
    }
    m_bMousePressed = true;
    m_bPressed = true;
    m_ptPress = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
    if (m_bClosable) {
        m_pCloseBtn->show();
    }
    changeStatus(kSelected);
    raise();
    emit presseTab(this, event);
}

void VNTab::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bMousePressed || !m_bMovable) {
        return;
    }
    // Positions are relative to the tab, which moves along. Pressed at x = 30 with the pointer now
    // at 42, the tab moves by 12 and the pointer is at 30 again, so each step counts only the new
    // movement.
    const int dx = qRound(event->localPos().x()) - m_ptPress.x();
    move(x() + dx, y());
    raise();
    emit moveTab(this, event);
}

void VNTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bMousePressed) {
        m_bMousePressed = false;
        animationMove();
    }
    // m_bPressed is still set from the press unless setPressed(false) was called meanwhile; in
    // that case the tab shows as hovered.
    changeStatus(m_bPressed ? kSelected : kHover);
}

void VNTab::enterEvent(QEvent* event)
{
    Q_UNUSED(event);
    if (!m_bEnabled) {
        return;
    }
    // Applies to a selected tab too; leaveEvent restores its look from m_bPressed.
    changeStatus(kHover);
    if (m_bClosable) {
        m_pCloseBtn->show();
    }
    if (!m_text.isEmpty() && parentWidget() != nullptr) {
        // pos() is in the parent's coordinates, hence the parent does the mapping. A tab at (100,
        // 0) that is 60 high gives (100, 60), and the tip is requested at (98, 45) from the
        // parent's corner.
        const QPoint corner = parentWidget()->mapToGlobal(pos() + QPoint(0, height()));
        QToolTip::showText(corner + QPoint(-2, -15), PlainText::toolTip(m_text), nullptr, QRect(), kToolTipMs);
    }
}

void VNTab::leaveEvent(QEvent* event)
{
    Q_UNUSED(event);
    changeStatus(m_bPressed ? kSelected : kNormal);
    if (m_bClosable) {
        m_pCloseBtn->hide();
    }
}

// The button's own painting is not called, so the icon set for assistive technology is not drawn a
// second time. Selected wins over hover and focus; a normal or disabled tab without focus paints
// no background.
void VNTab::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QString name;
    if (m_nStatus == kSelected) {
        name = QStringLiteral("home/Header/TabBg_on");
    } else if (m_nStatus == kHover || hasFocus()) {
        name = QStringLiteral("home/Header/TabBg_hover");
    } else {
        return;
    }
    const QPixmap background(ResFun::GetPngResUrlByName(name));
    QPainter painter(this);
    painter.drawPixmap(rect(), background, background.rect());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // With a one-pixel pen drawRect reaches one pixel past the right and bottom of its
        // rectangle, so both are pulled in to stay visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// QAbstractButton clicks on Space but not on Return or Enter, so these two are added here; click()
// leads to activated.
void VNTab::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void VNTab::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Moves made by a drag must not count, or the release would have no place to glide back to.
    if (!m_bMousePressed) {
        m_rcHome = geometry();
    }
}

void VNTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_pCloseBtn->setGeometry(w - 1 - kCloseButtonSize, 0, kCloseButtonSize, kCloseButtonSize);
    // The "+" inside the tab's bottom-right corner, the number left of it: they never overlap.
    m_pAddBtn->setGeometry(w - kAddButtonSize - 1, h - kAddButtonSize - 1, kAddButtonSize, kAddButtonSize);
    // The label ends two pixels before the "+": if that starts at x = 80, the label is 76 wide and
    // covers 2 to 77. qMax stops the width from going negative on a very narrow tab.
    m_pIndexLabel->setGeometry(2, h - 21, qMax(0, m_pAddBtn->x() - 4), 16);
}
