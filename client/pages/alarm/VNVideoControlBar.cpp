/*
 * Passes clicks on three buttons to the video the bar currently points at. Each handler first goes
 * through boundVideo, so a destroyed video or one without a channel is left alone. Capture and
 * record also ask for the user's right at the click and show a toast when it is missing. The
 * record button's picture is taken from the video's own flag, so it has to be refreshed after each
 * change of video or recording state.
 */
#include "VNVideoControlBar.h"

#include <QHBoxLayout>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNCurUserRight.h"
#include "XmlLanguage.h"

namespace {

constexpr int kTipSnapshot = 30;
constexpr int kTipRecord = 207;
constexpr int kTipZoom = 318;
constexpr int kTextNoRight = 183;

constexpr int kIconSide = 20;
constexpr int kButtonSpacing = 6;
constexpr int kRightMargin = 40;
// Sprite strips cut along the width into 32-pixel frames.
constexpr int kStripDirection = 3;
constexpr int kFrameSize = 32;

bool mayCapture(PreviewVideo* video)
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    // Without a rights object nothing is permitted. Without a video the question is asked for a
    // null channel.
    return rights != nullptr && rights->isPermissionChannelCapture(video != nullptr ? video->m_pChannel : nullptr);
}

bool mayRecord(PreviewVideo* video)
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    return rights != nullptr && rights->isPermissionChannelRecord(video != nullptr ? video->m_pChannel : nullptr);
}

void noRightToast()
{
    if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Failure << LoadStringFromID(kTextNoRight);
}

}  // namespace

VNVideoControlBar::VNVideoControlBar(PreviewVideo* video, QWidget* parent) : QFrame(parent), m_pVideo(video)
{
    setObjectName(QStringLiteral("EMappreviewBar"));
    m_pSnap = makeButton(kTipSnapshot, QStringLiteral("preview/CtrBar_snap"), 6);
    m_pRecord = makeButton(kTipRecord, QStringLiteral("preview/CtrBar_record"), 6);
    m_pZoom = makeButton(kTipZoom, QStringLiteral("preview/CtrBar_zoom"), 7);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, kRightMargin, 0);
    row->setSpacing(kButtonSpacing);
    // The stretch in front pushes the buttons to the right, up to the 40-pixel margin.
    row->addStretch();
    row->addWidget(m_pSnap);
    row->addWidget(m_pRecord);
    row->addWidget(m_pZoom);

    connect(m_pSnap, &QToolButton::clicked, this, &VNVideoControlBar::doStartCapture);
    connect(m_pRecord, &QToolButton::clicked, this, &VNVideoControlBar::doStartOrStopRecord);
    connect(m_pZoom, &QToolButton::clicked, this, &VNVideoControlBar::doSwitchMagnifierMode);
    // Needs all three buttons to exist, since it sets their enabled state and the record picture.
    updateButtonStatus();
}

SSToolButton* VNVideoControlBar::makeButton(int tip, const QString& image, int stateSet)
{
    auto* button = new SSToolButton(this, false);
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setIconSize(QSize(kIconSide, kIconSide));
    button->setToolTip(LoadStringFromID(tip));
    button->setBorderImage(ResFun::GetPngResUrlByName(image), kStripDirection, kFrameSize, stateSet, 0);
    return button;
}

// Refreshes only the record picture, because the new video may be in another recording state than
// the last. The enabled states stay as they were until updateButtonStatus is called.
void VNVideoControlBar::setVideo(PreviewVideo* video)
{
    m_pVideo = video;
    updateRecordImage();
}

PreviewVideo* VNVideoControlBar::boundVideo() const
{
    // Callers get either a video with a channel or null, so one null test covers both cases.
    PreviewVideo* video = m_pVideo.data();
    return video != nullptr && video->m_pChannel != nullptr ? video : nullptr;
}

void VNVideoControlBar::updateButtonStatus()
{
    m_pSnap->setEnabled(mayCapture(m_pVideo.data()));
    m_pRecord->setEnabled(mayRecord(m_pVideo.data()));
    updateRecordImage();
}

void VNVideoControlBar::updateRecordImage()
{
    // A missing video counts as not recording, which resets the picture when the bar is left
    // without one.
    const bool recording = m_pVideo != nullptr && m_pVideo->m_bRecord;
    const QString image = recording ? QStringLiteral("playback/Controlbar_recording")
                                    : QStringLiteral("playback/Controlbar_record");
    m_pRecord->setBorderImage(ResFun::GetPngResUrlByName(image), kStripDirection, kFrameSize, 6, 0);
}

void VNVideoControlBar::doStartCapture()
{
    PreviewVideo* video = boundVideo();
    if (video == nullptr) return;
    // The right may have changed since the button was enabled, so it is asked for again.
    if (!mayCapture(video)) {
        noRightToast();
        return;
    }
    video->capture();
}

void VNVideoControlBar::doStartOrStopRecord()
{
    if (m_pVideo == nullptr) return;
    if (PreviewVideo* video = boundVideo()) {
        if (!mayRecord(video)) {
            noRightToast();
            return;
        }
        // The same call starts and stops. The picture is read from the flag afterwards instead of
        // being toggled, so a start that failed does not show as recording.
        video->record();
    }
    updateRecordImage();
}

void VNVideoControlBar::doOpenOrCloseSound()
{
    if (PreviewVideo* video = boundVideo()) video->openOrCloseSound();
}

void VNVideoControlBar::doSwitchMagnifierMode()
{
    // Zooming needs a bound video but no user right.
    if (PreviewVideo* video = boundVideo()) video->Zoom();
}
