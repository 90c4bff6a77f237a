/*
 * Builds a one-line bar of buttons over four flags: auto hide, collapsed, sound and popup. A click
 * flips its flag, redraws the icons from the flags and then emits a signal, so a listener that
 * asks the bar back already gets the new value. The collapsed flag has a single way in, setHide,
 * which the alarm, event and hide buttons and the mouse-driven setAutoHide share. The sound and
 * popup flags are read from the settings while the widgets are built, passed to the distributor,
 * and written back on each click.
 */
#include "Widget_StatusBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "DevMsgDistributor.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

namespace {
constexpr int kBarHeightPx = 30;
constexpr int kIconPx = 20;
constexpr int kAlarmTextId = 1;
constexpr int kEventTextId = 79;
constexpr int kSoundTipId = 9;
constexpr int kClearTipId = 38;
constexpr int kAutoHideTipId = 76;
constexpr int kMaxTipId = 136;
constexpr int kRestoreTipId = 221;
constexpr int kHideTipId = 246;
constexpr int kPopupTipId = 991;

// Names are paths below the PNG resources, such as "Alarm/AutoHide"; ResFun turns them into the
// address the icon is loaded from.
QIcon picture(const char* name)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(name), true));
}
}  // namespace

Widget_StatusBar::Widget_StatusBar(bool autoHide, bool hidden, QWidget* parent)
    : QFrame(parent), m_bAutoHide(autoHide), m_bHide(hidden)
{
    // The order matters: connections and layout use the button pointers that CreateWidget fills,
    // and these are null before it.
    CreateWidget();
    CreateConnection();
    CreateLayout();
    SetStyle();
}

QToolButton* Widget_StatusBar::addToolButton(int tipId)
{
    // The bar is the parent and so deletes the button. The object name is shared by the tool
    // buttons, so one style sheet rule can reach them together.
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("toolbutton"));
    button->setIconSize(QSize(kIconPx, kIconPx));
    button->setToolTip(LoadStringFromID(tipId));
    return button;
}

void Widget_StatusBar::CreateWidget()
{
    m_pBtnAlarm = new QPushButton(LoadStringFromID(kAlarmTextId), this);
    m_pBtnAlarm->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnEvent = new QPushButton(LoadStringFromID(kEventTextId), this);
    m_pBtnEvent->setObjectName(QStringLiteral("Event"));
    // The event button starts hidden, and nothing in this class shows it again.
    m_pBtnEvent->setVisible(false);
    for (QPushButton* button : {m_pBtnAlarm, m_pBtnEvent}) {
        button->setFixedHeight(25);
        button->setMinimumWidth(75);
    }
    m_pBtnClear = addToolButton(kClearTipId);
    m_pBtnAutoHide = addToolButton(kAutoHideTipId);
    m_pBtnMax = addToolButton(kMaxTipId);
    m_pBtnRestore = new SSToolButton(this);
    m_pBtnRestore->setToolTip(LoadStringFromID(kRestoreTipId));
    m_pBtnRestore->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/restore")), 3, 16, 6, 0);
    m_pBtnRestore->setVisible(false);
    m_pBtnHide = addToolButton(kHideTipId);
    m_pBtnSound = new SSToolButton(this);
    m_pBtnPopup = new SSToolButton(this);
    for (SSToolButton* button : {m_pBtnSound, m_pBtnPopup}) {
        button->setObjectName(QStringLiteral("toolbutton"));
        button->setIconSize(QSize(kIconPx, kIconPx));
    }
    m_pBtnSound->setToolTip(LoadStringFromID(kSoundTipId));
    // Stays hidden until setPopVisiable(true).
    m_pBtnPopup->setVisible(false);

    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Only login type 0 reads the stored switches; with any other type both flags keep their
    // initial false.
    if (settings != nullptr && Model_ServiceLocator::vn_nLoginType == 0) {
        m_bSoundOn = settings->alarmSound.value();
        m_bPopupOn = settings->alarmPopup.value();
        m_pBtnPopup->setToolTip(LoadStringFromID(kPopupTipId));
    }
    showIcons();
    // The distributor is told even when both values are the default false, so under a device login
    // it is set to off rather than left at its previous state.
    if (settings != nullptr) {
        if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) {
            distributor->alarmSoundControl(m_bSoundOn);
            distributor->alarmPopupControl(m_bPopupOn);
        }
    }
}

