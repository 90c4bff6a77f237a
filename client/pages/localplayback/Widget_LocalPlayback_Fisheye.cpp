/*
 * Plays the recordings of one grid window in a separate fisheye view with its own video window,
 * mode panel, buttons and one-row timeline. SetCurPlayVideoInfo hands over the source window's
 * index, channel and record files; from then on the buttons and the timeline act on the view's own
 * window, and the button pictures are set afterwards from its state. leaveFisheye undoes the
 * handover and signals that the grid can be restored. The chosen lens combination is remembered
 * here, because it has to be sent again when the window reports a changed frame.
 */
#include "Widget_LocalPlayback_Fisheye.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "FisheyeViewButtons.h"
#include "Model_ServiceLocator.h"
#include "PlaySpeedPictures.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "VNFisheyeModeWidget.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "XmlLanguage.h"

namespace {

// The kText values are string ids for LoadStringFromID; they must stay above 0, since addButton
// takes 0 as no tooltip.
constexpr int kTextLeaveFisheye = 222;
constexpr int kTextPlay = 193;
constexpr int kTextPause = 178;
constexpr int kTextSound = FisheyeViewButtons::kTextSound;
constexpr int kTextStop = 269;
constexpr int kTextSlower = 249;
constexpr int kTextFaster = 82;
constexpr int kTextSingle = 247;
constexpr int kTextCapture = 30;
constexpr int kTextRecord = 207;
constexpr int kTextZoom = 318;
constexpr int kTextPlaybackSpeed = 1056;
constexpr int kBarHeightPx = 60;
constexpr int kBarSpacingPx = 12;
constexpr int kTimelineMinHeightPx = 55;
constexpr int kTimelineMaxHeightPx = 65;
constexpr int kSpriteSlicePx = 48;
constexpr int kSpriteStyle = 6;

}  // namespace

Widget_LocalPlayback_Fisheye::Widget_LocalPlayback_Fisheye(QWidget* parent) : Widget_DialogBase(parent)
{
    // The order is fixed: initWindow and createConnections find the buttons by the object names
    // that buildForm gives them, and use the timeline and video window made there.
    buildForm();
    initWindow();
    createConnections();
}

Widget_LocalPlayback_Fisheye::~Widget_LocalPlayback_Fisheye()
{
    // Playback ends while the timeline and the buttons still exist; the child widgets are deleted
    // only after this body, by the base class destructor.
    m_pVideo->stop();
}

// Returns null for an unknown name, and callers use the result untested, so a name changed in
// buildForm must change in every call of this method too.
SSToolButton* Widget_LocalPlayback_Fisheye::button(const char* name) const
{
    return m_pControlBar->findChild<SSToolButton*>(QLatin1String(name));
}

void Widget_LocalPlayback_Fisheye::setLook(SSToolButton* button, const QString& picture)
{
    button->setBorderImage(ResFun::GetPngResUrlByName(picture, true, QStringLiteral("svg")), 3, kSpriteSlicePx,
                           kSpriteStyle, 0);
}

SSToolButton* Widget_LocalPlayback_Fisheye::addButton(QLayout* layout, const char* name, const char* picture,
                                                      int tooltip)
{
    auto* button = new SSToolButton(m_pControlBar, false);
    button->setObjectName(QLatin1String(name));
    button->setIconSize(QSize(qstrcmp(name, "playBtn") == 0 ? 32 : 30, 30));
    // A null picture leaves the button without an image, as for downloadBtn and clipVideoBtn,
    // which initWindow hides.
    if (picture != nullptr) {
        setLook(button, QLatin1String(picture));
    }
    if (tooltip > 0) {
        button->setToolTip(LoadStringFromID(tooltip));
    }
    layout->addWidget(button);
    return button;
}

