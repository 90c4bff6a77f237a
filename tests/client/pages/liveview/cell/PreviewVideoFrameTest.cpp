// The cell frame: binding and starting by channel status, one cell per channel and grid,
// the rights checks before capture and record, the inner geometry and the control bar, and
// the cell drag with its drop.
#include <algorithm>

#include <QApplication>
#include <QChildEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>

#include "CellTestSupport.h"
#include "MimeData.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNUser.h"

using namespace celltest;

namespace {

// The drags a cell has started: each is the cell's child until the event loop deletes it.
int Drags(PreviewVideoFrame* frame)
{
    // findChildren searches the whole subtree, so a drag parented to a widget inside the cell
    // would count as well.
    return frame->findChildren<QDrag*>().size();
}

// Keeps the number of stop signals and the frame the last one named, so a test can tell how often
// a stop was reported and for which cell.
struct StopCount {
    int count = 0;
    PreviewVideoFrame* last = nullptr;
};

void Count(PreviewVideoFrame* frame, StopCount* stops)
{
    // There is no receiver object, so the connection lasts as long as the frame itself.
    QObject::connect(frame, &PreviewVideoFrame::previewStoped, [stops](PreviewVideoFrame* f) {
        ++stops->count;
        stops->last = f;
    });
}

using PreviewVideoFrameTest = CellFixture;

// Binding the channel a cell already plays must not restart it: the one session goes on, no stop
// is reported, and only the channel's status goes back to playing.
TEST_F(PreviewVideoFrameTest, BindingAPlayingChannelAgainOnlyRefreshesItsStatus)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    vnChannelData* ch = device->ch(0);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    StopCount stops;
    Count(frame, &stops);
    frame->setChannel(ch, true);
    ASSERT_TRUE(frame->m_pVideo->m_bPreview);
    // The status is changed without the cell's doing, so that the second binding has something to
    // put right.
    ch->m_nPreviewStatus = vnChannelData::kPreviewOnline;
    frame->setChannel(ch, true);
    EXPECT_EQ(ch->m_nPreviewStatus, int(vnChannelData::kPreviewPlaying));
    EXPECT_EQ(log.starts.size(), 1u);
    EXPECT_TRUE(log.stops.empty());
    EXPECT_EQ(stops.count, 0);
}

// A grid shows a channel in one cell at most. Binding it in a second cell of the same grid empties
// the first, while a cell in another grid keeps playing the same channel in its own session.
TEST_F(PreviewVideoFrameTest, AChannelMovesWithinItsGridAndStaysInOtherGrids)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    vnChannelData* ch = device->ch(1);
    PreviewVideoFrame* first = NewFrame(gridA.get());
    PreviewVideoFrame* second = NewFrame(gridA.get());
    PreviewVideoFrame* elsewhere = NewFrame(gridB.get());
    StopCount firstStops, secondStops;
    Count(first, &firstStops);
    Count(second, &secondStops);
    first->setChannel(ch, true);
    elsewhere->setChannel(ch, true);
    ASSERT_EQ(log.starts.size(), 2u);
    EXPECT_TRUE(first->m_pVideo->m_bPreview);

    // This binding pushes the channel out of first, and the stop is reported by first alone, not
    // by the cell that takes the channel over.
    second->setChannel(ch, true);
    EXPECT_EQ(firstStops.count, 1);
    EXPECT_EQ(firstStops.last, first);
    EXPECT_EQ(secondStops.count, 0);
    EXPECT_EQ(first->m_pChannel, nullptr);
    EXPECT_FALSE(first->m_pVideo->m_bPreview);
    EXPECT_EQ(second->m_pChannel, ch);
    EXPECT_TRUE(second->m_pVideo->m_bPreview);
    EXPECT_EQ(elsewhere->m_pChannel, ch);
    EXPECT_TRUE(elsewhere->m_pVideo->m_bPreview);
    // The session is not handed from cell to cell: first's is stopped and second opens a new one,
    // which makes three starts and one stop.
    EXPECT_EQ(log.starts.size(), 3u);
    EXPECT_EQ(log.stops.size(), 1u);
    // The order matters, because the map gives the newest binding first: second was bound last,
    // elsewhere before it, and first's pair is gone.
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch),
              (QList<PreviewVideo*>{second->m_pVideo, elsewhere->m_pVideo}));
}

