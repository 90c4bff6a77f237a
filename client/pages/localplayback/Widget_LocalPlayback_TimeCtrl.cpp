/*
 * Draws a day timeline and turns mouse presses on it into seek requests. The setters store
 * entries, selection and pointer times, and paintEvent rebuilds the whole picture from that state.
 * Times and pixels are converted through m_scale, which gets its width in resizeEvent, so
 * painting, hovering and seeking agree on one view. A press marks the tick band or the rows, moves
 * then drag the view or carry the red line, and the release decides through seekOfRelease whether
 * SendChangePos goes out. The flag that ShowPointer sets for synchronised play switches both the
 * pointers and the seek from single windows to all of them.
 */
#include "Widget_LocalPlayback_TimeCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "GlobalArg.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "XmlLanguage.h"

namespace {

// Holds only until setSearchChlNum is called, whose fixed height replaces it.
constexpr int kMinHeightPx = 135;
constexpr int kFourRowsHeightPx = 130;
constexpr int kOneRowHeightPx = 55;
// The value of setSearchChlNum that selects four-row mode; kFourRows is the number of rows drawn
// in it.
constexpr int kFourRowsSetting = 4;
constexpr int kFourRows = 4;
constexpr int kButtonSizePx = 20;
constexpr int kButtonTopPx = 5;
// Counted from the left edge: the button covers x 80 to 99 and so stays left of the scale, which
// starts at 120.
constexpr int kNextButtonXPx = 80;
// Distances of the right-hand buttons from the widget's right edge.
constexpr int kForwardButtonFromRightPx = 66;
constexpr int kZoomOutButtonFromRightPx = 42;
constexpr int kZoomInButtonFromRightPx = 18;
constexpr int kNextTip = 848;
constexpr int kForwardTip = 849;
constexpr int kZoomOutTip = 322;
constexpr int kZoomInTip = 319;
// Tick marks run from this y to the band's last line.
constexpr int kTickMarkTopPx = 24;
// DrawPointer takes 4 px off the length, so the line in a row is 17 px long.
constexpr int kRowPointerLengthPx = 21;
const QColor kBackground(245, 247, 248);
const QColor kTickMarkColour(199, 214, 222);
const QColor kLabelColour(0, 43, 54);
const QColor kSelectedLabelColour(255, 0, 0);

// The date is dropped, so results compare only within one day: 01:02:03 gives 3600 + 120 + 3 =
// 3723.
int secondsOfDay(const DateTime& t)
{
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// The parent owns the button and deletes it, which is why the class keeps plain pointers and frees
// nothing.
SSToolButton* makeButton(QWidget* parent, const char* picture, int tip, const char* name)
{
    auto* button = new SSToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(LoadStringFromID(tip));
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QStringLiteral("svg")), 3,
                           kButtonSizePx, 6, 0);
    return button;
}

}  // namespace

Widget_LocalPlayback_TimeCtrl::Widget_LocalPlayback_TimeCtrl(QWidget* parent) : QWidget(parent)
{
    // The number of windows is fixed here for the widget's lifetime, and validWindow checks
    // against it. A negative setting becomes 0, because cast to size_t it would ask for an
    // enormous vector.
    m_rows.resize(size_t(std::max(0, *GlobalArg::supportPlayBackWnd())));
    // Without tracking, Qt sends moves only while a button is held; the time tip, the cursor shape
    // and the position that a press or release relies on would then go stale.
    setMouseTracking(true);
    setMinimumHeight(kMinHeightPx);
    m_scaleFont.setPixelSize(10);
    // Loaded once here, since every repaint with a visible pointer uses it.
    m_pointerPicture =
        QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("playback/Pointer"), true, QStringLiteral("svg")));

    m_btnNext = makeButton(this, "playback/LeftTimeline", kNextTip, "m_btnNext");
    m_btnForward = makeButton(this, "playback/RightTimeline", kForwardTip, "m_btnForward");
    m_btnZoomOut = makeButton(this, "playback/Zoom+Timeline", kZoomOutTip, "m_btnZoomOut");
    m_btnZoomIn = makeButton(this, "playback/Zoom-Timeline", kZoomInTip, "m_btnZoomIn");
    connect(m_btnNext, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnNext);
    connect(m_btnForward, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnForward);
    connect(m_btnZoomOut, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnZoomOut);
    connect(m_btnZoomIn, &QToolButton::clicked, this, &Widget_LocalPlayback_TimeCtrl::btnZoomIn);
}

