#include "Widget_LocalPlayback_Fisheye.h"

#include <QFrame>

#include "SSToolButton.h"
#include "VNFisheyeModeWidget.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"

Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(QWidget* parent) : Widget_DialogBase(parent)
{
    m_pControlBar = new QFrame(this);
    m_pModePanel = new VNFisheyeModeWidget(this);
    m_pVideo = new Widget_LocalPlayback_Video(this, nullptr);
    m_pTimeCtrl = new Widget_LocalPlayback_TimeCtrl(this);
}

Widget_LocalPlayback_Fisheye::~Widget_LocalPlayback_Fisheye() = default;

void Widget_LocalPlayback_Fisheye::SetCurPlayVideoInfo(Widget_LocalPlayback_Video* source)
{
    Q_UNUSED(source);
}

void Widget_LocalPlayback_Fisheye::setPlayOrPauseState(uchar playing)
{
    Q_UNUSED(playing);
}

void Widget_LocalPlayback_Fisheye::updateSpeed(uint step)
{
    Q_UNUSED(step);
}

SSToolButton* Widget_LocalPlayback_Fisheye::button(const char* name) const
{
    return m_pControlBar->findChild<SSToolButton*>(QLatin1String(name));
}

void Widget_LocalPlayback_Fisheye::playOrPause() {}