// A channel that the tree deletes (a device back with fewer channels) takes its cells with
// it: playing or paused, in any grid, they stop, become empty and leave both maps at once; the
// grid hears of the stop from the event loop. The cells work on with other channels.
TEST_F(PreviewVideoFrameTest, ADeletedChannelStopsAndEmptiesItsCells)
{
    // Channels 2 and 3 will be deleted; 0 and 1 stay, to show that their cells are left alone.
    TestDevice* device = AddDevice(3, Kind::Camera, 4);
    PreviewVideoFrame* cells[4];
    StopCount stops[4];
    for (int i = 0; i < 4; ++i) {
        cells[i] = NewFrame(gridA.get());
        Count(cells[i], &stops[i]);
        cells[i]->setChannel(device->ch(i), true);
    }
    PreviewVideoFrame* elsewhere = NewFrame(gridB.get());
    elsewhere->setChannel(device->ch(3), true);
    // A paused cell holds a channel but no running session, so it has to be emptied by another
    // path than the playing ones.
    cells[2]->m_pVideo->pausePlayer();
    // Four cells in one grid and one in the other make five starts; pausing adds none.
    ASSERT_EQ(log.startCount(), 5);
    // Taken after the pause, so that a stop caused by pausing is not counted as one caused by the
    // deletion.
    const int stopsBefore = log.stopCount();
    // The handles are copied now, because the cells set theirs to null when the channels go.
    QList<void*> sessions{cells[3]->m_pVideo->m_pSession, elsewhere->m_pVideo->m_pSession};

    for (int i : {2, 3}) {
        vnChannelData* gone = device->ch(i);
        // The device's list must drop the pointer before the channel is destroyed, or it would
        // keep a dangling entry.
        device->dev->m_channels.removeAll(gone);
        // Destroying the channel is what empties the cells. The slot is cleared but not erased, so
        // index 3 still means the same channel in the next round.
        device->channels[size_t(i)].reset();
    }

    EXPECT_EQ(log.stopCount() - stopsBefore, 2) << "the two sessions that ran";
    for (void* session : sessions) {
        EXPECT_NE(std::find(log.stops.begin(), log.stops.end(), session), log.stops.end());
    }
    for (PreviewVideoFrame* cell : {cells[2], cells[3], elsewhere}) {
        EXPECT_EQ(cell->m_pChannel, nullptr);
        EXPECT_EQ(cell->m_pVideo->m_pChannel, nullptr);
        EXPECT_EQ(cell->m_pVideo->m_pSession, nullptr);
        EXPECT_FALSE(cell->m_pVideo->m_bPreview);
        EXPECT_FALSE(cell->m_pVideo->m_bPause);
    }
    // Five pairs were bound. Channel 2 takes one with it and channel 3 takes two, which leaves
    // those of channels 0 and 1.
    EXPECT_EQ(PreviewMap::channelToVideo.size(), 2);
    EXPECT_EQ(PreviewMap::chToVideo.size(), 2);
    // The channel objects no longer exist, so the lookup goes by device ID and channel number.
    for (quint16 chNo : {2, 3}) {
        devch_index key{3, chNo};
        EXPECT_TRUE(PreviewMap::getPreviewVideo(key).isEmpty()) << chNo;
    }
    EXPECT_EQ(stops[3].count, 0) << "reported from the event loop, not from inside the deletion";
    Drain();
    // The paused cell reports its stop exactly once too, although it had no session to end.
    EXPECT_EQ(stops[2].count, 1);
    EXPECT_EQ(stops[3].count, 1);
    EXPECT_EQ(stops[0].count + stops[1].count, 0);
    EXPECT_TRUE(cells[0]->m_pVideo->m_bPreview);
    EXPECT_TRUE(cells[1]->m_pVideo->m_bPreview);

    // Nothing brings the gone channel back: a recovery, a start or a stop of the empty cells
    // does nothing, and they take another channel as usual.
    const int starts = log.startCount();
    cells[2]->m_pVideo->videoLostForVideoScreen(false);
    cells[3]->m_pVideo->startPreview();
    cells[3]->stopPreview(true);
    EXPECT_EQ(log.startCount(), starts);
    // Channel 1 is still playing in cells[1], so this shows both that an emptied cell can be used
    // again and that the rule of one cell per grid still holds for it.
    cells[3]->setChannel(device->ch(1), true);
    EXPECT_TRUE(cells[3]->m_pVideo->m_bPreview);
    EXPECT_EQ(cells[1]->m_pChannel, nullptr) << "one cell per channel and grid";
}