Widget_LocalPlayback_TimeCtrl::~Widget_LocalPlayback_TimeCtrl() = default;

// ---- rows and entries ------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::setSearchChlNum(int n)
{
    m_rowCountSetting = n;
    // Four-row mode shows windows 0 to 3 only, so a selection of, say, window 6 falls back to 0;
    // otherwise no row label would be red. One-row mode keeps any selection.
    if (fourRows()) {
        if (m_selectedWindow >= kFourRows) {
            m_selectedWindow = 0;
        }
        setFixedHeight(kFourRowsHeightPx);
    } else {
        setFixedHeight(kOneRowHeightPx);
    }
    update();
}

void Widget_LocalPlayback_TimeCtrl::setCurSelWnd(int index)
{
    // The index is stored unchecked; code that uses it to reach a row has to ask validWindow
    // first.
    m_selectedWindow = index;
}

void Widget_LocalPlayback_TimeCtrl::AddWndRecTime(int window, _recfile_info_t info)
{
    if (!validWindow(window)) {
        return;
    }
    // Entries keep the order of arrival. seekOfRelease takes the last one as the end of the
    // recording and paintBlocks compares each with those before it, so they must be added in time
    // order.
    m_rows[size_t(window)].entries.append(info);
    update();
}

void Widget_LocalPlayback_TimeCtrl::ClearWndRecFile(int window)
{
    if (!validWindow(window)) {
        return;
    }
    // Only the entries go; the window's pointer time and visibility stay as they were.
    m_rows[size_t(window)].entries.clear();
    update();
}

int Widget_LocalPlayback_TimeCtrl::GetWndRecFileNum(int window)
{
    return validWindow(window) ? m_rows[size_t(window)].entries.size() : 0;
}

void Widget_LocalPlayback_TimeCtrl::ShowPointer(int window, bool show, bool sync)
{
    // More than a display switch: m_syncPlay also lets a press count in all rows at once, makes
    // the seek carry window -1 and hides the windows' own pointers.
    if (sync) {
        m_syncPlay = show;
    } else if (validWindow(window)) {
        m_rows[size_t(window)].pointerShown = show;
    }
    update();
}

void Widget_LocalPlayback_TimeCtrl::SetPointerPos(int window, int hour, int minute, int second, bool sync)
{
    // The window must be valid even when sync is true, although the time then goes to the shared
    // pointer.
    if (!validWindow(window)) {
        return;
    }
    (sync ? m_syncPointerTime : m_rows[size_t(window)].pointerTime) = QTime(hour, minute, second);
    update();
}

bool Widget_LocalPlayback_TimeCtrl::IsValidTime(int window, QTime time)
{
    if (!validWindow(window) || !time.isValid()) {
        return false;
    }
    // Only a time that one of the entries records: a gap between files has nothing to play.
    const int second = time.msecsSinceStartOfDay() / 1000;
    const QList<_recfile_info_t>& entries = m_rows[size_t(window)].entries;
    // The end is exclusive: an entry from 10:00:00 to 10:05:00 holds seconds 36000 to 36299, and
    // 36300 already counts as outside.
    return std::any_of(entries.begin(), entries.end(), [second](const _recfile_info_t& e) {
        return secondsOfDay(e.fileInfo.begin) <= second && second < secondsOfDay(e.fileInfo.end);
    });
}

bool Widget_LocalPlayback_TimeCtrl::fourRows() const
{
    return m_rowCountSetting == kFourRowsSetting;
}

int Widget_LocalPlayback_TimeCtrl::shownRows() const
{
    // With fewer than four windows only the existing ones get a row, and with none nothing is
    // drawn.
    return std::min(fourRows() ? kFourRows : 1, windowCount());
}

