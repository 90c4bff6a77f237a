/*
 * Draws a day's recordings as coloured segments, one row per window, below a scale that can be
 * zoomed and scrolled, and turns mouse actions into seek requests or a clip span. The per-window
 * lists are sized once in the constructor and share the window number as index. Time and pixels
 * are converted by m_scale: positions it returns count from the scale's left edge, so
 * kLabelWidthPx is added for drawing, while the reverse way takes a widget x. Setters store state
 * and ask for a repaint. In clip mode the paint also records the handle rectangles that later
 * mouse events test.
 */
#include "Widget_Playback_TimeCtrl.h"

#include <QCheckBox>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "Dialog_Base.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VnToolButton.h"
#include "Widget_Playback_TimeCtrl_Popup_Menu.h"
#include "XmlLanguage.h"
#include "vnModifyDownloadTime.h"

// One value for all instances: getWndRecTime stores the index it was asked for, and
// AddWndRecTimeFish uses it as its target window.
int Widget_Playback_TimeCtrl::m_iFishWndIndex = 0;

namespace {

constexpr int kSecondsPerDay = 86400;
constexpr int kMinHeightPx = 135;
constexpr int kFourRowsHeightPx = 130;
constexpr int kOneRowHeightPx = 55;
constexpr int kFourRowsMode = 4;
constexpr int kFourRows = 4;
constexpr int kBandHeightPx = TimelineScale::kRowBarHeightPx;
constexpr int kButtonSizePx = 20;
constexpr int kWindowLabelText = 313;
constexpr int kZoomPlusTip = 322;
constexpr int kZoomMinusTip = 319;
constexpr int kNextTip = 848;
constexpr int kForwardTip = 849;
const QColor kPointerColour(0, 43, 54);
const QColor kLabelColour(0, 43, 54);
const QColor kSelectedLabelColour(255, 0, 0);
// The clip area into which dragged handles are held: x from the scale's left edge to 82 px
// before the widget's right edge, y over the four rows.
constexpr int kClipTopPx = 30;
// Comes to 125.
constexpr int kClipBottomPx = 30 + 4 * 25 - 5;
constexpr int kClipRightMarginPx = 82;
// Thirty minutes, the length of the span offered first.
constexpr int kClipSpanSeconds = 1800;
constexpr int kClipStartTitle = 1245;
constexpr int kClipEndTitle = 1246;
const QColor kClipPen(230, 184, 175, 80);
const QColor kClipFill(0, 120, 217, 100);
const QColor kClipGrabbedBar(230, 184, 175);

QString clipTimeText(QTime t)
{
    return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

// Drops the date, so results compare correctly only within one day; paintRowSegments uses
// packedTimeOrder where the day matters.
int secondsOfDay(const DateTime& t)
{
    return t.hour * 3600 + t.minute * 60 + t.second;
}

// packedTimeOrder shifted by this many bits leaves the date alone.
constexpr int kDateShift = 24;

SSToolButton* makeHeaderButton(QWidget* parent, const char* picture, int tip)
{
    auto* button = new SSToolButton(parent);
    button->setToolTip(LoadStringFromID(tip));
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), 3, kButtonSizePx, 0, 0);
    return button;
}

}  // namespace

Widget_Playback_TimeCtrl::Widget_Playback_TimeCtrl(QWidget* parent) : QWidget(parent)
{
    m_pPopupMenu = new Widget_Playback_TimeCtrl_Popup_Menu(this);
    // A negative count becomes 0; cast to size_t below, it would otherwise ask for a huge list.
    m_nWndCount = std::max(0, *GlobalArg::supportPlayBackWnd());
    // Move events are needed without a pressed button too: they feed the hover time and the cursor
    // shape, and they keep m_mousePos current for the release handler.
    setMouseTracking(true);
    setMinimumHeight(kMinHeightPx);
    m_iFishWndIndex = 0;

    m_pBtnZoomPlus = makeHeaderButton(this, "playback/Zoom+Timeline", kZoomPlusTip);
    m_pBtnZoomPlus->setObjectName(QStringLiteral("m_pBtnZoomPlus"));
    m_pBtnZoomMinus = makeHeaderButton(this, "playback/Zoom-Timeline", kZoomMinusTip);
    m_pBtnZoomMinus->setObjectName(QStringLiteral("m_pBtnZoomMinus"));
    m_pBtnNext = makeHeaderButton(this, "playback/LeftTimeline", kNextTip);
    m_pBtnNext->setObjectName(QStringLiteral("m_pBtnNext"));
    m_pBtnForward = makeHeaderButton(this, "playback/RightTimeline", kForwardTip);
    m_pBtnForward->setObjectName(QStringLiteral("m_pBtnForward"));

    m_recTypeFilters.assign(size_t(m_nWndCount), -1);
    m_wndInfos.resize(size_t(m_nWndCount));
    const QIcon menuIcon(ResFun::GetPngResUrlByName(QStringLiteral("common/menubutton"), true));
    for (_WndInfo& info : m_wndInfos) {
        // Each window has its list from here until the destructor, which is why the other methods
        // use pRecFiles without a null test once validWnd has passed.
        info.pRecFiles = new QList<_recfile_info_t>;
        auto* button = new VnToolButton(this);
        button->setIcon(menuIcon);
        button->setIconSize(QSize(10, 10));
        button->hide();
        // This overload passes the button itself, and popupMenuResponse finds the window by the
        // button's place in m_menuButtons.
        connect(button, qOverload<VnToolButton*>(&VnToolButton::clicked), this,
                &Widget_Playback_TimeCtrl::popupMenuResponse);
        m_menuButtons.append(button);
        auto* box = new QCheckBox(this);
        box->setFixedSize(15, 15);
        box->hide();
        connect(box, &QCheckBox::clicked, this, &Widget_Playback_TimeCtrl::checkFillRectCount);
        m_clipCheckBoxes.push_back(box);
    }
    m_scaleFont.setPixelSize(10);
    m_windowLabel = LoadStringFromID(kWindowLabelText);
    m_pointerPicture = QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("playback/Pointer"), true));

    // The slot names run against the pictures: the minus button calls btnZoomIn, which lowers the
    // zoom level, and the plus button calls btnZoomOut, which raises it.
    connect(m_pBtnZoomMinus, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomIn);
    connect(m_pBtnZoomPlus, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnZoomOut);
    connect(m_pBtnNext, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnNext);
    connect(m_pBtnForward, &QToolButton::clicked, this, &Widget_Playback_TimeCtrl::btnForward);
    connect(m_pPopupMenu, &Widget_Playback_TimeCtrl_Popup_Menu::RecTypeChanged, this,
            &Widget_Playback_TimeCtrl::setRectType);
}

