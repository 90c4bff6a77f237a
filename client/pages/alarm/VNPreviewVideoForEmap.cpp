/*
 * Ties a channel, its playing video, a title and a hover bar together in one frame. setChannel and
 * the constructor both end in ensureVideo, which creates the video when there is none and starts
 * it for the recorded channel. stopPreview frees the cell but keeps the video widget for the next
 * channel, while closeChannel also deletes it. The bar lies over the video outside the layout, so
 * placeBar has to position it by hand on each resize.
 */
#include "VNPreviewVideoForEmap.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "PlainText.h"
#include "PreviewVideo.h"
#include "VNLog.h"
#include "VNVideoControlBar.h"
#include "XmlLanguage.h"
#include "alarm_modelitem.h"
#include "vnChannelData.h"

namespace {

constexpr int kMapWidth = 352;
constexpr int kMapHeight = 288;
constexpr int kPlainWidth = 400;
constexpr int kPlainHeight = 300;
constexpr int kMapMargin = 3;
constexpr int kFixedBarHeight = 30;
// The bar floats this far above the frame's bottom edge, 1 pixel in from the left, and is
// as wide as the frame less 3 pixels; the title is as wide and 25 pixels high.
constexpr int kBarLift = 32;
constexpr int kInset = 3;
constexpr int kTitleHeight = 25;

constexpr int kTipHeading = 108;
constexpr int kTipKind = 12;
constexpr int kTipTime = 11;
// Names of the alarm kinds in the tool tip.
constexpr int kKindMotion = 148;
constexpr int kKindInput = 733;
constexpr int kKindIntelligent = 111;
constexpr int kKindPir = 190;
constexpr int kKindCover = 309;

const char* const kTitleSheet =
    "QLabel#alarmVideoLab{background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop:0 rgb(60,60,60),"
    "stop:1.0 rgb(30,30,30));color:rgb(255,255,255);}";

}  // namespace

VNPreviewVideoForEmap::VNPreviewVideoForEmap(vnChannelData* channel, QWidget* parent, bool fixedSize, bool titleMode)
    : QFrame(parent), m_pChannel(channel), m_bTitleMode(titleMode), m_bFixedSize(fixedSize)
{
    // A fixed size takes precedence over title mode. A titled cell without it gets no size here
    // and follows the grid around it.
    if (fixedSize) {
        setFixedSize(kMapWidth, kMapHeight);
    } else if (!titleMode) {
        setFixedSize(kPlainWidth, kPlainHeight);
    }
    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("alarmVideoLab"));
    PlainText::labels({m_pTitle});
    m_pTitle->setAlignment(Qt::AlignCenter);
    m_pTitle->setStyleSheet(QLatin1String(kTitleSheet));
    m_pTitle->setVisible(titleMode);
    if (titleMode && channel != nullptr) m_pTitle->setText(channel->itemName());

    m_pLayout = new QVBoxLayout(this);
    const int margin = titleMode ? 0 : kMapMargin;
    m_pLayout->setContentsMargins(margin, margin, margin, margin);
    m_pLayout->setSpacing(0);
    m_pLayout->addWidget(m_pTitle);
    // The bar does not exist yet during this call, so ensureVideo leaves it alone; the new video
    // is handed to the bar's constructor below.
    ensureVideo();

    m_pBar = new VNVideoControlBar(m_pVideo.data(), this);
    if (!titleMode) m_pBar->setFixedHeight(kFixedBarHeight);
    m_pBar->hide();
    placeBar();
}

VNPreviewVideoForEmap::~VNPreviewVideoForEmap()
{
    if (!m_bClosed) OnClose();
}

vnChannelData* VNPreviewVideoForEmap::channel() const
{
    return m_pChannel.data();
}

PreviewVideo* VNPreviewVideoForEmap::video() const
{
    return m_pVideo.data();
}

PreviewVideo* VNPreviewVideoForEmap::ensureVideo()
{
    // The pointer is guarded and turns null when the video is deleted, so the next channel gets a
    // new widget. The bar must then be pointed at it and raised, or it would stay without a video
    // and lie beneath the new one.
    if (m_pVideo == nullptr) {
        auto* video = new PreviewVideo(nullptr, this);
        video->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        m_pLayout->addWidget(video);
        m_pVideo = video;
        if (m_pBar != nullptr) {
            m_pBar->setVideo(video);
            m_pBar->raise();
        }
    }
    // Without a recorded channel the widget exists but plays nothing.
    if (m_pChannel != nullptr) {
        m_pVideo->setPreviewChannelForEMap(m_pChannel.data());
        m_pVideo->startPreviewForMap();
    }
    return m_pVideo.data();
}

void VNPreviewVideoForEmap::stopVideo()
{
    if (m_pVideo == nullptr) return;
    // A local recording started from the bar ends with its session.
    if (m_pVideo->m_bRecord) m_pVideo->record();
    m_pVideo->StopForMap();
}

