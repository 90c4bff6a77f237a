#include "Widget_StatusBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "ResFun.h"
#include "SSToolButton.h"
#include "XmlLanguage.h"

namespace {
constexpr int kBarHeightPx = 30;
constexpr int kIconPx = 20;
constexpr int kAlarmTextId = 1;
constexpr int kSoundTipId = 9;
constexpr int kClearTipId = 38;
constexpr int kMaxTipId = 136;
constexpr int kRestoreTipId = 221;
constexpr int kHideTipId = 246;
constexpr int kPopupTipId = 991;

QIcon picture(const char* name)
{
    return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true));
}
}  // namespace

Widget_StatusBar::Widget_StatusBar(bool autoHide, bool hide, QWidget* parent)
    : QWidget(parent), m_bAutoHide(autoHide), m_bHide(hide)
{
    setObjectName(QStringLiteral("widget_statusbar"));
    setFixedHeight(kBarHeightPx);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(3);
    m_pBtnAlarm = new QPushButton(LoadStringFromID(kAlarmTextId), this);
    m_pBtnAlarm->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnAlarm->setFixedHeight(25);
    m_pBtnAlarm->setMinimumWidth(75);
    layout->addWidget(m_pBtnAlarm);
    m_pBtnClear = addButton("Alarm/AlarmDeleteAll", kClearTipId, false);
    m_pBtnSound = addButton("Alarm/AlarmSoundOn", kSoundTipId, true);
    m_pBtnPopup = addButton("Alarm/AlarmPopupOn", kPopupTipId, true);
    m_pBtnMax = addButton("Alarm/AlarmMaxium", kMaxTipId, false);
    auto* restore = new SSToolButton(this, false);
    restore->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/restore")), 3, 16, 6, 0);
    restore->setToolTip(LoadStringFromID(kRestoreTipId));
    m_pBtnRestore = restore;
    m_pBtnHide = addButton("Alarm/AlarmClose", kHideTipId, true);
    for (QAbstractButton* button : {m_pBtnClear, m_pBtnSound, m_pBtnPopup})
        layout->addWidget(button);
    layout->addStretch(1);
    for (QAbstractButton* button : {m_pBtnMax, m_pBtnRestore, m_pBtnHide})
        layout->addWidget(button);
    m_pBtnSound->setChecked(true);
    m_pBtnPopup->setChecked(true);
    m_pBtnHide->setChecked(m_bHide);
    showHideIcon();
    m_pBtnPopup->setVisible(false);
    m_pBtnRestore->setVisible(false);

    connect(m_pBtnAlarm, &QAbstractButton::clicked, this, &Widget_StatusBar::AlarmClicked);
    connect(m_pBtnHide, &QAbstractButton::clicked, this, [this](bool checked) {
        m_bHide = checked;
        showHideIcon();
        emit HideClicked(checked);
    });
    connect(m_pBtnMax, &QAbstractButton::clicked, this, &Widget_StatusBar::MaxClicked);
    connect(m_pBtnClear, &QAbstractButton::clicked, this, &Widget_StatusBar::ClearClicked);
    connect(m_pBtnSound, &QAbstractButton::clicked, this, [this](bool on) {
        m_pBtnSound->setIcon(picture(on ? "Alarm/AlarmSoundOn" : "Alarm/AlarmSoundOff"));
        emit AlarmSoundClicked(on);
    });
    connect(m_pBtnRestore, &QAbstractButton::clicked, this, &Widget_StatusBar::RestoreClicked);
    connect(m_pBtnPopup, &QAbstractButton::clicked, this, [this](bool on) {
        m_pBtnPopup->setIcon(picture(on ? "Alarm/AlarmPopupOn" : "Alarm/AlarmPopupOff"));
        emit AlarmPopupClicked(on);
    });
}

QAbstractButton* Widget_StatusBar::addButton(const char* icon, int tipId, bool checkable)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("toolbutton"));
    button->setCheckable(checkable);
    button->setIcon(picture(icon));
    button->setIconSize(QSize(kIconPx, kIconPx));
    button->setToolTip(LoadStringFromID(tipId));
    return button;
}

void Widget_StatusBar::showHideIcon()
{
    m_pBtnHide->setIcon(picture(m_bHide ? "Alarm/AlarmOpen" : "Alarm/AlarmClose"));
}

void Widget_StatusBar::setButtonVisiable(bool visible)
{
    for (QAbstractButton* button : {m_pBtnClear, m_pBtnSound, m_pBtnHide, m_pBtnMax})
        button->setVisible(visible);
}

void Widget_StatusBar::setPopVisiable(bool visible)
{
    m_pBtnPopup->setVisible(visible);
}

bool Widget_StatusBar::isPopVisiable() const
{
    return !m_pBtnPopup->isHidden();
}

void Widget_StatusBar::setAutoHide(bool autoHide)
{
    m_bAutoHide = autoHide;
}