// The channel's status at the moment of binding decides whether a session is opened. The binding
// itself happens for every status in the table.
TEST_F(PreviewVideoFrameTest, OnlyStartableStatusesStart)
{
    struct Case {
        int status;
        bool starts;
    };
    // Statuses 1, 2, 4 and 6 start; 0, 3, 5 and 9, which lies outside the run, only bind.
    const Case cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {5, false}, {6, true}, {9, false}};
    TestDevice* device = AddDevice(3, Kind::Camera);
    vnChannelData* ch = device->ch(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        log.starts.clear();
        // Each case gets a fresh cell, because a cell that already has the channel would take the
        // path of a repeated binding.
        PreviewVideoFrame* frame = NewFrame(gridA.get());
        ch->m_nPreviewStatus = c.status;
        frame->setChannel(ch, true);
        EXPECT_EQ(frame->m_pChannel, ch);
        EXPECT_EQ(frame->m_pVideo->m_pChannel, ch);
        EXPECT_EQ(log.starts.size(), c.starts ? 1u : 0u);
        EXPECT_EQ(frame->m_pVideo->m_bPreview, c.starts);
        // isHidden is used because isVisible would also depend on whether the parent windows are
        // shown.
        EXPECT_FALSE(frame->m_pVideo->isHidden());
        // Deleted before the next round, so that no earlier cell of the grid is left to give the
        // channel up.
        delete frame;
    }
    // Not asked to start: bound only.
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    ch->m_nPreviewStatus = vnChannelData::kPreviewOnline;
    log.starts.clear();
    frame->setChannel(ch, false);
    EXPECT_EQ(frame->m_pChannel, ch);
    EXPECT_TRUE(log.starts.empty());
}

// Emptying is done by binding null. It reports a stop only if something was playing, so emptying
// twice or emptying an unused cell stays silent.
TEST_F(PreviewVideoFrameTest, UnbindingAnEmptyCellDoesNothing)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    StopCount stops;
    Count(frame, &stops);
    frame->setChannel(nullptr, true);
    frame->stopPreview(true);
    EXPECT_EQ(stops.count, 0);
    frame->setChannel(device->ch(0), true);
    frame->setChannel(nullptr, true);
    EXPECT_EQ(stops.count, 1);
    EXPECT_EQ(frame->m_pChannel, nullptr);
    EXPECT_EQ(log.stops.size(), 1u);
    // A cell whose video was stopped on its own can still be emptied.
    frame->setChannel(device->ch(1), true);
    // Stopping the video directly ends the picture but leaves the channel bound to the cell.
    frame->m_pVideo->stopVideo(false);
    EXPECT_EQ(frame->m_pChannel, device->ch(1));
    frame->setChannel(nullptr, true);
    EXPECT_EQ(frame->m_pChannel, nullptr);
    // Still the one report from before: neither the direct stop nor the later emptying of the idle
    // cell adds another.
    EXPECT_EQ(stops.count, 1);
}

// Playing is checked before the right: an idle cell ignores the request without a word, while a
// playing one without the right answers with toast 183.
TEST_F(PreviewVideoFrameTest, CaptureAndRecordNeedAPlayingCellAndTheRight)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    // Not playing: silently nothing.
    MarkToasts();
    frame->startCapture();
    frame->startOrStopRecord();
    // The marker is still the last toast, which proves that neither call showed one.
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));

    frame->setChannel(device->ch(0), true);
    ASSERT_TRUE(frame->m_pVideo->m_bPreview);
    // No user: no right.
    frame->startCapture();
    EXPECT_EQ(LastToast(), Text(183));
    // Marked again, because the refusal of the capture has the same text and would otherwise
    // satisfy the check for the record.
    MarkToasts();
    frame->startOrStopRecord();
    EXPECT_EQ(LastToast(), Text(183));

    auto* super = new VNUser(nullptr);
    super->m_nType = VNUser::kTypeSuper;
    Model_ServiceLocator::setCurUser(super);
    // Both logs are still empty after the refusals, so the single entries below can only come from
    // the permitted calls.
    EXPECT_TRUE(log.captures.isEmpty());
    EXPECT_TRUE(log.recordStarts.isEmpty());
    frame->startCapture();
    frame->startOrStopRecord();
    EXPECT_EQ(log.captures.size(), 1);
    EXPECT_EQ(log.recordStarts.size(), 1);
}

