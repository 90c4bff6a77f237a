/*
 * Builds the bar from an icon, a title and a button, and reports input through two signals: one
 * from the button, one from a left press elsewhere on the bar. The title is placed by hand, so its
 * position is worked out when the bar is styled and again on each resize.
 */
#include "Dialog_AlarmBar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include "LazyIconEngine.h"
#include "PlainText.h"
#include "ResFun.h"

namespace {
constexpr int kTitleWidthPx = 200;
}

Dialog_AlarmBar::Dialog_AlarmBar(QWidget* parent) : QFrame(parent)
{
    // Has to run first: the connection, the layout and the styling all use the child pointers it
    // sets.
    CreateWidget();
    connect(m_pClose, &QToolButton::clicked, this, &Dialog_AlarmBar::closeRequest);
    CreateLayout();
    SetStyle();
}

void Dialog_AlarmBar::setTitle(const QString& title)
{
    // The label has a fixed width, so a new text needs no new centring.
    m_pTitle->setText(title);
}

void Dialog_AlarmBar::CreateWidget()
{
    m_pIcon = new QLabel(this);
    m_pIcon->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/urgentAlarm"))));
    // The title is outside the layout so that it stays centred on the whole bar, whatever the
    // icon and button take.
    m_pTitle = new QLabel(this);
    PlainText::labels({m_pTitle});
    m_pTitle->setAlignment(Qt::AlignCenter);
    m_pTitle->setFixedWidth(kTitleWidthPx);
    m_pClose = new QToolButton(this);
    m_pClose->setObjectName(QStringLiteral("toolbutton"));
    m_pClose->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
}

void Dialog_AlarmBar::CreateLayout()
{
    auto* layout = new QHBoxLayout(this);
    // The bottom margin leaves 32 - 8 = 24 px of height for the icon and the button.
    layout->setContentsMargins(0, 0, 10, 8);
    layout->addWidget(m_pIcon);
    layout->addStretch();
    layout->addWidget(m_pClose);
}

void Dialog_AlarmBar::SetStyle()
{
    setFixedSize(kWidthPx, kHeightPx);
    // A sheet without a selector also reaches the child widgets, which is why the icon gets its
    // own transparent background.
    setStyleSheet(QStringLiteral("background: #e43333;color: white;"));
    m_pIcon->setStyleSheet(QStringLiteral("background: transparent;"));
    centreTitle();
}

void Dialog_AlarmBar::centreTitle()
{
    // Relies on the bar's size being set already: 252 px wide with a 200 px title gives x = 26.
    m_pTitle->move((width() - m_pTitle->width()) / 2, (height() - m_pTitle->height()) / 2);
}

void Dialog_AlarmBar::mousePressEvent(QMouseEvent* event)
{
    // Left unaccepted so that the parent sees the press as well.
    event->ignore();
    // The close button takes left presses itself, so they do not open the table.
    if (event->button() == Qt::LeftButton) {
        qDebug() << "show Alarm info";
        // Stays the last step, because a directly connected slot may run a whole modal dialog
        // before the emit returns.
        emit ViewAlarm();
    }
}

void Dialog_AlarmBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    centreTitle();
}