Widget_Playback_TimeCtrl::~Widget_Playback_TimeCtrl()
{
    // The record lists are not QObjects and have no parent to free them, unlike the buttons and
    // check boxes created with this widget as parent.
    for (_WndInfo& info : m_wndInfos) {
        delete info.pRecFiles;
        info.pRecFiles = nullptr;
    }
    m_wndInfos.clear();
    m_recTypeFilters.clear();
    m_nWndCount = 0;
}

// ---- record lists --------------------------------------------------------------------------

void Widget_Playback_TimeCtrl::AddWndRecTime(int index, _recfile_info_t rec)
{
    if (!validWnd(index)) {
        return;
    }
    // Records should arrive in time order: IsValidTime, SetPointerPos and the seek check take the
    // first and last entries as the recorded span, and painting skips a record that ends no later
    // than the one before it.
    m_wndInfos[size_t(index)].pRecFiles->append(rec);
    update();
}

void Widget_Playback_TimeCtrl::ClearWndRecFile(int index)
{
    if (!validWnd(index)) {
        return;
    }
    m_wndInfos[size_t(index)].pRecFiles->clear();
    update();
}

int Widget_Playback_TimeCtrl::GetWndRecFileNum(int index)
{
    return validWnd(index) ? m_wndInfos[size_t(index)].pRecFiles->size() : 0;
}

int Widget_Playback_TimeCtrl::getAllRecFilesCount(int index)
{
    return GetWndRecFileNum(index);
}

// Hands out the live list, not a copy. A caller that changes it has to ask for the repaint itself.
QList<_recfile_info_t>* Widget_Playback_TimeCtrl::getAllRecFiles(int index)
{
    return validWnd(index) ? m_wndInfos[size_t(index)].pRecFiles : nullptr;
}

_WndInfo* Widget_Playback_TimeCtrl::getWndRecTime(int index)
{
    if (!validWnd(index)) {
        return nullptr;
    }
    // Besides returning the entry, the call marks this window as the target of the next
    // AddWndRecTimeFish.
    m_iFishWndIndex = index;
    return &m_wndInfos[size_t(index)];
}

void Widget_Playback_TimeCtrl::AddWndRecTimeFish(_WndInfo* info)
{
    // The mode and the selected window are set even when info is null or the stored index does not
    // fit this instance.
    m_bFisheyeMode = true;
    m_nCurSelWnd = m_iFishWndIndex;
    if (info == nullptr || !validWnd(m_iFishWndIndex)) {
        update();
        return;
    }
    _WndInfo& own = m_wndInfos[size_t(m_iFishWndIndex)];
    own.bShowPointer = info->bShowPointer;
    own.bFlag = info->bFlag;
    own.color = info->color;
    own.playTime = info->playTime;
    // The records are copied behind those already present. When info is this widget's own entry,
    // the pointer test keeps the list from being appended to itself and doubled.
    if (info->pRecFiles != nullptr && info->pRecFiles != own.pRecFiles) {
        own.pRecFiles->append(*info->pRecFiles);
    }
    update();
}

// ---- pointers and selection ------------------------------------------------------------------

void Widget_Playback_TimeCtrl::ShowPointer(int index, bool show, bool sync)
{
    // The synchronous form ignores the index. m_bSyncPointer also decides how a press, a release
    // and the pointer painting behave, so this switches between one common pointer and a pointer
    // per window.
    if (sync) {
        m_bSyncPointer = show;
    } else if (validWnd(index)) {
        m_wndInfos[size_t(index)].bShowPointer = show;
    }
    update();
}

void Widget_Playback_TimeCtrl::SetPointerPos(int index, int h, int m, int s, bool sync)
{
    if (!validWnd(index)) {
        return;
    }
    if (sync) {
        m_syncTime = QTime(h, m, s);
        update();
        return;
    }
    _WndInfo& info = m_wndInfos[size_t(index)];
    // In these two modes the end of the last file stops the pointer. If it ends at 10:15:30, a
    // position of 10:15:29 is stored, while 10:15:30 emits RecfileOutOfBounds and leaves the
    // pointer where it was.
    if ((m_bFaceMode || m_bFisheyeMode) && !info.pRecFiles->isEmpty()) {
        const DateTime& end = info.pRecFiles->last().fileInfo.end;
        if (h == end.hour && m == end.minute && s >= end.second) {
            emit RecfileOutOfBounds(index);
            return;
        }
    }
    info.playTime = QTime(h, m, s);
    update();
}