// Sets each icon that depends on a flag from that flag, so it must run after a flag changes;
// otherwise the button keeps showing the old state.
void Widget_StatusBar::showIcons()
{
    m_pBtnClear->setIcon(picture("Alarm/AlarmDeleteAll"));
    m_pBtnAutoHide->setIcon(picture(m_bAutoHide ? "Alarm/AutoHide" : "Alarm/AutoHideDisable"));
    m_pBtnMax->setIcon(picture("Alarm/AlarmMaxium"));
    m_pBtnHide->setIcon(picture(m_bHide ? "Alarm/AlarmOpen" : "Alarm/AlarmClose"));
    m_pBtnSound->setIcon(picture(m_bSoundOn ? "Alarm/AlarmSoundOn" : "Alarm/AlarmSoundOff"));
    m_pBtnPopup->setIcon(picture(m_bPopupOn ? "Alarm/AlarmPopupOn" : "Alarm/AlarmPopupOff"));
}

void Widget_StatusBar::CreateConnection()
{
    connect(m_pBtnAlarm, &QPushButton::clicked, this, [this] {
        // While maximised the click leaves the collapsed flag alone and only reports itself.
        // Otherwise it toggles: a collapsed panel opens and an open one collapses.
        if (!m_bMax) setHide(!m_bHide);
        emit AlarmClicked();
    });
    connect(m_pBtnEvent, &QPushButton::clicked, this, [this] {
        // Unlike the alarm button this one only opens, so a second click does not collapse the
        // panel.
        if (!m_bMax) setHide(false);
        emit EventClicked();
    });
    connect(m_pBtnClear, &QToolButton::clicked, this, &Widget_StatusBar::ClearClicked);
    connect(m_pBtnAutoHide, &QToolButton::clicked, this, [this] {
        // Flipped before the icons and the signal, as both take the new value.
        m_bAutoHide = !m_bAutoHide;
        showIcons();
        emit AutoHideClicked(m_bAutoHide);
    });
    connect(m_pBtnMax, &QToolButton::clicked, this, &Widget_StatusBar::MaxClicked);
    connect(m_pBtnRestore, &QToolButton::clicked, this, &Widget_StatusBar::RestoreClicked);
    connect(m_pBtnHide, &QToolButton::clicked, this, [this] { setHide(!m_bHide); });
    connect(m_pBtnSound, &QToolButton::clicked, this, [this] {
        m_bSoundOn = !m_bSoundOn;
        showIcons();
        // Written on the click itself; without settings the switch still works, but just for this
        // run.
        if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) settings->alarmSound.setValue(m_bSoundOn);
        emit AlarmSoundClicked(m_bSoundOn);
    });
    connect(m_pBtnPopup, &QToolButton::clicked, this, [this] {
        m_bPopupOn = !m_bPopupOn;
        showIcons();
        // Stored in the same way as the sound switch. The distributor is not called from here, so
        // whoever follows the signal has to pass the new value on.
        if (VNAppSettings* settings = Model_ServiceLocator::getSettings()) settings->alarmPopup.setValue(m_bPopupOn);
        emit AlarmPopupClicked(m_bPopupOn);
    });
}

void Widget_StatusBar::CreateLayout()
{
    // The two text buttons get a row of their own so that they can stand 15 pixels apart while the
    // icons keep a spacing of 3.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addWidget(m_pBtnAlarm);
    buttons->addWidget(m_pBtnEvent);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_pBtnClear);
    layout->addWidget(m_pBtnSound);
    layout->addWidget(m_pBtnPopup);
    // The stretch takes all spare width, pushing the window controls to the right edge.
    layout->addStretch(1);
    layout->addWidget(m_pBtnAutoHide);
    layout->addWidget(m_pBtnMax);
    layout->addWidget(m_pBtnRestore);
    layout->addWidget(m_pBtnHide);
}

void Widget_StatusBar::SetStyle()
{
    setObjectName(QStringLiteral("widget_statusbar"));
    setFixedHeight(kBarHeightPx);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
}

void Widget_StatusBar::setHide(bool hide)
{
    // No test for an unchanged value: the signal goes out on every call, so a listener must cope
    // with hearing the same state twice.
    m_bHide = hide;
    showIcons();
    emit HideClicked(hide);
}

void Widget_StatusBar::setAutoHide(bool hide)
{
    // Without this guard the mouse leaving the dock would collapse a panel that the user has
    // pinned open or maximised.
    if (m_bMax || !m_bAutoHide) return;
    setHide(hide);
}

void Widget_StatusBar::setButtonVisiable(bool visible)
{
    for (QToolButton* button : {m_pBtnAutoHide, m_pBtnMax, m_pBtnHide}) button->setVisible(visible);
    // Restore is the counterpart of maximise, so exactly one of the two is offered at a time.
    m_pBtnRestore->setVisible(!visible);
}

void Widget_StatusBar::setPopVisiable(bool visible)
{
    m_pBtnPopup->setVisible(visible);
}

bool Widget_StatusBar::isPopVisiable() const
{
    // Asks for the button's own hidden flag. isVisible() would also be false while the bar or its
    // window is not on screen.
    return !m_pBtnPopup->isHidden();
}