int Widget_LocalPlayback_TimeCtrl::windowOfRow(int row) const
{
    return fourRows() ? row : m_selectedWindow;
}

// ---- scale -----------------------------------------------------------------------------------

int Widget_LocalPlayback_TimeCtrl::ChangeTimeToPos(int hour, int minute, int second)
{
    return m_scale.timeToPos(hour, minute, second);
}

bool Widget_LocalPlayback_TimeCtrl::GetCurTimeByPos(int x, QTime& time)
{
    // The scale writes to a local, so the caller's time is untouched when x lies off the scale.
    QTime atX(0, 0, 0);
    if (!m_scale.timeAtPos(x, atX)) {
        return false;
    }
    time = atX;
    return true;
}

int Widget_LocalPlayback_TimeCtrl::GetStartSecondTime()
{
    return m_scale.startSecond();
}

int Widget_LocalPlayback_TimeCtrl::GetCurSelWnd(QPoint p)
{
    return m_scale.rowAt(p, windowCount());
}

int Widget_LocalPlayback_TimeCtrl::compareTime(const DateTime& a, const DateTime& b)
{
    return comparePackedTime(a, b);
}

void Widget_LocalPlayback_TimeCtrl::ZoomChange()
{
    m_scale.setZoomLevel(m_scale.zoomLevel());
}

void Widget_LocalPlayback_TimeCtrl::btnZoomOut()
{
    if (m_scale.zoomLevel() >= TimelineScale::kMaxZoomLevel) {
        return;
    }
    m_scale.setZoomLevel(m_scale.zoomLevel() + 1);
    update();
    // The view follows m_lastSeekTime, the time last picked with the mouse, or midnight before any
    // pick; it does not follow the play pointer.
    if (m_syncPlay) {
        AutoGoToMovPos();
    }
}

void Widget_LocalPlayback_TimeCtrl::btnZoomIn()
{
    if (m_scale.zoomLevel() <= 0) {
        return;
    }
    m_scale.setZoomLevel(m_scale.zoomLevel() - 1);
    update();
}

void Widget_LocalPlayback_TimeCtrl::AutoGoToMovPos()
{
    if (m_scale.stepTowards(m_lastSeekTime)) {
        update();
    }
}

void Widget_LocalPlayback_TimeCtrl::btnNext()
{
    if (m_scale.stepBack()) {
        update();
    }
}

void Widget_LocalPlayback_TimeCtrl::btnForward()
{
    if (m_scale.stepForward()) {
        update();
    }
}

void Widget_LocalPlayback_TimeCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    m_scale.resize(w);
    m_btnNext->setGeometry(kNextButtonXPx, kButtonTopPx, kButtonSizePx, kButtonSizePx);
    // The right-hand buttons move with the widget's width: at w = 500 this one covers x 434 to 453
    // and the next starts at 458, leaving 4 px between them.
    m_btnForward->setGeometry(w - kForwardButtonFromRightPx, kButtonTopPx, kButtonSizePx, kButtonSizePx);
    m_btnZoomOut->setGeometry(w - kZoomOutButtonFromRightPx, kButtonTopPx, kButtonSizePx, kButtonSizePx);
    m_btnZoomIn->setGeometry(w - kZoomInButtonFromRightPx, kButtonTopPx, kButtonSizePx, kButtonSizePx);
}

// ---- mouse -----------------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::setCursorShape(Qt::CursorShape shape)
{
    // Called on each mouse move, so an unchanged shape is not set again. The start value -1
    // matches no shape, which lets the first call through.
    if (m_cursorShape != shape) {
        m_cursorShape = shape;
        setCursor(shape);
    }
}