bool Widget_Playback_TimeCtrl::IsValidTime(int index, QTime t)
{
    if (!validWnd(index) || !t.isValid()) {
        return false;
    }
    const QList<_recfile_info_t>& files = *m_wndInfos[size_t(index)].pRecFiles;
    if (files.isEmpty()) {
        return false;
    }
    // The window's recorded span: from the first file's begin to the last file's end.
    const int second = t.msecsSinceStartOfDay() / 1000;
    // Both ends count as valid, and gaps between files are not looked at. The seek check in
    // releaseInBody is stricter and leaves out the two end seconds.
    return second >= secondsOfDay(files.first().fileInfo.begin) && second <= secondsOfDay(files.last().fileInfo.end);
}

// The value 4 shows rows for the first windows, and any other value shows the selected window
// alone. A selection past the fourth window is moved to window 0 so that a visible row is
// highlighted. setFixedHeight replaces the minimum height set in the constructor.
void Widget_Playback_TimeCtrl::setSearchChlNum(int n)
{
    m_nRowsMode = n;
    if (n == kFourRowsMode) {
        if (m_nCurSelWnd >= kFourRows) {
            m_nCurSelWnd = 0;
        }
        m_bSingleRow = false;
        setFixedHeight(kFourRowsHeightPx);
    } else {
        m_bSingleRow = true;
        setFixedHeight(kOneRowHeightPx);
    }
    update();
}

void Widget_Playback_TimeCtrl::setCurSelWnd(int index)
{
    // Stored as given and without a repaint; code that uses it as an index into the windows tests
    // it with validWnd first.
    m_nCurSelWnd = index;
}

int Widget_Playback_TimeCtrl::GetCurSelWnd(QPoint p)
{
    return m_scale.rowAt(p, m_nWndCount);
}

void Widget_Playback_TimeCtrl::SetFaceModeState(bool on)
{
    m_bFaceMode = on;
}

void Widget_Playback_TimeCtrl::SetBtnStatus(bool disabled)
{
    for (SSToolButton* button : {m_pBtnNext, m_pBtnForward, m_pBtnZoomPlus, m_pBtnZoomMinus}) {
        button->setDisabled(disabled);
    }
}

void Widget_Playback_TimeCtrl::setRectType(int index, int type)
{
    if (index >= 0 && size_t(index) < m_recTypeFilters.size()) {
        m_recTypeFilters[size_t(index)] = type;
    }
    update();
}

void Widget_Playback_TimeCtrl::popupMenuResponse(VnToolButton* button)
{
    const int index = m_menuButtons.indexOf(button);
    if (index < 0) {
        return;
    }
    const QPoint cursor = QCursor::pos();
    const QSize size = m_pPopupMenu->size();
    // Puts the menu's lower left corner at the cursor, so it opens upwards.
    m_pPopupMenu->setGeometry(QRect(QPoint(cursor.x(), cursor.y() - size.height()), size));
    m_pPopupMenu->setIndex(index, m_recTypeFilters[size_t(index)]);
    m_pPopupMenu->show();
}

// ---- scale mapping ---------------------------------------------------------------------------

int Widget_Playback_TimeCtrl::GetStartSecondTime()
{
    return m_scale.startSecond();
}

int Widget_Playback_TimeCtrl::ChangeTimeToPos(int h, int m, int s)
{
    return m_scale.timeToPos(h, m, s);
}

bool Widget_Playback_TimeCtrl::GetCurTimeByPos(int x, QTime& t)
{
    return m_scale.timeAtPos(x, t);
}

int Widget_Playback_TimeCtrl::compareTime(const DateTime& a, const DateTime& b)
{
    return comparePackedTime(a, b);
}

// ---- zoom and scrolling ------------------------------------------------------------------------

void Widget_Playback_TimeCtrl::ZoomChange()
{
    m_scale.setZoomLevel(m_scale.zoomLevel());
}

// Moves the view towards earlier times. stepBack reports whether the view moved, so no repaint is
// asked for at the start of the day.
void Widget_Playback_TimeCtrl::btnNext()
{
    if (m_scale.stepBack()) {
        update();
    }
}

void Widget_Playback_TimeCtrl::btnForward()
{
    if (m_scale.stepForward()) {
        update();
    }
}

void Widget_Playback_TimeCtrl::btnZoomOut()
{
    if (m_scale.zoomLevel() < TimelineScale::kMaxZoomLevel) {
        m_scale.setZoomLevel(m_scale.zoomLevel() + 1);
        update();
        // After zooming in, the view takes a step towards the last clicked time. With separate
        // pointers on several rows it stays where it is.
        if (m_bSyncPointer || m_bSingleRow) {
            AutoGoToMovPos();
        }
    }
}

void Widget_Playback_TimeCtrl::btnZoomIn()
{
    if (m_scale.zoomLevel() > 0) {
        m_scale.setZoomLevel(m_scale.zoomLevel() - 1);
        update();
    }
}

void Widget_Playback_TimeCtrl::AutoGoToMovPos()
{
    if (m_scale.stepTowards(m_lastClickedTime)) {
        update();
    }
}

