#include "Widget_StatusBar.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr int kBarHeightPx = 30;
}

Widget_StatusBar::Widget_StatusBar(bool autoHide, bool hide, QWidget* parent)
    : QWidget(parent), m_bAutoHide(autoHide), m_bHide(hide)
{
    setObjectName(QStringLiteral("Widget_StatusBar"));
    setFixedHeight(kBarHeightPx);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
    m_pBtnAlarm = addButton("btnAlarm", false);
    layout->addWidget(m_pBtnAlarm);
    layout->addStretch(1);
    m_pBtnClear = addButton("btnClear", false);
    m_pBtnSound = addButton("btnSound", true);
    m_pBtnPopup = addButton("btnPopup", true);
    m_pBtnHide = addButton("btnHide", true);
    m_pBtnMax = addButton("btnMax", false);
    m_pBtnRestore = addButton("btnRestore", false);
    for (QPushButton* button : {m_pBtnClear, m_pBtnSound, m_pBtnPopup, m_pBtnHide, m_pBtnMax, m_pBtnRestore})
        layout->addWidget(button);
    m_pBtnSound->setChecked(true);
    m_pBtnPopup->setChecked(true);
    m_pBtnHide->setChecked(m_bHide);
    m_pBtnPopup->setVisible(false);
    m_pBtnRestore->setVisible(false);

    connect(m_pBtnAlarm, &QPushButton::clicked, this, &Widget_StatusBar::AlarmClicked);
    connect(m_pBtnHide, &QPushButton::clicked, this, [this](bool checked) {
        m_bHide = checked;
        emit HideClicked(checked);
    });
    connect(m_pBtnMax, &QPushButton::clicked, this, &Widget_StatusBar::MaxClicked);
    connect(m_pBtnClear, &QPushButton::clicked, this, &Widget_StatusBar::ClearClicked);
    connect(m_pBtnSound, &QPushButton::clicked, this, &Widget_StatusBar::AlarmSoundClicked);
    connect(m_pBtnRestore, &QPushButton::clicked, this, &Widget_StatusBar::RestoreClicked);
    connect(m_pBtnPopup, &QPushButton::clicked, this, &Widget_StatusBar::AlarmPopupClicked);
}

QPushButton* Widget_StatusBar::addButton(const char* name, bool checkable)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(checkable);
    button->setFixedSize(24, 24);
    return button;
}

void Widget_StatusBar::setButtonVisiable(bool visible)
{
    for (QPushButton* button : {m_pBtnClear, m_pBtnSound, m_pBtnHide, m_pBtnMax})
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