void Widget_LocalPlayback_TimeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    // The press does not record its position: thanks to mouse tracking m_prevMousePos already
    // holds the last one, from which the first drag step is measured.
    if (m_scale.inBand(p)) {
        m_bandPressed = true;
    }
    if (!m_scale.inRows(p, windowCount())) {
        return;
    }
    m_rowsPressed = true;
    // In synchronised play the row does not matter, so m_pressedRow is neither set nor checked.
    // Otherwise a press between two rows shows no red line.
    if (!m_syncPlay) {
        m_pressedRow = m_scale.rowAt(p, windowCount());
        if (m_pressedRow < 0) {
            return;
        }
    }
    m_hoverLine = true;
    m_hoverOffset = p.x() - TimelineScale::kLabelWidthPx;
    update();
}

void Widget_LocalPlayback_TimeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    m_mousePos = p;
    bool keepTip = false;
    if (m_scale.inBand(p)) {
        setCursorShape(Qt::OpenHandCursor);
        // At zoom level 0 the view is not dragged.
        if (m_bandPressed && m_scale.zoomLevel() != 0) {
            const int d = p.x() - m_prevMousePos.x();
            m_scale.drag(d);
            // While the view can still move, the scale travels with the mouse and the time under
            // it stays the same, so the old tip text is kept. Once the day's start or end is
            // reached, the mouse slides over a standing scale and the tip must be worked out anew.
            keepTip = d > 0 ? m_scale.firstTick() > 0 : m_scale.endTick() < m_scale.ticksPerDay();
        }
    } else if (m_scale.inRows(p, windowCount())) {
        setCursorShape(Qt::PointingHandCursor);
        if (m_rowsPressed) {
            m_hoverOffset = p.x() - TimelineScale::kLabelWidthPx;
            if (!m_syncPlay) {
                // Straying into another row only hides the red line; returning to the pressed row
                // with the button still down shows it again.
                m_hoverLine = m_scale.rowAt(p, windowCount()) == m_pressedRow;
            }
        }
    } else {
        setCursorShape(Qt::ArrowCursor);
        // Leaving both band and rows cancels the row press, so coming back with the button held
        // does not seek. A band press survives until the release.
        m_rowsPressed = false;
        m_hoverLine = false;
    }
    if (!keepTip) {
        QTime t(0, 0, 0);
        m_tipText = m_scale.timeAtPos(p.x(), t) ? QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second())
                                                : QString();
    }
    // Updated last, because the drag above needs the previous position; it is also updated outside
    // the band, so a drag that returns goes on without a jump.
    m_prevMousePos = m_mousePos;
    update();
}

// Only the end of the recording limits the seek: a time in a gap between files still yields one,
// whereas IsValidTime would refuse it.
bool Widget_LocalPlayback_TimeCtrl::seekOfRelease(QTime& time, int& window)
{
    if (!m_syncPlay && m_scale.rowAt(m_mousePos, windowCount()) != m_pressedRow) {
        return false;
    }
    time = QTime(0, 0, 0);
    m_scale.timeAtPos(m_mousePos.x(), time);
    // Remembered even if the checks below refuse the seek, so AutoGoToMovPos may head for a time
    // that was never played.
    m_lastSeekTime = time;
    const int second = time.msecsSinceStartOfDay() / 1000;
    if (m_syncPlay) {
        // Synchronised play seeks every window; it ends with the latest of their recordings.
        int latest = -1;
        // All windows count, shown or not. With recordings ending at 10:00 and 12:30, latest is
        // 45000: a release at 11:00 (39600) seeks, one at 13:00 (46800) does not. Without entries
        // latest stays -1 and nothing passes.
        for (const Row& row : m_rows) {
            if (!row.entries.isEmpty()) {
                latest = std::max(latest, secondsOfDay(row.entries.last().fileInfo.end));
            }
        }
        window = -1;
        return second < latest;
    }
    // Four rows map straight to windows 0 to 3. In one-row mode only row 0 is drawn, yet rowAt is
    // asked about as many rows as there are windows, so any other row is refused.
    if (fourRows()) {
        window = m_pressedRow;
    } else if (m_pressedRow == 0) {
        window = m_selectedWindow;
    } else {
        return false;
    }
    // Past the end of the window's recording there is nothing to seek to.
    return validWindow(window) && !m_rows[size_t(window)].entries.isEmpty() &&
           second < secondsOfDay(m_rows[size_t(window)].entries.last().fileInfo.end);
}

