/*
 * Runs one cell of the live grid: it binds a channel to the cell's video, starts and stops the
 * session, swaps the live picture for instant playback and turns a drag between cells into a
 * switch request. A new binding goes through bindChannel, which first stops this cell through
 * stopThisCell. A start either follows at once or waits behind m_bStartPending until
 * startPendingPreview. The frame and its video each hold a channel pointer, and the two can differ
 * when the video stopped on its own, so several steps test both. The playback window is static, so
 * all cells share one.
 */
#include "PreviewVideoFrame.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QResizeEvent>
#include <QTimer>

#include <cstring>

#include "GridLastStatus.h"
#include "MimeData.h"
#include "Model_MsgHelper.h"
#include "Widget_Popup.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "ResFun.h"
#include "VNCurUserRight.h"
#include "VNLog.h"
#include "VNVideoScreen.h"
#include "XmlLanguage.h"
#include "simpPlayback.h"
#include "vnChannelData.h"

// One playback object serves all cells: startPlayback deletes the present one, even if another
// cell made it, before creating its own.
simpPlayback* PreviewVideoFrame::m_simpePlayback = nullptr;

namespace {

constexpr int kTextNoRight = 183;
constexpr int kTextWindow = 314;
constexpr int kTextWindowPlaying = 1424;
constexpr int kDragPixmapHeight = 20;
// Length of the instant playback window in milliseconds: 600000 / 60000 = 10 minutes.
constexpr qint64 kInstantPlaybackMs = 600000;

// Statuses with which a bound channel is started: online, playing, alarm, asleep.
bool startableStatus(int status)
{
    return status == vnChannelData::kPreviewOnline || status == vnChannelData::kPreviewPlaying ||
           status == vnChannelData::kPreviewAlarm || status == vnChannelData::kPreviewAsleep;
}

}  // namespace

// The parent is kept as m_pOwner because bindChannel compares it to tell cells of the same grid
// from cells of other grids.
PreviewVideoFrame::PreviewVideoFrame(QWidget* parent) : QFrame(parent), m_pOwner(parent)
{
    setAcceptDrops(true);
    m_pVideo = new PreviewVideo(this, this);
    qDebug() << "start prev:" << m_pVideo;
    connect(m_pVideo, &PreviewVideo::videoStatusChanged, this, &PreviewVideoFrame::videoStatusChanged);
    connect(m_pVideo, &PreviewVideo::ChNStalkStatusChanged, this, &PreviewVideoFrame::ChNStalkStatusChangedreq);
}

PreviewVideoFrame::~PreviewVideoFrame()
{
    delete m_simpePlayback;
    m_simpePlayback = nullptr;
}

// The area left inside a one-pixel border: a cell of 100 x 80 gives a rectangle at (1, 1) of 98 x
// 78.
QRect PreviewVideoFrame::innerRect() const
{
    return QRect(1, 1, width() - 2, height() - 2);
}

void PreviewVideoFrame::stopThisCell(bool unbind)
{
    // A cell stopped before its turn is not started later.
    m_bStartPending = false;
    // An operation on a cell ends the restore of the grid's last status; a cell emptied or given
    // another channel no longer keeps the saved channel that waited there.
    if (VNVideoScreen* grid = m_pVideo->m_pGrid; grid != nullptr && grid->m_pLastStatus != nullptr) {
        // The restore is ended for a plain stop as well, while the saved channel is forgotten only
        // when the cell is unbound.
        grid->endRestore();
        if (unbind) {
            grid->m_pLastStatus->forgetCell(this);
        }
    }
    if (m_pVideo->m_pChannel != nullptr && m_pChannel != nullptr) {
        // The local copy keeps the channel at hand for the log entry after the video has stopped.
        vnChannelData* channel = m_pChannel;
        m_pVideo->stopPreview();
        VNLog::StopNetworkPreviewOperation(channel);
        if (unbind) {
            m_pChannel = nullptr;
            updateAccessibleName();
        }
        // Sent after the unbinding, so a listener that reads the cell already finds it empty;
        // after a stop without unbinding it still finds the channel.
        emit previewStoped(this);
    } else if (unbind) {
        // The video was stopped on its own (its channel is gone): nothing plays, but the cell
        // must not stay bound to a channel it no longer shows.
        m_pChannel = nullptr;
        updateAccessibleName();
    }
}

