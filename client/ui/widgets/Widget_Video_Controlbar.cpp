/*
 * Distributes a list of tool buttons between a horizontal layout and a pop-up menu. Init builds
 * the menu button, the menu and the layout once; each show event then runs layoutButtons, which
 * refills the layout, emits updateBtnStatus and hands the remaining buttons to the menu. Hiding is
 * linked both ways: the event filter hides the bar when the menu closes, and hideEvent closes the
 * menu when the bar goes.
 */
#include "Widget_Video_Controlbar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

#include "LazyIconEngine.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "Widget_Video_Controlbar_Menu.h"

namespace {

constexpr int kControlBarHeight = 30;
constexpr int kControlBarHintWidth = 100;
const QColor kControlBarColour(43, 44, 46);

} // namespace

Widget_Video_Controlbar::Widget_Video_Controlbar(QWidget* parent, QList<SSToolButton*>& buttons,
                                                 bool flag)
    : QFrame(parent), m_btnList(buttons), m_bFlag(flag)
{
    Init();
}

Widget_Video_Controlbar::~Widget_Video_Controlbar() = default;

void Widget_Video_Controlbar::Init()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kControlBarHeight);

    m_pMenuBtn = new QToolButton(this);
    m_pMenuBtn->setIconSize(QSize(8, 8));
    m_pMenuBtn->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("common/menubutton"), true,
                                                         QStringLiteral("svg"))));
    m_pMenuBtn->setObjectName(QStringLiteral("right"));
    m_pMenuBtn->hide();

    m_pMenu = new Widget_Video_Controlbar_Menu(this, {}, {});
    m_pMenu->installEventFilter(this);
    m_pMenu->hide();

    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(m_nMargin, 2, m_nMargin, 2);
    m_pLayout->setSpacing(m_nSpacing);

    for (SSToolButton* button : m_btnList) {
        button->setFixedWidth(m_nBtnWidth);
        button->setObjectName(QStringLiteral("left"));
        // As their Qt parent the bar deletes the buttons with itself. Those moved to the menu go
        // the same way, since the menu is a child of the bar.
        button->setParent(this);
    }
    connect(m_pMenuBtn, &QToolButton::clicked, this, &Widget_Video_Controlbar::showMenu);
}

void Widget_Video_Controlbar::setMenuHide()
{
    m_pMenu->hide();
}

bool Widget_Video_Controlbar::isShowMenu() const
{
    return !m_pMenu->isHidden();
}

QRect Widget_Video_Controlbar::menuRect() const
{
    return m_pMenu->geometry();
}

void Widget_Video_Controlbar::showMenu()
{
    const QPoint corner = m_pMenuBtn->mapToGlobal(QPoint(0, 0));
    // Lines up the right edges of menu and button. A 24 pixel button at x 500 and a 94 pixel menu
    // give 500 + 24 - 94 = 430 as the menu's left edge.
    m_pMenu->setGeometry(corner.x() + m_pMenuBtn->width() - m_pMenu->width(),
                         corner.y() + m_pMenuBtn->height(), m_pMenu->width(), m_pMenu->height());
    m_pMenu->show();
}

bool Widget_Video_Controlbar::eventFilter(QObject* watched, QEvent* event)
{
    // isVisible() breaks the cycle: when the bar is hidden first, it is already invisible by the
    // time hideEvent closes the menu, so no second hide() and no signal follow.
    if (watched == m_pMenu && event->type() == QEvent::Hide && isVisible()) {
        hide();
        emit controlBarWasHiden();
    }
    return false;
}

QSize Widget_Video_Controlbar::sizeHint() const
{
    return QSize(kControlBarHintWidth, kControlBarHeight);
}

void Widget_Video_Controlbar::keyPressEvent(QKeyEvent* event)
{
    // A full-screen video window leaves full screen on Escape even while the bar has focus.
    QWidget* parent = parentWidget();
    if (event->key() == Qt::Key_Escape && parent != nullptr && parent->isFullScreen()) {
        QApplication::sendEvent(parent, event);
    }
    event->ignore();
}

void Widget_Video_Controlbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kControlBarColour);
}

void Widget_Video_Controlbar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
}

void Widget_Video_Controlbar::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    layoutButtons();
}

void Widget_Video_Controlbar::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    if (m_pMenu->isVisible()) {
        m_pMenu->hide();
    }
}

// Which buttons sit in the bar depends only on their position in the list: the first ones
// that fit take the places, whether or not the owner shows them, and the rest go to the menu.
void Widget_Video_Controlbar::layoutButtons()
{
    while (QLayoutItem* item = m_pLayout->takeAt(0)) {
        // Deletes the layout item only; the button it placed stays alive.
        delete item;
    }
    m_pMenuBtn->hide();
    for (SSToolButton* button : m_btnList) {
        button->hide();
        // Brings back the buttons that an earlier pass moved into the menu.
        button->setParent(this);
    }

    const int pitch = m_nSpacing + m_nBtnWidth;
    const int avail = width() - 2 * m_nMargin;
    // With a pitch of 28, a 200 pixel bar has 190 available and fits 6 buttons. If the list holds
    // 8, one place is given up for the menu button, so 5 stay in the bar and 3 overflow.
    int fits = avail / pitch;
    if (m_btnList.size() > fits) {
        --fits;
    }

    m_pLayout->addStretch(1);
    // A bar too narrow for one button brings fits down to -1, which the clamp turns into 0.
    const int inBar = std::clamp(fits, 0, static_cast<int>(m_btnList.size()));
    for (int i = 0; i < inBar; ++i) {
        m_pLayout->addWidget(m_btnList[i]);
        m_btnList[i]->show();
    }
    const QList<SSToolButton*> overflow = m_btnList.mid(inBar);

    emit updateBtnStatus();

    // isHidden() tells a button's own state, whether or not its parents are on screen yet.
    const bool anyShown = std::any_of(overflow.cbegin(), overflow.cend(),
                                      [](SSToolButton* b) { return !b->isHidden(); });
    if (!anyShown) {
        m_pLayout->removeWidget(m_pMenuBtn);
        m_pMenuBtn->hide();
    } else if (m_btnList.size() * pitch > avail) {
        m_pLayout->addWidget(m_pMenuBtn);
        m_pMenuBtn->show();
    }
    m_pLayout->addStretch(1);
    if (anyShown) {
        // Comes after the signal because the menu reads each button's hidden state while taking it
        // over.
        m_pMenu->setBtns(overflow, {});
    }
}