void Widget_LocalPlayback_TimeCtrl::mouseReleaseEvent(QMouseEvent*)
{
    QTime time;
    int window = -1;
    // Must be worked out before the flags are cleared below. The position is that of the last
    // move, not of the release event.
    const bool seek = m_rowsPressed && m_scale.inRows(m_mousePos, windowCount()) && seekOfRelease(time, window);
    setCursorShape(Qt::ArrowCursor);
    m_bandPressed = false;
    m_rowsPressed = false;
    m_hoverLine = false;
    update();
    // The page may change the timeline on the seek: the press is over before it hears of it.
    if (seek) {
        emit SendChangePos(time, window);
    }
}

void Widget_LocalPlayback_TimeCtrl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Only the tip goes; the press flags are left to the release.
    m_tipText.clear();
    update();
}

// ---- painting --------------------------------------------------------------------------------

void Widget_LocalPlayback_TimeCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    painter.fillRect(QRect(0, 0, w, TimelineScale::kBandHeightPx + 1), kBackground);
    painter.fillRect(QRect(0, TimelineScale::kBandHeightPx, w, height() - TimelineScale::kBandHeightPx), kBackground);
    // Order matters from here on: the blocks are filled over the row bars, and the pointers come
    // last so that no block hides them.
    paintRows(painter);
    paintScale(painter);
    TimelineScale::paintTip(painter, m_mousePos.x(), m_tipText);
    for (int row = 0; row < shownRows(); ++row) {
        const int window = windowOfRow(row);
        if (validWindow(window)) {
            paintBlocks(painter, row, window);
        }
    }
    paintPointers(painter);
}

void Widget_LocalPlayback_TimeCtrl::paintRows(QPainter& painter)
{
    const QColor bar = TimelineScale::rowBarColour();
    painter.setFont(m_rowLabelFont);
    for (int row = 0; row < shownRows(); ++row) {
        const int y = TimelineScale::kBandHeightPx + row * TimelineScale::kRowPitchPx;
        // Labels count from 1, so window 0 reads "Window 01". The single row of one-row mode is
        // always red.
        const int number = windowOfRow(row) + 1;
        painter.setPen(!fourRows() || row == m_selectedWindow ? kSelectedLabelColour : kLabelColour);
        TimelineScale::drawCentredText(
            painter, QRect(0, y, TimelineScale::kLabelWidthPx, TimelineScale::kRowBarHeightPx),
            QStringLiteral("%1 %2").arg(QStringLiteral("Window")).arg(number, 2, 10, QLatin1Char('0')), m_labelTexts);
        painter.fillRect(QRect(TimelineScale::kLabelWidthPx, y, width() - TimelineScale::kLabelWidthPx,
                               TimelineScale::kRowBarHeightPx),
                         bar);
    }
}

void Widget_LocalPlayback_TimeCtrl::paintScale(QPainter& painter)
{
    painter.setFont(m_scaleFont);
    m_scale.paintLabels(painter, m_scaleTexts);
    painter.setPen(QPen(kTickMarkColour, 1));
    // Marks start at i = 1, so none is drawn for the tick at the view's start. With no scroll
    // offset the closing tick is drawn too; otherwise the loop stops one earlier.
    const int ticks = m_scale.scrollOffset() == 0 ? TimelineScale::kTicksInView + 1 : TimelineScale::kTicksInView;
    for (int i = 1; i < ticks; ++i) {
        const int x = TimelineScale::kLabelWidthPx + m_scale.scrollOffset() + i * m_scale.tickWidth();
        painter.drawLine(x, kTickMarkTopPx, x, TimelineScale::kBandHeightPx - 1);
    }
}