void Widget_Playback_TimeCtrl::SetCurPlayPosCenter(bool forward)
{
    // Follows the common pointer in synchronous mode and the selected window's pointer otherwise.
    // An invalid time counts as midnight.
    QTime play = m_bSyncPointer ? m_syncTime : (validWnd(m_nCurSelWnd) ? m_wndInfos[size_t(m_nCurSelWnd)].playTime : QTime());
    const int p = play.isValid() ? play.hour() * 60 + play.minute() : 0;
    if (forward) {
        for (;;) {
            if (m_scale.endTick() >= m_scale.ticksPerDay()) {
                return;
            }
            btnForward();
            const int e = m_scale.viewStartMinutes() + kTicksInView * m_scale.minutesPerTick();
            // Scrolling forward goes on until more than 30 minutes lie between the play time and
            // the view's end, which leaves room for the default clip. For a play time of 10:00,
            // minute 600, a view ending at 630 is not enough, but one ending at 660 is. The end of
            // the day stops the loop in any case.
            if (e >= p && e - p > 30) {
                return;
            }
        }
    }
    for (;;) {
        if (m_scale.firstTick() <= 0) {
            return;
        }
        btnNext();
        // Scrolling back ends as soon as the view starts at or before the play minute, or at the
        // start of the day.
        if (p >= GetStartSecondTime() / 60) {
            return;
        }
    }
}

void Widget_Playback_TimeCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scale.resize(width());
    const int w = width() - 1;
    m_pBtnNext->setGeometry(86, 5, kButtonSizePx, kButtonSizePx);
    m_pBtnForward->setGeometry(w - 68, 5, kButtonSizePx, kButtonSizePx);
    m_pBtnZoomPlus->setGeometry(w - 44, 5, kButtonSizePx, kButtonSizePx);
    m_pBtnZoomMinus->setGeometry(w - 20, 5, kButtonSizePx, kButtonSizePx);
    for (VnToolButton* button : m_menuButtons) {
        button->setGeometry(QRect());
    }
    // The clip handles are kept as pixel positions of the old width, so a reset is asked for after
    // each resize.
    emit ResetVideoClipRequest();
}

// ---- mouse ---------------------------------------------------------------------------------------

bool Widget_Playback_TimeCtrl::inHeader(QPoint p) const
{
    return m_scale.inBand(p);
}

bool Widget_Playback_TimeCtrl::inBody(QPoint p) const
{
    return m_scale.inRows(p, m_nWndCount);
}

void Widget_Playback_TimeCtrl::setCursorShape(Qt::CursorShape shape)
{
    // Moves arrive constantly, so the cursor is touched only when the shape changes.
    if (m_nCursorShape != shape) {
        m_nCursorShape = shape;
        setCursor(shape);
    }
}

void Widget_Playback_TimeCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    if (inHeader(p)) {
        m_bPressedInHeader = true;
    }
    if (m_bClipMode) {
        m_bClipEndGrabbed = false;
        m_bClipStartGrabbed = false;
        m_bClipHandleGrabbed = false;
        m_bClipPressed = true;
        // The handles can overlap, and then both are grabbed. mouseMoveEvent settles which one
        // follows: the end moves only while the mouse is right of the start, and the start only
        // while it is left of the end.
        if (m_clipEndRect.contains(p)) {
            m_bClipEndGrabbed = true;
            m_bClipHandleGrabbed = true;
        }
        if (m_clipStartRect.contains(p)) {
            m_bClipStartGrabbed = true;
            m_bClipHandleGrabbed = true;
        }
        // No seek pointer while a span is chosen.
        update();
        return;
    }
    if (!inBody(p)) {
        return;
    }
    m_bPressedInBody = true;
    if (!m_bSyncPointer) {
        // The row is remembered because a seek is sent only if the button is released on the same
        // row.
        m_nPressedRow = GetCurSelWnd(p);
        if (m_nPressedRow < 0) {
            return;
        }
    }
    m_bDragPointerShown = true;
    // Kept relative to the scale; paintPointers adds the label width again.
    m_nDragPointerX = p.x() - kLabelWidthPx;
    update();
}

void Widget_Playback_TimeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->localPos().toPoint();
    m_mousePos = p;
    bool headerDrag = false;
    if (inHeader(p)) {
        setCursorShape(Qt::OpenHandCursor);
        if (m_bPressedInHeader && m_scale.zoomLevel() > 0) {
            headerDrag = true;
            // The drag works on the distance since the previous move, so m_prevMousePos must be
            // updated at the end of every move event.
            m_scale.drag(p.x() - m_prevMousePos.x());
        }
    } else if (inBody(p)) {
        setCursorShape(Qt::PointingHandCursor);
        if (m_bPressedInBody) {
            m_nDragPointerX = p.x() - kLabelWidthPx;
            if (!m_bSyncPointer) {
                // The drag line disappears while the mouse is over another row and returns with it
                // to the pressed one.
                m_bDragPointerShown = GetCurSelWnd(p) == m_nPressedRow;
            }
        }
    } else {
        setCursorShape(Qt::ArrowCursor);
        // Leaving both areas cancels the press, so a release after coming back does not seek.
        m_bPressedInBody = false;
        m_bDragPointerShown = false;
    }
    // During a header drag the hover text keeps its last value. Otherwise an x off the scale
    // empties it.
    if (!headerDrag) {
        QTime t(0, 0, 0);
        m_hoverText = GetCurTimeByPos(p.x(), t)
                          ? QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second())
                          : QString();
    }
    if (m_bClipMode && m_bClipPressed) {
        if (m_bClipEndGrabbed && p.x() > m_pVideoClipStartPoint.x()) {
            dragClipHandle(p, m_videoClipEndTime, m_pVideoClipEndPoint);
        }
        if (m_bClipStartGrabbed && p.x() < m_pVideoClipEndPoint.x()) {
            dragClipHandle(p, m_videoClipStartTime, m_pVideoClipStartPoint);
        }
    }
    m_prevMousePos = m_mousePos;
    update();
}