// The video fills the cell less one pixel on each side. The control bar takes its height off the
// bottom, but only while the cell has a channel.
TEST_F(PreviewVideoFrameTest, VideoKeepsAOnePixelBorderAndRoomForTheControlBar)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    frame->resize(100, 80);
    // 100 by 80 less two pixels each way gives 98 by 78, starting at (1, 1).
    EXPECT_EQ(frame->m_pVideo->geometry(), QRect(1, 1, 98, 78));
    frame->controlBarEnter(true, 30);
    EXPECT_TRUE(frame->m_bControlBarEnter);
    // The empty cell still remembers the height, though its layout does not use it.
    EXPECT_EQ(frame->m_nControlBarHeight, 30);
    EXPECT_EQ(frame->m_pVideo->geometry(), QRect(1, 1, 98, 78));  // empty cell: no room kept
    frame->setChannel(device->ch(0), true);
    frame->controlBarEnter(true, 30);
    // The bar's 30 come off the height, 78 - 30 = 48, and the top edge stays where it was.
    EXPECT_EQ(frame->m_pVideo->geometry(), QRect(1, 1, 98, 48));
    frame->controlBarEnter(false, 30);
    EXPECT_EQ(frame->m_pVideo->geometry(), QRect(1, 1, 98, 78));
    frame->controlBarEnter(true, 30);
    frame->resize(120, 90);
    // A resize lays the video out over the full inner area, 118 by 88, although the bar was
    // entered just before. The room is made by controlBarEnter, not by the resize.
    EXPECT_EQ(frame->m_pVideo->geometry(), QRect(1, 1, 118, 88));
}

