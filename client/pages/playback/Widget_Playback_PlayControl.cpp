/*
 * Shows nine speed buttons and reports the clicked one as a step number. stepButtons fixes the
 * order from slowest to fastest, and the pictures, tool tips, reported steps and SetCurPlaySpeed
 * all derive from the position in that list. A click emits updatePlaySpeed, while SetCurPlaySpeed
 * only moves the check mark.
 */
#include "Widget_Playback_PlayControl.h"

#include <QButtonGroup>

#include "PlaySpeedPictures.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "XmlLanguage.h"
#include "ui_Widget_Playback_PlayControl.h"

namespace {
// Tool tips of the steps, slowest first.
constexpr int kFirstStepTipId = 1575;
constexpr unsigned char kNormalStep = 5;
constexpr int kTileWidthPx = 48;
constexpr int kCheckedStateSet = 7;
}  // namespace

Widget_Playback_PlayControl::Widget_Playback_PlayControl(QWidget* parent)
    : QFrame(parent), m_pUi(new Ui_Widget_Playback_PlayControl)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Popup);

    const QList<SSToolButton*> buttons = stepButtons();
    for (int i = 0; i < buttons.size(); ++i) {
        buttons[i]->setBorderImage(ResFun::GetPngResUrlByName(PlaySpeedPictures::nameOf(unsigned(i + 1)), true), 3, kTileWidthPx,
                                   kCheckedStateSet, 0);
        // The tip ids run in step order: step 1 takes 1575 and step 9 takes 1583.
        buttons[i]->setToolTip(LoadStringFromID(kFirstStepTipId + i));
    }

    m_pGroup = new QButtonGroup(this);
    m_pGroup->setExclusive(true);
    for (SSToolButton* button : {m_pUi->m_pBtnSlower_2, m_pUi->m_pBtnSlower_4, m_pUi->m_pBtnSlower_8,
                                 m_pUi->m_pBtnSlower_16, m_pUi->m_pBtnNormal, m_pUi->m_pBtnFaster_2,
                                 m_pUi->m_pBtnFaster_4, m_pUi->m_pBtnFaster_8, m_pUi->m_pBtnFaster_16}) {
        // The ids are left to Qt and not used, so the order of adding does not matter here; steps
        // come from stepButtons.
        m_pGroup->addButton(button, -1);
    }
    m_pUi->m_pBtnNormal->setChecked(true);

    for (QAbstractButton* button : m_pGroup->buttons()) {
        if (auto* tool = qobject_cast<SSToolButton*>(button)) {
            connect(tool, &QToolButton::clicked, this, &Widget_Playback_PlayControl::onBtnClicked);
        }
    }
}

Widget_Playback_PlayControl::~Widget_Playback_PlayControl()
{
    delete m_pUi;
}

QList<SSToolButton*> Widget_Playback_PlayControl::stepButtons() const
{
    return {m_pUi->m_pBtnSlower_16, m_pUi->m_pBtnSlower_8, m_pUi->m_pBtnSlower_4,
            m_pUi->m_pBtnSlower_2,  m_pUi->m_pBtnNormal,   m_pUi->m_pBtnFaster_2,
            m_pUi->m_pBtnFaster_4,  m_pUi->m_pBtnFaster_8, m_pUi->m_pBtnFaster_16};
}

void Widget_Playback_PlayControl::onBtnClicked()
{
    // sender() is null when the slot is called directly instead of through a signal, and then
    // nothing is reported.
    auto* sender = qobject_cast<SSToolButton*>(QObject::sender());
    if (sender == nullptr) {
        return;
    }
    const int index = stepButtons().indexOf(sender);
    // The button slowed by 4 sits at index 2 and reports step 3; the one faster by 2 sits at index
    // 5 and reports step 6.
    emit updatePlaySpeed(index < 0 ? kNormalStep : uchar(index + 1));
}

void Widget_Playback_PlayControl::SetCurPlaySpeed(unsigned char step)
{
    const QList<SSToolButton*> buttons = stepButtons();
    const bool known = step >= 1 && step <= buttons.size();
    // setChecked does not emit clicked, so this cannot loop back into updatePlaySpeed. The
    // exclusive group clears the previous button. Step 7 picks index 6, while 0 or 12 falls back
    // to index 4, normal speed.
    buttons[known ? step - 1 : kNormalStep - 1]->setChecked(true);
}