void PreviewVideoFrame::setWindowNumber(int number)
{
    if (number == m_nWindowNumber) return;
    m_nWindowNumber = number;
    updateAccessibleName();
}

// Must run after each change of m_pChannel or of the window number. Without a positive number the
// name is just the channel's, which is empty for an empty cell.
void PreviewVideoFrame::updateAccessibleName()
{
    const QString channel = m_pChannel != nullptr ? m_pChannel->itemName() : QString();
    if (m_nWindowNumber <= 0) {
        setAccessibleName(channel);
    } else if (channel.isEmpty()) {
        setAccessibleName(LoadStringFromID(kTextWindow).arg(m_nWindowNumber));
    } else {
        // Both values go in with one arg call, so a channel name that itself contains a marker
        // such as %2 is not substituted again.
        setAccessibleName(LoadStringFromID(kTextWindowPlaying).arg(QString::number(m_nWindowNumber), channel));
    }
}

void PreviewVideoFrame::stopPreview(bool unbind)
{
    stopThisCell(unbind);
}

void PreviewVideoFrame::channelDestroyed(vnItemData* node)
{
    // Only the addresses are compared: the channel part of the node is gone already.
    if (m_pChannel == nullptr || static_cast<vnItemData*>(m_pChannel) != node) return;
    m_pChannel = nullptr;
    m_bStartPending = false;
    updateAccessibleName();
    // The signal waits for the event loop, so listeners run after the node's destruction has
    // unwound. With this cell as context, the call is dropped if the cell is deleted first.
    QTimer::singleShot(0, this, [this] { emit previewStoped(this); });
}

void PreviewVideoFrame::setChannel(vnChannelData* ch, bool start)
{
    if (ch == nullptr) {
        stopThisCell(true);
        return;
    }
    // The channel already plays here: only its status is written again, and the running session is
    // neither closed nor reopened.
    if (m_pVideo->m_pChannel == ch && m_pVideo->m_bPreview) {
        ch->setPreviewStatus(vnChannelData::kPreviewPlaying, true);
        qDebug() << "opend vido ch:" << ch->itemName();
        return;
    }
    // The channel is bound here and its start waits: it is the same opening, started now
    // when asked to.
    if (m_pVideo->m_pChannel == ch && m_bStartPending) {
        if (start) {
            startPendingPreview();
        }
        return;
    }
    bindChannel(ch);
    // A channel in another status stays bound and shown without a session. The status is read
    // after the binding, not before it.
    if (start && startableStatus(ch->m_nPreviewStatus)) {
        m_pVideo->startPreview();
        VNLog::StartNetworkPreviewOperation(ch);
    }
    m_pVideo->show();
}

// Returns true only when this call leaves a new start waiting. A null channel, one already playing
// here or one already waiting here gives false, so a caller that queues cells on true does not
// queue the same opening twice.
bool PreviewVideoFrame::setChannelStartLater(vnChannelData* ch)
{
    if (ch == nullptr || (m_pVideo->m_pChannel == ch && (m_pVideo->m_bPreview || m_bStartPending))) {
        setChannel(ch, false);
        return false;
    }
    bindChannel(ch);
    if (startableStatus(ch->m_nPreviewStatus)) {
        // The start is logged here, at the binding, which is why startPendingPreview writes no log
        // entry of its own.
        VNLog::StartNetworkPreviewOperation(ch);
        m_bStartPending = true;
    }
    m_pVideo->show();
    return m_bStartPending;
}

void PreviewVideoFrame::startPendingPreview()
{
    if (!m_bStartPending) {
        return;
    }
    // Cleared before the start, so a second call for the same opening does nothing.
    m_bStartPending = false;
    // The channel may have gone or changed status during the wait, so the binding and the status
    // are tested again; if either fails, the waiting start is dropped.
    if (m_pChannel != nullptr && m_pVideo->m_pChannel == m_pChannel && startableStatus(m_pChannel->m_nPreviewStatus)) {
        m_pVideo->startPreview();
    }
}