void Widget_Playback_TimeCtrl::dragClipHandle(QPoint mouse, QString& text, QPoint& point)
{
    QTime t(0, 0, 0);
    // The time is read from the raw mouse position. Only afterwards is the point held inside the
    // clip area, and its limited y then decides how many rows are selected.
    text = GetCurTimeByPos(mouse.x(), t) ? clipTimeText(t) : QString();
    point = mouse;
    setVideoClipValidPoint(point);
    getVideoClipFillRectCount(point.y());
}

void Widget_Playback_TimeCtrl::releaseInBody()
{
    QTime t(0, 0, 0);
    if (m_bSyncPointer) {
        GetCurTimeByPos(m_mousePos.x(), t);
        m_lastClickedTime = t;
        // In synchronous mode a seek must lie before the latest end among all windows. With no
        // records latest stays -1, the limit becomes 0 and nothing is emitted, as no second is
        // below 0. The window number -1 stands for no single window.
        int latest = -1;
        for (const _WndInfo& info : m_wndInfos) {
            if (!info.pRecFiles->isEmpty()) {
                latest = std::max(latest, secondsOfDay(info.pRecFiles->last().fileInfo.end));
            }
        }
        if (t.msecsSinceStartOfDay() / 1000 < std::max(latest, 0)) {
            emit SendChangePos(t, -1);
        }
        return;
    }
    if (GetCurSelWnd(m_mousePos) != m_nPressedRow) {
        return;
    }
    GetCurTimeByPos(m_mousePos.x(), t);
    // Stored even when no seek follows, so zooming in still moves towards the clicked time.
    m_lastClickedTime = t;
    int wnd = -1;
    // With four rows the row number is the window number. In the single-row view row 0 stands for
    // the selected window, and any other row leaves wnd at -1, which ends the call.
    if (m_nRowsMode == kFourRowsMode) {
        wnd = m_nPressedRow;
    } else if (m_nPressedRow == 0) {
        wnd = m_nCurSelWnd;
    }
    if (!validWnd(wnd)) {
        return;
    }
    const QList<_recfile_info_t>& files = *m_wndInfos[size_t(wnd)].pRecFiles;
    if (files.isEmpty()) {
        return;
    }
    const int second = t.msecsSinceStartOfDay() / 1000;
    if (secondsOfDay(files.first().fileInfo.begin) < second && second < secondsOfDay(files.last().fileInfo.end)) {
        emit SendChangePos(t, wnd);
    }
}

void Widget_Playback_TimeCtrl::mouseReleaseEvent(QMouseEvent*)
{
    // The position comes from the last move event, not from this one, which relies on the mouse
    // tracking set in the constructor.
    if (m_bPressedInBody && inBody(m_mousePos) && !m_bClipMode) {
        releaseInBody();
    }
    if (m_bClipMode) {
        QTime t(0, 0, 0);
        // Reads the end time again from the stored point, which was held inside the clip area,
        // since the drag took the text from the raw mouse position.
        if (GetCurTimeByPos(m_pVideoClipEndPoint.x(), t)) {
            m_videoClipEndTime = clipTimeText(t);
        }
    }
    // The separate start and end flags stay set. They have no effect on moves while m_bClipPressed
    // is false, and the next press clears them.
    m_bClipHandleGrabbed = false;
    m_bClipPressed = false;
    setCursorShape(Qt::ArrowCursor);
    m_bPressedInHeader = false;
    m_bPressedInBody = false;
    m_bDragPointerShown = false;
    update();
}

void Widget_Playback_TimeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_bClipMode || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint p = event->localPos().toPoint();
    // Where the two handles overlap, the start is the one edited.
    if (m_clipStartRect.contains(p)) {
        typeClipTime(true, m_videoClipStartTime, m_pVideoClipStartPoint);
    } else if (m_clipEndRect.contains(p)) {
        typeClipTime(false, m_videoClipEndTime, m_pVideoClipEndPoint);
    }
    event->accept();
}

// The first whole minute of the view, so a typed clip time cannot start left of what is shown.
QTime Widget_Playback_TimeCtrl::clipBoundMin()
{
    const int start = GetStartSecondTime();
    return QTime((start / 3600) % 24, (start / 60) % 60, 0);
}

QTime Widget_Playback_TimeCtrl::clipBoundMax()
{
    // The view's end is exclusive, hence the minus one and the 59 seconds: a view from minute 0 to
    // 1440 gives minute 1439, that is 23:59:59.
    const int last = m_scale.viewStartMinutes() + kTicksInView * m_scale.minutesPerTick() - 1;
    return QTime((last / 60) % 24, last % 60, 59);
}

bool Widget_Playback_TimeCtrl::typeClipTime(bool start, QString& text, QPoint& point)
{
    auto* content = new vnModifyDownloadTime(m_videoClipStartTime, m_videoClipEndTime, clipBoundMin(), clipBoundMax(),
                                             start);
    Dialog_Base frame(content, LoadStringFromID(start ? kClipStartTitle : kClipEndTitle), window());
    frame.activateWindow();
    frame.raise();
    if (frame.exec() != kResultFinished) {
        // When the dialog ends any other way, the text and the handle stay as they were.
        return false;
    }
    text = content->getTime();
    const QTime t = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    // Moves the handle sideways to match the typed time; its y and the selected rows are left
    // alone.
    point.setX(ChangeTimeToPos(t.hour(), t.minute(), t.second()) + kLabelWidthPx);
    update();
    return true;
}

void Widget_Playback_TimeCtrl::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hoverText.clear();
    update();
}

// ---- painting --------------------------------------------------------------------------------------

