/*
 * Turns two type check boxes and an all box into a single filter number for one window. setIndex
 * loads a window's filter into the boxes, stateChangedResponse keeps the three boxes consistent
 * after a change, and confirm reads the result from the all box and emits it with the window
 * index. The slot changes boxes itself, so it detaches their signals while it works. The filter is
 * not stored here; it leaves through RecTypeChanged.
 */
#include "Widget_Playback_TimeCtrl_Popup_Menu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "VnCheckBox.h"
#include "XmlLanguage.h"

namespace {
constexpr int kAllTypes = -1;
constexpr int kNoType = 0;
constexpr int kType1 = 1;
constexpr int kType2 = 2;
constexpr int kAllText = 14;
constexpr int kType2Text = 1;
constexpr int kType1Text = 49;
constexpr int kConfirmText = 45;
constexpr int kCancelText = 28;
constexpr int kMarginPx = 20;
const QSize kButtonSize(60, 20);
const QSize kPopupSize(165, 135);
}  // namespace

Widget_Playback_TimeCtrl_Popup_Menu::Widget_Playback_TimeCtrl_Popup_Menu(QWidget* parent) : QFrame(parent)
{
    Init();
    // Qt::Popup makes the frame a top-level window although it has a parent; the parent still owns
    // it.
    setWindowFlags(Qt::Popup);
}

void Widget_Playback_TimeCtrl_Popup_Menu::Init()
{
    m_pAllBox = new VnCheckBox(LoadStringFromID(kAllText), this);
    m_pAllBox->setObjectName(QStringLiteral("m_pAllBox"));
    m_pType2Box = new VnCheckBox(LoadStringFromID(kType2Text), this);
    m_pType2Box->setObjectName(QStringLiteral("m_pType2Box"));
    m_pType1Box = new VnCheckBox(LoadStringFromID(kType1Text), this);
    m_pType1Box->setObjectName(QStringLiteral("m_pType1Box"));
    m_pConfirm = new QPushButton(LoadStringFromID(kConfirmText), this);
    m_pConfirm->setObjectName(QStringLiteral("m_pConfirm"));
    m_pConfirm->setFixedSize(kButtonSize);
    m_pCancel = new QPushButton(LoadStringFromID(kCancelText), this);
    m_pCancel->setObjectName(QStringLiteral("m_pCancel"));
    m_pCancel->setFixedSize(kButtonSize);

    m_pMainLayout = new QVBoxLayout(this);
    m_pMainLayout->setContentsMargins(kMarginPx, kMarginPx, kMarginPx, kMarginPx);
    m_pMainLayout->addWidget(m_pAllBox);
    m_pMainLayout->addWidget(m_pType2Box);
    m_pMainLayout->addWidget(m_pType1Box);
    m_pButtonLayout = new QHBoxLayout;
    m_pButtonLayout->addStretch();
    m_pButtonLayout->addWidget(m_pConfirm);
    m_pButtonLayout->addWidget(m_pCancel);
    m_pMainLayout->addLayout(m_pButtonLayout);
    setFixedSize(kPopupSize);

    connectBoxes();
    connect(m_pConfirm, &QPushButton::clicked, this, &Widget_Playback_TimeCtrl_Popup_Menu::confirm);
    connect(m_pCancel, &QPushButton::clicked, this, &Widget_Playback_TimeCtrl_Popup_Menu::cancel);
}

void Widget_Playback_TimeCtrl_Popup_Menu::SetStyle()
{
    setWindowFlags(Qt::Popup);
}

void Widget_Playback_TimeCtrl_Popup_Menu::connectBoxes()
{
    // The two-argument signal is picked because the slot has to know which box changed.
    for (VnCheckBox* box : {m_pAllBox, m_pType2Box, m_pType1Box}) {
        connect(box, qOverload<VnCheckBox*, int>(&VnCheckBox::stateChanged), this,
                &Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse);
    }
}

void Widget_Playback_TimeCtrl_Popup_Menu::disconnectBoxes()
{
    for (VnCheckBox* box : {m_pAllBox, m_pType2Box, m_pType1Box}) {
        disconnect(box, qOverload<VnCheckBox*, int>(&VnCheckBox::stateChanged), this,
                   &Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse);
    }
}

void Widget_Playback_TimeCtrl_Popup_Menu::setIndex(int index, int type)
{
    // confirm sends this index back, so it has to be set before the operator can confirm.
    m_nWndIndex = index;
    // The boxes are set as the operator's clicks would leave them, so the all box follows.
    if (type == kAllTypes) {
        m_pAllBox->setChecked(true);
    } else if (type == kType2) {
        // With both type boxes checked before, this line changes nothing and the next one unchecks
        // type 1; the slot then sets the all box to partially checked.
        m_pType2Box->setChecked(true);
        m_pType1Box->setChecked(false);
    } else {
        m_pType2Box->setChecked(false);
        m_pType1Box->setChecked(true);
    }
}

void Widget_Playback_TimeCtrl_Popup_Menu::stateChangedResponse(VnCheckBox* sender, int state)
{
    // The setCheckState calls below would otherwise run this slot again from inside itself. The
    // boxes are connected again at the end, once per box because the old connections are gone.
    disconnectBoxes();
    if (sender == m_pAllBox) {
        if (state == Qt::PartiallyChecked) {
            m_pAllBox->setTristate(true);
        } else {
            m_pAllBox->setTristate(false);
            // Checked or unchecked is copied to both type boxes, so one click on the all box sets
            // or clears the pair.
            m_pType2Box->setCheckState(Qt::CheckState(state));
            m_pType1Box->setCheckState(Qt::CheckState(state));
        }
    } else {
        const bool type2 = m_pType2Box->isChecked();
        const bool type1 = m_pType1Box->isChecked();
        if (type2 && type1) {
            m_pAllBox->setTristate(false);
            m_pAllBox->setCheckState(Qt::Checked);
        } else if (type2 || type1) {
            // The third state is allowed just while one type is chosen; the other branches take it
            // away, so that a click there moves between checked and unchecked.
            m_pAllBox->setTristate(true);
            m_pAllBox->setCheckState(Qt::PartiallyChecked);
        } else {
            m_pAllBox->setTristate(false);
            m_pAllBox->setCheckState(Qt::Unchecked);
        }
    }
    connectBoxes();
}

void Widget_Playback_TimeCtrl_Popup_Menu::confirm()
{
    int type = kNoType;
    switch (m_pAllBox->checkState()) {
    case Qt::Checked:
        type = kAllTypes;
        break;
    case Qt::PartiallyChecked:
        // Partially checked means exactly one type box is set, so testing type 1 is enough: with
        // type 2 alone checked, the result is 2.
        type = m_pType1Box->isChecked() ? kType1 : kType2;
        break;
    case Qt::Unchecked:
        break;
    }
    emit RecTypeChanged(m_nWndIndex, type);
}

void Widget_Playback_TimeCtrl_Popup_Menu::cancel()
{
    hide();
}

void Widget_Playback_TimeCtrl_Popup_Menu::hideEvent(QHideEvent*)
{
}