void Widget_LocalPlayback_TimeCtrl::paintBlocks(QPainter& painter, int row, int window)
{
    const int top = TimelineScale::kBandHeightPx + row * TimelineScale::kRowPitchPx;
    const int viewStart = m_scale.startSecond();
    TimelineBlockWalk walk;
    const DateTime* previousEnd = nullptr;
    for (const _recfile_info_t& entry : m_rows[size_t(window)].entries) {
        int beginSecond = secondsOfDay(entry.fileInfo.begin);
        // Overlapping files are painted once. After 08:00 to 09:00, an entry from 08:30 to 08:50
        // is skipped, and one from 08:50 to 09:20 is drawn from 09:00, seconds 32400 to 33600.
        if (previousEnd != nullptr) {
            if (compareTime(entry.fileInfo.end, *previousEnd) <= 0) {
                continue;
            }
            if (compareTime(entry.fileInfo.begin, *previousEnd) < 0) {
                beginSecond = secondsOfDay(*previousEnd);
            }
        }
        // Skipped entries never get here, so this is the latest end so far. It points into the
        // window's own list, which must not change during the loop.
        previousEnd = &entry.fileInfo.end;
        int left = 0;
        int right = 0;
        if (walk.place(m_scale, m_scale.posOfSecond(beginSecond, viewStart),
                       m_scale.posOfSecond(secondsOfDay(entry.fileInfo.end), viewStart),
                       TimelineScale::typePriority(entry.fileInfo.recordType), left, right)) {
            // A QRect built from two points includes both corners, hence the - 1 for the exact bar
            // height.
            painter.fillRect(QRect(QPoint(left, top), QPoint(right, top + TimelineScale::kRowBarHeightPx - 1)),
                             entry.color);
        }
    }
}

void Widget_LocalPlayback_TimeCtrl::paintPointers(QPainter& painter)
{
    const int right = width() - 1 - m_scale.rightMargin();
    // Hides pointers outside the view. At width 500 with no right margin, right is 499: offset 378
    // puts the pointer at x 498 and passes, 379 does not, and a negative offset lies before the
    // view's start.
    const auto onScale = [right](int offset) {
        return offset >= 0 && TimelineScale::kLabelWidthPx + offset < right;
    };
    const int h = height();
    if (m_syncPlay) {
        const QTime t = m_syncPointerTime;
        const int offset = ChangeTimeToPos(t.hour(), t.minute(), t.second());
        // The shared time is invalid until SetPointerPos first sets it, so no pointer appears
        // before that. The windows' own times start at a valid midnight and depend on pointerShown
        // instead.
        if (t.isValid() && onScale(offset)) {
            DrawPointer(&painter, TimelineScale::kLabelWidthPx + offset, TimelineScale::kBandHeightPx + 2, h - 3,
                        Qt::white);
        }
        if (m_hoverLine) {
            DrawPointer(&painter, TimelineScale::kLabelWidthPx + m_hoverOffset, TimelineScale::kBandHeightPx, h - 1,
                        Qt::red);
        }
        // One line through all rows stands for every window, so the windows' own pointers are not
        // drawn.
        return;
    }
    for (int row = 0; row < shownRows(); ++row) {
        const int window = windowOfRow(row);
        if (!validWindow(window) || !m_rows[size_t(window)].pointerShown) {
            continue;
        }
        const QTime t = m_rows[size_t(window)].pointerTime;
        const int offset = ChangeTimeToPos(t.hour(), t.minute(), t.second());
        if (t.isValid() && onScale(offset)) {
            DrawPointer(&painter, TimelineScale::kLabelWidthPx + offset,
                        TimelineScale::kBandHeightPx + row * TimelineScale::kRowPitchPx + 2, kRowPointerLengthPx,
                        Qt::black);
        }
    }
    if (m_hoverLine) {
        DrawPointer(&painter, TimelineScale::kLabelWidthPx + m_hoverOffset,
                    TimelineScale::kBandHeightPx + m_pressedRow * TimelineScale::kRowPitchPx + 2, kRowPointerLengthPx,
                    Qt::red);
    }
}

void Widget_LocalPlayback_TimeCtrl::DrawPointer(QPainter* painter, int x, int y, int length, QColor colour)
{
    if (painter != nullptr) {
        TimelineScale::drawPointer(*painter, x, y, length, colour, &m_pointerPicture);
    }
}