int Widget_Playback_TimeCtrl::shownRows() const
{
    // Fisheye mode shows one row even when four are set, and the window count caps the result: two
    // windows in four-row mode give min(4, 2) = 2 rows.
    const int rows = (m_nRowsMode == kFourRowsMode && !m_bFisheyeMode) ? kFourRows : 1;
    return std::min(rows, m_nWndCount);
}

int Widget_Playback_TimeCtrl::wndOfRow(int row) const
{
    return m_nRowsMode == kFourRowsMode ? row : m_nCurSelWnd;
}

// Paints from back to front: backgrounds, scale texts, row labels and bands, hover tip, segments,
// pointers and last the clip. displayCheckBox runs for each row before setVideoClipFillRect
// because it refreshes the bits of rows with records that the clip painting reads.
void Widget_Playback_TimeCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(QRect(0, 0, w, kHeaderHeightPx + 1), m_headerColour);
    painter.fillRect(QRect(0, kHeaderHeightPx, w, h - kHeaderHeightPx), m_bodyColour);

    painter.setFont(m_scaleFont);
    m_scale.paintLabels(painter, m_scaleTexts);

    const QColor band = TimelineScale::rowBarColour();
    const int rows = shownRows();
    painter.setFont(m_rowLabelFont);
    for (int r = 0; r < rows; ++r) {
        const int top = kHeaderHeightPx + kRowPitchPx * r;
        // Windows count from 0 but are labelled from 1 with two digits, so window 0 reads 01.
        const int number = (m_nRowsMode == kFourRowsMode ? r : m_nCurSelWnd) + 1;
        m_rowLabelColour = (m_bSingleRow || r == m_nCurSelWnd) ? kSelectedLabelColour : kLabelColour;
        painter.setPen(m_rowLabelColour);
        TimelineScale::drawCentredText(painter, QRect(0, top, kLabelWidthPx, kBandHeightPx),
                        QStringLiteral("%1 %2").arg(m_windowLabel,
                                                    QString::number(number).rightJustified(2, QLatin1Char('0'))),
                        m_labelTexts);
        painter.fillRect(QRect(kLabelWidthPx, top, w - kLabelWidthPx, kBandHeightPx), band);
    }

    TimelineScale::paintTip(painter, m_mousePos.x(), m_hoverText);

    for (int r = 0; r < rows; ++r) {
        const int wnd = wndOfRow(r);
        if (validWnd(wnd)) {
            paintRowSegments(painter, r, wnd);
        }
        displayCheckBox(r, QPoint(), QPoint());
    }
    paintPointers(painter);
    if (m_bClipMode) {
        setVideoClipFillRect(painter);
    }
}

void Widget_Playback_TimeCtrl::paintRowSegments(QPainter& painter, int row, int wnd)
{
    const int top = kHeaderHeightPx + kRowPitchPx * row;
    // The view start is the same for every record of the paint.
    const int viewStart = GetStartSecondTime();
    // Lives for one row, so nothing is carried over from the row above.
    TimelineBlockWalk walk;
    const DateTime* lastEnd = nullptr;
    quint64 lastEndOrder = 0;
    for (const _recfile_info_t& rec : *m_wndInfos[size_t(wnd)].pRecFiles) {
        const DateTime& end = rec.fileInfo.end;
        const quint64 endOrder = packedTimeOrder(end);
        quint64 beginOrder = packedTimeOrder(rec.fileInfo.begin);
        int beginSecond = secondsOfDay(rec.fileInfo.begin);
        // A file from the day before that runs into this day shows from midnight on.
        if ((beginOrder >> kDateShift) != (endOrder >> kDateShift) && beginOrder < endOrder) {
            // Clearing the low 24 bits leaves midnight of the end's day, which keeps the order
            // comparable with the other records. A file from 23:50 to 00:20 is drawn from second 0
            // to 1200.
            beginOrder = endOrder >> kDateShift << kDateShift;
            beginSecond = 0;
        }
        if (lastEnd != nullptr) {
            // A record ending no later than the previous one adds nothing and is skipped. One that
            // only overlaps is cut at the front: after 10:00 to 10:30, a record from 10:20 to
            // 10:40 is drawn from 10:30.
            if (endOrder <= lastEndOrder) {
                continue;
            }
            if (beginOrder < lastEndOrder) {
                beginSecond = secondsOfDay(*lastEnd);
            }
        }
        int left = 0;
        int right = 0;
        if (walk.place(m_scale, m_scale.posOfSecond(beginSecond, viewStart),
                       m_scale.posOfSecond(secondsOfDay(end), viewStart),
                       TimelineScale::typePriority(rec.fileInfo.recordType), left, right)) {
            // A QRect built from two points includes both corners, so the minus one makes the
            // segment exactly as tall as the band.
            painter.fillRect(QRect(QPoint(left, top), QPoint(right, top + kBandHeightPx - 1)), rec.color);
        }
        // Moves on even when nothing was drawn for this record, for instance one outside the view.
        lastEnd = &end;
        lastEndOrder = endOrder;
    }
}