void VNPreviewVideoForEmap::setChannel(vnChannelData* channel)
{
    if (channel == nullptr) {
        stopVideo();
        return;
    }
    // Compares with the video's own channel rather than the recorded one, so a repeated request
    // does not restart a running video.
    if (m_pVideo != nullptr && m_pVideo->m_pChannel == channel) return;
    // The old session and its recording end before the recorded channel changes.
    stopVideo();
    m_pChannel = channel;
    m_pTitle->setText(channel->itemName());
    if (m_bTitleMode) m_pTitle->show();
    ensureVideo();
}

void VNPreviewVideoForEmap::stopPreview()
{
    if (m_pVideo == nullptr || m_pChannel == nullptr) return;
    stopVideo();
    m_pTitle->clear();
    setToolTip(QString());
    m_pChannel = nullptr;
    // leaveEvent ignores a cell without a channel, so the bar has to be hidden here or it would
    // remain over the empty cell.
    m_pBar->hide();
}

void VNPreviewVideoForEmap::closeChannel(vnChannelData* channel)
{
    // The screen sends this to all its cells; those with another channel, or whose video has none,
    // return untouched.
    if (channel == nullptr || channel != m_pChannel.data() || m_pVideo == nullptr || m_pVideo->m_pChannel == nullptr) {
        return;
    }
    stopVideo();
    m_pTitle->clear();
    m_pTitle->hide();
    setToolTip(QString());
    m_pChannel = nullptr;
    m_pBar->hide();
    // The bar lets go of the video before it is deleted. A later setChannel makes a new video,
    // gives it to the bar and shows the title again.
    m_pBar->setVideo(nullptr);
    delete m_pVideo.data();
}

QString VNPreviewVideoForEmap::alarmKindName(int type)
{
    // Seven detection types share one name.
    switch (type) {
    case ALARM_MOTION: return LoadStringFromID(kKindMotion);
    case ALARM_IO: return LoadStringFromID(kKindInput);
    case ALARM_INTELLIGENT:
    case ALARM_PID:
    case ALARM_LCD:
    case ALARM_SOD:
    case ALARM_PD:
    case ALARM_FD:
    case ALARM_CC: return LoadStringFromID(kKindIntelligent);
    case ALARM_PIR: return LoadStringFromID(kKindPir);
    case ALARM_COVER: return LoadStringFromID(kKindCover);
    default: return QString();
    }
}

void VNPreviewVideoForEmap::setAlarmToolTip(alarm_modelitem* item)
{
    if (item == nullptr) return;
    // The texts go in with a single arg call, which replaces the placeholders in one pass, so a
    // percent sign inside a text is not taken for a placeholder. A kind without a name leaves its
    // place after the colon empty.
    setToolTip(QStringLiteral("%1:\n%2:%3\n%4:%5")
                   .arg(LoadStringFromID(kTipHeading), LoadStringFromID(kTipKind), alarmKindName(int(item->type)),
                        LoadStringFromID(kTipTime),
                        item->alarmTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
}

void VNPreviewVideoForEmap::OnClose()
{
    if (m_pVideo != nullptr && m_pVideo->m_pChannel != nullptr) {
        // The channel is taken before the stop, so the log call does not depend on what stopping
        // leaves in the video.
        vnChannelData* channel = m_pVideo->m_pChannel;
        stopVideo();
        VNLog::StopNetworkPreviewOperation(channel);
    }
    // Keeps the destructor from closing a second time.
    m_bClosed = true;
}

void VNPreviewVideoForEmap::enterEvent(QEvent* event)
{
    if (m_pChannel != nullptr) {
        // The size hint may have changed since the last resize, so the bar is placed again before
        // it appears.
        placeBar();
        m_pBar->show();
        m_pBar->raise();
    }
    event->ignore();
}

void VNPreviewVideoForEmap::leaveEvent(QEvent* event)
{
    if (m_pChannel != nullptr) m_pBar->hide();
    event->ignore();
}

void VNPreviewVideoForEmap::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeBar();
}

void VNPreviewVideoForEmap::placeBar()
{
    // A maximum, not a fixed width: the title must never keep a cell from shrinking.
    m_pTitle->setFixedHeight(kTitleHeight);
    m_pTitle->setMaximumWidth(qMax(0, width() - kInset));
    if (m_pBar == nullptr) return;
    const int barHeight = m_bTitleMode ? m_pBar->sizeHint().height() : kFixedBarHeight;
    // In the fixed 352 x 288 form the bar starts at x 1, y 288 - 32 = 256 and is 352 - 3 = 349
    // wide. The width is kept from going negative in a very narrow cell.
    m_pBar->setGeometry(1, height() - kBarLift, qMax(0, width() - kInset), barHeight);
    m_pBar->raise();
}