void Move(QWidget* w, QPoint pos, Qt::MouseButtons buttons)
{
    // A move has no button of its own, so the fourth argument is NoButton and the held buttons go
    // in the fifth.
    QMouseEvent move(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void Press(QWidget* w, QPoint pos, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// A drag needs a channel, a flagged left press, the button still held, zoom mode off and enough
// distance. The test spoils one condition at a time and then meets them all.
TEST_F(PreviewVideoFrameTest, ADragStartsOnlyFromABoundCellBeyondTheDragDistance)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    const int distance = QApplication::startDragDistance();
    const QPoint start(10, 10);
    // The limit itself is enough: with a distance of 10, far is (20, 10) and starts a drag, while
    // near is (19, 10) and does not.
    const QPoint far(10 + distance, 10);
    const QPoint near(10 + distance - 1, 10);

    // Set by hand, so that the missing channel is all that holds the drag back here.
    frame->m_bLeftPress = true;
    Press(frame, start, Qt::LeftButton);
    Move(frame, far, Qt::LeftButton);
    EXPECT_EQ(Drags(frame), 0) << "empty cell";

    frame->setChannel(device->ch(0), true);
    Press(frame, start, Qt::LeftButton);
    EXPECT_EQ(frame->m_pressPos, start);
    Move(frame, near, Qt::LeftButton);
    EXPECT_EQ(Drags(frame), 0) << "too short";
    Move(frame, far, Qt::NoButton);
    EXPECT_EQ(Drags(frame), 0) << "button not held";
    frame->m_bLeftPress = false;
    Move(frame, far, Qt::LeftButton);
    EXPECT_EQ(Drags(frame), 0) << "press not on the cell";
    frame->m_bLeftPress = true;
    frame->m_pVideo->m_bZoom = true;
    Move(frame, far, Qt::LeftButton);
    EXPECT_EQ(Drags(frame), 0) << "zoom mode";
    frame->m_pVideo->m_bZoom = false;
    Move(frame, far, Qt::LeftButton);
    // No new press was sent since the one at start, so the refused moves have left the drag origin
    // as it was.
    EXPECT_EQ(Drags(frame), 1);
    // A right press does not move the drag origin.
    Press(frame, QPoint(50, 50), Qt::RightButton);
    EXPECT_EQ(frame->m_pressPos, start);
}

QMimeData* Payload(const QByteArray& bytes)
{
    // The caller owns the result. Raw bytes are taken so that payloads of a wrong size can be made
    // too.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(PreviewVideoFrame::kDragFormat), bytes);
    return data;
}

// Straight to the cell: the application's drop routing follows the platform's drag state,
// which synthetic events do not have.
void Deliver(QWidget* cell, QEvent* event)
{
    // The event function is protected in QWidget but public in QObject. The call is virtual, so
    // the cell's own handler still runs.
    static_cast<QObject*>(cell)->event(event);
}

QByteArray Bytes(PreviewVideo* video)
{
    // These are the bytes of the address itself, not of the object it points to, so an address
    // without an object behind it can be used as well.
    return QByteArray(reinterpret_cast<const char*>(&video), int(sizeof(video)));
}

// A drop carries the address of the dragged cell's video. It leads to a switch only if that
// address belongs to a bound cell other than the target.
TEST_F(PreviewVideoFrameTest, DropsSwitchOnlyBetweenTwoCells)
{
    TestDevice* device = AddDevice(3, Kind::Camera);
    PreviewVideoFrame* source = NewFrame(gridA.get());
    PreviewVideoFrame* target = NewFrame(gridA.get());
    source->setChannel(device->ch(0), true);
    std::vector<std::pair<PreviewVideoFrame*, PreviewVideoFrame*>> switches;
    QObject::connect(target, &PreviewVideoFrame::switchVideoFrame,
                     [&switches](PreviewVideoFrame* from, PreviewVideoFrame* to) { switches.emplace_back(from, to); });

    // The cell's own payload type, written as the drag writes it.
    MimeData<PreviewVideo*> own;
    own.setPointer(QString::fromLatin1(PreviewVideoFrame::kDragFormat), source->m_pVideo);
    // The drag offers both move and copy, so the move checked below is the cell's own choice.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &own, Qt::LeftButton, Qt::NoModifier);
    Deliver(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::MoveAction);

    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &own, Qt::LeftButton, Qt::NoModifier);
    Deliver(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, source);
    // The signal names the dragged cell first and the cell dropped on second. The target has no
    // channel here, so an empty cell can receive a switch.
    EXPECT_EQ(switches[0].second, target);

    // On itself, naming no bound cell, or of another size: accepted, nothing switched.
    const QByteArray payloads[] = {Bytes(target->m_pVideo), Bytes(reinterpret_cast<PreviewVideo*>(0x1234)),
                                   QByteArray("abc"), QByteArray()};
    // 0x1234 points to no object, so the address must be compared with known cells before it is
    // used. The last two payloads hold three bytes and none, not the size of a pointer.
    for (const QByteArray& bytes : payloads) {
        std::unique_ptr<QMimeData> data(Payload(bytes));
        QDropEvent d(QPointF(5, 5), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        Deliver(target, &d);
        EXPECT_TRUE(d.isAccepted());
    }
    EXPECT_EQ(switches.size(), 1u);

    // A bound cell dropped on itself switches nothing.
    int selfSwitches = 0;
    // The target above was empty. The source has a channel, so here only the comparison of the two
    // cells can prevent the switch.
    QObject::connect(source, &PreviewVideoFrame::switchVideoFrame, [&selfSwitches] { ++selfSwitches; });
    QDropEvent self(QPointF(5, 5), Qt::MoveAction, &own, Qt::LeftButton, Qt::NoModifier);
    Deliver(source, &self);
    EXPECT_TRUE(self.isAccepted());
    EXPECT_EQ(selfSwitches, 0);

    // Other drags are left to the grid.
    QMimeData tree;
    tree.setData(QStringLiteral("grouptree-drag"), QByteArray(24, '\0'));
    QDragEnterEvent treeEnter(QPoint(5, 5), Qt::MoveAction, &tree, Qt::LeftButton, Qt::NoModifier);
    Deliver(target, &treeEnter);
    // Qt creates drag and drop events as ignored, so false means that the cell did not take this
    // one.
    EXPECT_FALSE(treeEnter.isAccepted());
    QDropEvent treeDrop(QPointF(5, 5), Qt::MoveAction, &tree, Qt::LeftButton, Qt::NoModifier);
    Deliver(target, &treeDrop);
    EXPECT_FALSE(treeDrop.isAccepted());
    EXPECT_EQ(switches.size(), 1u);
}

}  // namespace