void Widget_Playback_TimeCtrl::paintPointers(QPainter& painter)
{
    const int right = m_scale.scaleRight();
    // Takes a position relative to the scale. A play time outside the visible part gives no
    // pointer instead of one over the labels or buttons.
    const auto onScale = [right](int p) { return p >= 0 && p + kLabelWidthPx < right; };
    if (m_bSyncPointer) {
        const int p = ChangeTimeToPos(m_syncTime.hour(), m_syncTime.minute(), m_syncTime.second());
        if (m_syncTime.isValid() && onScale(p)) {
            DrawPointerImage(&painter, p + kLabelWidthPx, 32, height() - 3, kPointerColour);
        }
        if (m_bDragPointerShown) {
            DrawPointer(&painter, m_nDragPointerX + kLabelWidthPx, kHeaderHeightPx, height() - 1, Qt::red, false);
        }
        return;
    }
    const int rows = shownRows();
    for (int r = 0; r < rows; ++r) {
        const int wnd = wndOfRow(r);
        if (!validWnd(wnd) || !m_wndInfos[size_t(wnd)].bShowPointer) {
            continue;
        }
        const QTime play = m_wndInfos[size_t(wnd)].playTime;
        const int p = ChangeTimeToPos(play.hour(), play.minute(), play.second());
        if (play.isValid() && onScale(p)) {
            DrawPointerImage(&painter, p + kLabelWidthPx, 32 + kRowPitchPx * r, 21, kPointerColour);
        }
    }
    if (m_bDragPointerShown) {
        // The drag line is confined to the pressed row; in synchronous mode above it runs through
        // the full height.
        DrawPointer(&painter, m_nDragPointerX + kLabelWidthPx, 32 + kRowPitchPx * m_nPressedRow, 21, Qt::red, true);
    }
}

void Widget_Playback_TimeCtrl::DrawPointer(QPainter* painter, int x, int y, int h, QColor colour, bool arrow)
{
    TimelineScale::drawPointer(*painter, x, y, h, colour, nullptr);
    if (arrow) {
        painter->drawLine(x - 3, y + 3, x, y);
        painter->drawLine(x + 3, y + 3, x, y);
    }
}

void Widget_Playback_TimeCtrl::DrawPointerImage(QPainter* painter, int x, int y, int h, QColor colour)
{
    TimelineScale::drawPointer(*painter, x, y, h, colour, &m_pointerPicture);
}

// ---- clip selection ------------------------------------------------------------------------------

bool Widget_Playback_TimeCtrl::wndHasRecords(int wnd) const
{
    return validWnd(wnd) && !m_wndInfos[size_t(wnd)].pRecFiles->isEmpty();
}

void Widget_Playback_TimeCtrl::setVideoClipModel(bool on)
{
    m_bClipMode = on;
    // The handles are pixel positions, and a zoom or scroll step would put another time under
    // them, so the buttons are disabled while the mode is on.
    SetBtnStatus(on);
    update();
}

void Widget_Playback_TimeCtrl::ShowDefaultThirtyMin()
{
    QTime play = m_bSyncPointer ? m_syncTime : (validWnd(m_nCurSelWnd) ? m_wndInfos[size_t(m_nCurSelWnd)].playTime : QTime());
    if (!play.isValid()) {
        play = QTime(0, 0, 0);
    }
    const int viewEnd = m_scale.viewStartMinutes() + kTicksInView * m_scale.minutesPerTick();
    const int playMinute = play.hour() * 60 + play.minute();
    // Brings the play time and the following 30 minutes into view. At 10:00, minute 600, a view
    // ending at 625 is scrolled forward, and one starting at 660 is scrolled back.
    if (viewEnd < playMinute || viewEnd - playMinute <= 30) {
        SetCurPlayPosCenter(true);
    } else if (playMinute < GetStartSecondTime() / 60) {
        SetCurPlayPosCenter(false);
    }
    // Starting at 23:50:00, second 85800, adding 1800 gives 87600. The end text is limited to
    // second 86399 and reads 23:59:59.
    const int playSecond = play.msecsSinceStartOfDay() / 1000;
    // Read only after the scrolling above, which changes the view's start.
    const int viewStart = GetStartSecondTime();
    m_pVideoClipStartPoint = QPoint(m_scale.posOfSecond(playSecond, viewStart) + kLabelWidthPx, 0);
    m_pVideoClipEndPoint = QPoint(m_scale.posOfSecond(playSecond + kClipSpanSeconds, viewStart) + kLabelWidthPx, 0);
    m_videoClipStartTime = clipTimeText(play);
    // A span that would run past midnight ends with the day: downloads are of one day.
    m_videoClipEndTime = clipTimeText(QTime::fromMSecsSinceStartOfDay(
        std::min(playSecond + kClipSpanSeconds, kSecondsPerDay - 1) * 1000));
    // Bit 0 alone: the first row is selected.
    m_clipSelectedRows = 1;
    update();
}

void Widget_Playback_TimeCtrl::setVideoClipArgument()
{
    m_clipRowsWithRecords = 0;
    m_clipSelectedRows = 0;
    m_bClipMode = false;
    m_bClipEndGrabbed = false;
    m_bClipStartGrabbed = false;
    m_bClipHandleGrabbed = false;
    m_bClipPressed = false;
    m_videoClipStartTime.clear();
    m_videoClipEndTime.clear();
    SetBtnStatus(false);
    // An end point of (0, 0) marks that no span exists, and setVideoClipFillRect then draws
    // nothing.
    m_pVideoClipEndPoint = QPoint(0, 0);
    for (QCheckBox* box : m_clipCheckBoxes) {
        const QSignalBlocker blocker(box);
        box->setChecked(false);
        box->hide();
    }
    update();
}

int Widget_Playback_TimeCtrl::GetCutCheckCount()
{
    // The rows' records may have changed since the last paint.
    if (m_bClipMode) {
        for (int r = 0; r < shownRows(); ++r) {
            displayCheckBox(r, QPoint(), QPoint());
        }
    }
    // Returns a mask, not a count: one bit for each of the first four rows that is selected and
    // also has records. Selected 0b0111 and records 0b0101 give 5, rows 0 and 2. In the single-row
    // view bit 0 means the selected window.
    return m_clipSelectedRows & m_clipRowsWithRecords & 0xF;
}