void Widget_LocalPlayback_Fisheye::buildForm()
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Fisheye"));
    setWindowTitle(QStringLiteral("Form"));
    resize(920, 680);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setSpacing(2);
    outer->setContentsMargins(3, 3, 3, 3);

    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout"));
    auto* left = new QVBoxLayout;
    left->setObjectName(QStringLiteral("verticalLayout"));
    auto* ptz = new QWidget(this);
    ptz->setObjectName(QStringLiteral("PTZWidget"));
    left->addWidget(ptz);
    m_pModePanel = new VNFisheyeModeWidget(this);
    m_pModePanel->setObjectName(QStringLiteral("fisheyeWidget"));
    left->addWidget(m_pModePanel);
    top->addLayout(left);
    m_pVideo = new Widget_LocalPlayback_Video(this, nullptr);
    m_pVideo->setObjectName(QStringLiteral("videoWidget"));
    m_pVideo->setFrameShape(QFrame::StyledPanel);
    m_pVideo->setFrameShadow(QFrame::Raised);
    // Stretch 1 against 0 for the left column gives the picture all spare width; the same factor
    // on the outer layout gives this row the spare height over the control bar and timeline.
    top->addWidget(m_pVideo, 1);
    outer->addLayout(top, 1);

    auto* bottom = new QVBoxLayout;
    bottom->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pControlBar = new QFrame(this);
    m_pControlBar->setObjectName(QStringLiteral("m_pControlBar"));
    m_pControlBar->setFixedHeight(kBarHeightPx);
    m_pControlBar->setFrameShape(QFrame::StyledPanel);
    m_pControlBar->setFrameShadow(QFrame::Raised);
    auto* bar = new QHBoxLayout(m_pControlBar);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(kBarSpacingPx);
    bar->setContentsMargins(0, 0, 0, 0);
    // Each call adds one expanding gap, and the four gaps share the spare width equally. Because
    // the two buttons between the first and second gap are hidden, two gaps lie left of the play
    // buttons, one before the fisheye group and one after it.
    auto spacer = [bar] { bar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)); };
    spacer();
    addButton(bar, "downloadBtn", nullptr, 0);
    addButton(bar, "clipVideoBtn", nullptr, 0);
    spacer();
    addButton(bar, "slowBtn", "playback/Backward", kTextSlower);
    addButton(bar, "playBtn", "playback/Play", kTextPlay);
    addButton(bar, "pauseBtn", "playback/Pause", kTextPause);
    addButton(bar, "stopBtn", "playback/Stop", kTextStop);
    addButton(bar, "fastBtn", "playback/Forward", kTextFaster);
    addButton(bar, "single_stepBtn", "playback/Single", kTextSingle);
    addButton(bar, "m_pBtnPlayControl", "playback/faster_nor", kTextPlaybackSpeed);
    spacer();
    addButton(bar, "fisheyeBtn", "fisheye/Fisheye", kTextLeaveFisheye);
    addButton(bar, "soundBtn", "playback/Mute", kTextSound);
    addButton(bar, "captureBtn", "playback/Snap", kTextCapture);
    addButton(bar, "recordBtn", "playback/Record", kTextRecord);
    addButton(bar, "zoomBtn", "playback/Zoom", kTextZoom);
    auto* speed = new QLabel(m_pControlBar);
    speed->setObjectName(QStringLiteral("Speed"));
    bar->addWidget(speed);
    spacer();
    bottom->addWidget(m_pControlBar);
    m_pTimeCtrl = new Widget_LocalPlayback_TimeCtrl(this);
    m_pTimeCtrl->setObjectName(QStringLiteral("timeCtrl"));
    m_pTimeCtrl->setMinimumHeight(kTimelineMinHeightPx);
    m_pTimeCtrl->setMaximumHeight(kTimelineMaxHeightPx);
    bottom->addWidget(m_pTimeCtrl);
    outer->addLayout(bottom);
}

void Widget_LocalPlayback_Fisheye::initWindow()
{
    // pauseBtn is not needed on screen because playBtn toggles between both actions and swaps its
    // picture. The hidden buttons still exist, so the lookup for the pauseBtn connection finds an
    // object.
    for (const char* name : {"pauseBtn", "zoomBtn", "downloadBtn", "clipVideoBtn"}) {
        button(name)->hide();
    }
    m_pVideo->setTimeControl(m_pTimeCtrl);
    m_pTimeCtrl->setSearchChlNum(1);
    // 0 stands for no combination to repeat; the frame handler in createConnections skips it.
    m_nFisheyeComb = 0;
}