void PreviewVideoFrame::bindChannel(vnChannelData* ch)
{
    stopThisCell(true);
    // A channel is shown in one cell per grid: a cell of this grid that shows it gives it up;
    // cells of other grids go on showing it.
    const QList<PreviewVideo*> videos = PreviewMap::getPreviewVideo(ch);
    // The loop walks a local list, so bindings that change while the other cells stop do not
    // disturb it.
    for (PreviewVideo* video : videos) {
        PreviewVideoFrame* cell = video->m_pFrame;
        // A video without a frame, as in the map and alarm windows, is left alone.
        if (cell != nullptr && cell != this && cell->m_pOwner == m_pOwner) {
            cell->stopThisCell(true);
        }
    }
    m_pVideo->setPreviewChannel(ch);
    m_pVideo->setGeometry(innerRect());
    m_pChannel = ch;
    updateAccessibleName();
}

void PreviewVideoFrame::startCapture()
{
    if (!m_pVideo->m_bPreview) return;
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    // Without a rights object the capture is refused, just as for a user who lacks the right.
    if (rights != nullptr && rights->isPermissionChannelCapture(m_pVideo->m_pChannel)) {
        m_pVideo->capture();
    } else {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoRight);
    }
}

void PreviewVideoFrame::startOrStopRecord()
{
    if (!m_pVideo->m_bPreview) return;
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    if (rights != nullptr && rights->isPermissionChannelRecord(m_pVideo->m_pChannel)) {
        m_pVideo->record();
    } else {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoRight);
    }
}

void PreviewVideoFrame::openOrCloseSound(bool on)
{
    m_pVideo->setSound(on);
}

void PreviewVideoFrame::setVolume(int volume)
{
    if (m_pVideo->m_bPreview) {
        m_pVideo->setVolumeResp(volume);
    }
}

void PreviewVideoFrame::switchDispalyScale(int index)
{
    if (m_pVideo->m_bPreview) {
        m_pVideo->swtichDisplayScale(index);
    }
}

void PreviewVideoFrame::startPlayback()
{
    // The channel stays bound to the frame, because the search below and the later return to live
    // video both need it.
    stopThisCell(false);
    QDateTime end = QDateTime::currentDateTime();
    if (!m_pVideo->m_lastPrevTime.isEmpty()) {
        end = QDateTime::fromString(m_pVideo->m_lastPrevTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    // With an end of 12:00:00 the search begins at 11:50:00. The end is the video's
    // m_lastPrevTime, or the current time when that is empty.
    const QDateTime begin = end.addMSecs(-kInstantPlaybackMs);

    m_pVideo->hide();
    delete m_simpePlayback;
    m_simpePlayback = new simpPlayback(this);
    connect(m_simpePlayback, &simpPlayback::restorePreviewSig, this, &PreviewVideoFrame::restorePreviewSlot);
    m_simpePlayback->startSearch(this, m_pChannel, begin, end);
    m_simpePlayback->setGeometry(innerRect());
    m_simpePlayback->show();
}

// Returns the cell from playback to live video. The playback object is only stopped and hidden: it
// is the sender of the signal being handled, so deleting it here would destroy it during its own
// emit.
void PreviewVideoFrame::restorePreviewSlot()
{
    if (m_simpePlayback != nullptr) {
        m_simpePlayback->stopPlayback();
        m_simpePlayback->hide();
    }
    m_pVideo->setPreviewChannel(m_pChannel);
    m_pVideo->setGeometry(innerRect());
    m_pVideo->show();
    if (m_pChannel != nullptr && startableStatus(m_pChannel->m_nPreviewStatus)) {
        m_pVideo->startPreview();
        VNLog::StartNetworkPreviewOperation(m_pChannel);
    }
    if (VNVideoScreen* grid = m_pVideo->m_pGrid) {
        grid->setSelectedVideo(this);
    }
}

bool PreviewVideoFrame::isPlayback(bool thisCell)
{
    return m_simpePlayback != nullptr && m_simpePlayback->isPlaying(thisCell ? this : nullptr);
}

void PreviewVideoFrame::controlBarEnter(bool entered, int barHeight)
{
    m_bControlBarEnter = entered;
    m_nControlBarHeight = barHeight;
    QRect area = innerRect();
    if (entered && m_pChannel != nullptr) {
        // Leaves room for the bar at the bottom: a cell 300 high has an inner height of 298, and a
        // bar of 30 leaves the video 268. An empty cell keeps the full area.
        area.setHeight(area.height() - barHeight);
    }
    m_pVideo->setGeometry(area);
}

void PreviewVideoFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isPlayback(true)) {
        m_simpePlayback->setGeometry(innerRect());
    }
    m_pVideo->setGeometry(innerRect());
}

void PreviewVideoFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPos = event->pos();
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::mouseMoveEvent(QMouseEvent* event)
{
    // In zoom mode a drag marks the zoom area, so it must not also start moving the cell.
    if (m_pChannel == nullptr || m_pVideo->m_bZoom) return;
    if (!(event->buttons() & Qt::LeftButton) || !m_bLeftPress) {
        event->ignore();
        return;
    }
    // Small movements do not start a drag: with a threshold of 10, a move of 6 right and 5 down
    // counts as 11 and does.
    if ((event->pos() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        auto* data = new MimeData<PreviewVideo*>();
        data->setPointer(QString::fromLatin1(kDragFormat), m_pVideo);
        auto* drag = new QDrag(this);
        // The drag takes ownership of the data, and Qt disposes of the drag object itself once it
        // has ended.
        drag->setMimeData(data);
        const QPixmap picture(ResFun::GetPngResUrlByName(QStringLiteral("model/ch_online"), true, QStringLiteral("svg")));
        if (!picture.isNull()) {
            drag->setPixmap(picture.scaledToHeight(kDragPixmapHeight));
        }
        drag->setHotSpot(QPoint(20, 13));
        // Blocks in its own event loop until the drop or the cancel, so dropEvent of the target
        // cell runs before this returns.
        drag->exec(Qt::MoveAction);
    }
    event->accept();
}

void PreviewVideoFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the enter was accepted, so foreign formats are turned away
    // here already.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kDragFormat))) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void PreviewVideoFrame::dropEvent(QDropEvent* event)
{
    const QString format = QString::fromLatin1(kDragFormat);
    if (!event->mimeData()->hasFormat(format)) {
        event->ignore();
        return;
    }
    // The bytes are only compared with this cell's own video, never followed.
    const QByteArray bytes = event->mimeData()->data(format);
    // A payload of another size, or one that names no cell bound in this process, switches
    // nothing. The source cell is the drag's source, or else the registered cell whose
    // video the payload names (found by comparing addresses, never by following one).
    PreviewVideo* dragged = nullptr;
    if (bytes.size() == int(sizeof(dragged))) {
        std::memcpy(&dragged, bytes.constData(), sizeof(dragged));
        if (dragged != m_pVideo) {
            // The source is null for a drag from another application, and the cast gives null for
            // a widget that is not a cell; both fall through to the search among bound videos.
            auto* from = qobject_cast<PreviewVideoFrame*>(event->source());
            if (from == nullptr || from->m_pVideo != dragged) {
                from = nullptr;
                const QList<PreviewVideo*> bound = PreviewMap::channelToVideo.values();
                for (PreviewVideo* video : bound) {
                    if (video == dragged) {
                        from = video->m_pFrame;
                        break;
                    }
                }
            }
            if (from != nullptr) {
                // The cell only announces the pair, source first and target second; nothing is
                // exchanged here.
                emit switchVideoFrame(from, this);
            }
        }
    }
    // A drop in the right format is accepted even when it switched nothing, for instance when a
    // cell is dropped on itself.
    event->accept();
}