QTime Widget_Playback_TimeCtrl::getCutStartTime() const
{
    // An empty text, as after setVideoClipArgument, yields an invalid QTime.
    return QTime::fromString(m_videoClipStartTime, QStringLiteral("hh:mm:ss"));
}

QTime Widget_Playback_TimeCtrl::getCutEndTime() const
{
    return QTime::fromString(m_videoClipEndTime, QStringLiteral("hh:mm:ss"));
}

void Widget_Playback_TimeCtrl::checkFillRectCount(bool checked)
{
    const auto it = std::find(m_clipCheckBoxes.begin(), m_clipCheckBoxes.end(), sender());
    if (it == m_clipCheckBoxes.end()) {
        return;
    }
    const int index = int(it - m_clipCheckBoxes.begin());
    // The row masks are handled as eight bits, so boxes from index 8 on have none. Index 2 sets or
    // clears 0x4.
    if (index < 8) {
        if (checked) {
            m_clipSelectedRows |= quint8(1u << index);
        } else {
            m_clipSelectedRows &= quint8(~(1u << index));
        }
    }
    update();
}

void Widget_Playback_TimeCtrl::getVideoClipFillRectCount(int y)
{
    for (QCheckBox* box : m_clipCheckBoxes) {
        const QSignalBlocker blocker(box);
        box->setChecked(false);
    }
    // Selects the rows from the top down to y, replacing what the check boxes had chosen, which is
    // why they are cleared first. An n of 3 gives (1 << 3) - 1 = 0b111, and 0 selects nothing.
    const int n = std::min(y / kRowPitchPx, 8);
    m_clipSelectedRows = n <= 0 ? 0 : quint8((1u << n) - 1);
}

void Widget_Playback_TimeCtrl::setVideoClipValidPoint(QPoint& p)
{
    const int right = width() - 1 - kClipRightMarginPx;
    const bool inside = p.x() > kLabelWidthPx && p.x() < right && p.y() > kClipTopPx && p.y() < kClipBottomPx;
    if (inside) {
        return;
    }
    // At a width of 1000 the right limit is 917, so x = 950 becomes 917, and y = 200 becomes 125.
    // Should the widget be too narrow, the outer max wins and x stays at the label edge.
    p.setX(std::max(kLabelWidthPx, std::min(p.x(), right)));
    p.setY(std::max(kClipTopPx, std::min(p.y(), kClipBottomPx)));
}

void Widget_Playback_TimeCtrl::setVideoClipFillRect(QPainter& painter)
{
    if (m_clipRowsWithRecords == 0 || m_pVideoClipEndPoint == QPoint(0, 0)) {
        return;
    }
    const int startX = m_pVideoClipStartPoint.x();
    const int endX = m_pVideoClipEndPoint.x();
    painter.drawPixmap(startX - 4, 25, m_pointerPicture);
    painter.drawPixmap(endX - 4, 25, m_pointerPicture);
    painter.setPen(kClipPen);
    painter.setBrush(kClipFill);
    // Taking the smaller x and the absolute distance keeps the rectangle valid whichever handle is
    // further left.
    const int left = std::min(startX, endX);
    const int distance = std::abs(endX - startX);
    int lastRow = 0;
    for (int k = 0; k < kFourRows; ++k) {
        if ((m_clipSelectedRows & m_clipRowsWithRecords & (1u << k)) == 0) {
            continue;
        }
        painter.drawRect(QRect(QPoint(left, kClipTopPx + kRowPitchPx * k),
                               QPoint(left + distance - 1, 54 + kRowPitchPx * k)));
        if (k > 0) {
            lastRow = k;
        }
    }
    // The handles reach down to the lowest painted row: rows 0 and 2 give lastRow 2 and three
    // rows. With no row painted they still cover one.
    const int rowsDown = lastRow + 1;
    // Stored for mousePressEvent and mouseDoubleClickEvent, so a handle can be hit only where the
    // last paint put it. The area runs from 4 px left to 10 px right of the handle's x, which
    // makes it easier to grab.
    m_clipEndRect = QRect(QPoint(endX - 4, 25), QPoint(endX + 10, 24 + kRowPitchPx * rowsDown));
    m_clipStartRect = QRect(QPoint(startX - 4, 25), QPoint(startX + 10, 24 + kRowPitchPx * rowsDown));
    if (m_bClipHandleGrabbed) {
        const int x = m_bClipEndGrabbed ? endX : startX;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kClipGrabbedBar);
        painter.drawRect(QRect(QPoint(x - 1, kClipTopPx), QPoint(x + 1, 129)));
    }
    painter.setBrush(Qt::NoBrush);
}

// In clip mode this only updates the row's bit in m_clipRowsWithRecords; otherwise it hides the
// row's check box. The two points are not used. In the single-row view the records are those of
// the selected window, but the bit still belongs to the row.
void Widget_Playback_TimeCtrl::displayCheckBox(int row, QPoint, QPoint)
{
    const int wnd = m_bSingleRow ? m_nCurSelWnd : row;
    if (wnd >= m_nWndCount || row < 0 || row >= 8) {
        return;
    }
    if (m_bClipMode) {
        if (wndHasRecords(wnd)) {
            m_clipRowsWithRecords |= quint8(1u << row);
        } else {
            m_clipRowsWithRecords &= quint8(~(1u << row));
        }
    } else if (size_t(row) < m_clipCheckBoxes.size()) {
        m_clipCheckBoxes[size_t(row)]->hide();
    }
}