void Widget_LocalPlayback_Fisheye::createConnections()
{
    Widget_LocalPlayback_Video* video = m_pVideo;
    connect(button("playBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::playOrPause);
    connect(button("pauseBtn"), &QToolButton::clicked, this, [video] { video->pause(QStringLiteral("pause")); });
    connect(button("stopBtn"), &QToolButton::clicked, this, [this, video] {
        video->stop();
        showStep(Widget_LocalPlayback_Video::kNormalSpeed);
    });
    // The step is read only after slower() returns, so the picture shows the value the window
    // holds then; the fast button works the same way with its own step field.
    connect(button("slowBtn"), &QToolButton::clicked, this, [this, video] {
        video->slower();
        showStep(uint(video->m_nSlowSpeed));
    });
    connect(button("fastBtn"), &QToolButton::clicked, this, [this, video] {
        video->faster();
        showStep(uint(video->m_nFastSpeed));
    });
    connect(button("single_stepBtn"), &QToolButton::clicked, this, [this, video] {
        video->single();
        showStep(PlaySpeedPictures::kSingleFrameStep);
    });
    connect(button("captureBtn"), &QToolButton::clicked, video, &Widget_LocalPlayback_Video::capture);
    connect(button("soundBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::soundToggle);
    connect(button("recordBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::recordToggle);
    connect(button("fisheyeBtn"), &QToolButton::clicked, this, &Widget_LocalPlayback_Fisheye::leaveFisheye);
    // The timeline also sends a window index, which is dropped because this view has a single
    // window to move.
    connect(m_pTimeCtrl, &Widget_LocalPlayback_TimeCtrl::SendChangePos, video,
            [video](QTime time, int) { video->changeVideoPlayTime(time); });
    connect(m_pModePanel, &VNFisheyeModeWidget::setFisheyeModeReq, this,
            &Widget_LocalPlayback_Fisheye::chooseCombination);
    // A changed frame gets the remembered combination again, so the view does not depend on the
    // window keeping it.
    connect(video, &Widget_LocalPlayback_Video::fisheyeModeFrameChanged, this, [this, video] {
        if (m_nFisheyeComb != 0) {
            video->setFisheyeModeRsp(m_nFisheyeComb);
        }
    });
}

void Widget_LocalPlayback_Fisheye::chooseCombination(int mode)
{
    // The library knows no other combination; one it does not know is never remembered or sent.
    if (mode < 0 || mode > kLastCombination) {
        return;
    }
    // Valid modes run from 0 to kLastCombination inclusive. Mode 0 is sent once here but not
    // repeated on a frame change. Storing before sending means a frame change raised during the
    // call already finds the new mode.
    m_nFisheyeComb = mode;
    m_pVideo->setFisheyeModeRsp(mode);
}

// A null source leaves the view as it was.
void Widget_LocalPlayback_Fisheye::SetCurPlayVideoInfo(Widget_LocalPlayback_Video* source)
{
    if (source == nullptr) {
        return;
    }
    source->openFisheyeMode();
    m_pVideo->setTimeControl(m_pTimeCtrl);
    // The view's window takes over the source's index, so the timeline row selected below and the
    // row cleared in leaveFisheye are both the source window's.
    m_pVideo->setWndIndex(source->getWndIndex());
    // The one row shows the source window's files.
    m_pTimeCtrl->setCurSelWnd(source->getWndIndex());
    m_pVideo->setCurChannel(source->getChannel());
    m_pVideo->setFisheyeModeRecInfo(source->recordFiles());
    setPlayOrPauseState(true);
    vnChannelData* channel = source->getChannel();
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    // Without a rights object both buttons are disabled; the test comes first so that the
    // permission call is not made through null.
    button("captureBtn")->setEnabled(rights != nullptr && rights->isPermissionChannelCapture(channel));
    button("recordBtn")->setEnabled(rights != nullptr && rights->isPermissionChannelRecord(channel));
}

// Nonzero means playing. Picture and tooltip name what the next click does, so a playing window
// shows Pause.
void Widget_LocalPlayback_Fisheye::setPlayOrPauseState(uchar playing)
{
    SSToolButton* play = button("playBtn");
    play->setToolTip(LoadStringFromID(playing != 0 ? kTextPause : kTextPlay));
    setLook(play, playing != 0 ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play"));
}

// Changes only the picture of the speed button; the speed itself is set by the window's own calls.
void Widget_LocalPlayback_Fisheye::updateSpeed(uint step)
{
    setLook(button("m_pBtnPlayControl"), PlaySpeedPictures::nameOf(step));
}

// Shared by stop, slower, faster and single step, which all put the play button back to Play.
void Widget_LocalPlayback_Fisheye::showStep(uint step)
{
    updateSpeed(step);
    setPlayOrPauseState(0);
}

// The shared helper decides between playing and pausing; the three callbacks let it start this
// window, switch the play picture and set the speed picture back to normal.
void Widget_LocalPlayback_Fisheye::playOrPause()
{
    FisheyeViewButtons::playOrPause(
        *m_pVideo, [this] { m_pVideo->play(false); }, [this](bool playing) { setPlayOrPauseState(playing ? 1 : 0); },
        [this] { updateSpeed(Widget_LocalPlayback_Video::kNormalSpeed); });
}

void Widget_LocalPlayback_Fisheye::soundToggle()
{
    FisheyeViewButtons::toggleSound(*m_pVideo, button("soundBtn"),
                                    [this](SSToolButton* sound, const QString& picture) { setLook(sound, picture); });
}

void Widget_LocalPlayback_Fisheye::recordToggle()
{
    m_pVideo->record();
    // The picture follows the flag after the call, so a recording that did not start is not shown
    // as running.
    setLook(button("recordBtn"), FisheyeViewButtons::recordPicture(m_pVideo->m_bRecording));
}

void Widget_LocalPlayback_Fisheye::leaveFisheye()
{
    // Playback stops before the list is emptied, so it does not run on with entries this view has
    // given up.
    m_pVideo->stop();
    // The entries stay the grid window's, which may delete them at its next search.
    m_pVideo->recordFiles().clear();
    m_pModePanel->resetFishBtn();
    m_pTimeCtrl->ClearWndRecFile(m_pVideo->getWndIndex());
    // Sent last, so a receiver finds playback stopped and the timeline row already cleared.
    emit restoreRequest();
}
