/*
 * Frames the attendance time line with a band of zoom and step buttons above it and an hour scale
 * below it. The buttons drive the time line's slots directly. The duty labels and the scale are
 * painted here from values read back from the time line at paint time, so a change in its view
 * shows in them only once this widget is repainted too.
 */
#include "VNAttendanceScroll.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>

#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAttendanceTimeLine.h"
#include "XmlLanguage.h"

namespace {

constexpr int kFinerTip = 322;
constexpr int kCoarserTip = 319;
constexpr int kEarlierTip = 848;
constexpr int kLaterTip = 849;
constexpr int kZoomSlice = 20;
constexpr int kStepSlice = 16;
constexpr int kScaleFontPx = 12;
constexpr int kScalePenWidth = 2;
// Both bands share these 64 pixels: kTopHeight goes to the buttons and the rest to the scale, so a
// widget 300 high leaves 236 for the scroll area.
constexpr int kBottomBand = 64;   // height of the button band and the scale band together
constexpr int kBaseLineUp = 31;   // the scale's base line, up from the bottom
constexpr int kTickHeight = 6;

SSToolButton* makeButton(QWidget* parent, const char* name, int tip, const char* picture, int slice)
{
    auto* button = new SSToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(LoadStringFromID(tip));
    button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QStringLiteral("PNG")), 3, slice, 6, 0);
    return button;
}

// Pads both parts to two digits: 9 and 5 give 09:05.
QString hhmm(int hour, int minute)
{
    return QString::asprintf("%02d:%02d", hour, minute);
}

}  // namespace

VNAttendanceScroll::VNAttendanceScroll(QWidget* parent) : QWidget(parent)
{
    m_pTimeLine = new VNAttendanceTimeLine(this);
    m_pTimeLine->setFixedSize(kTimeLineWidth, kTimeLineHeight);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("AttendanceTimeLineArea"));
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the time line here. The time line keeps its fixed size
    // whatever the size of the area.
    m_pScrollArea->setWidget(m_pTimeLine);
    // The layout keeps the scroll area between the button band and the scale band, also when
    // the area asks for a new layout (the page switches its vertical bar on).
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, kTopHeight, 0, kBottomBand - kTopHeight);
    layout->setSpacing(0);
    layout->addWidget(m_pScrollArea);

    m_pBtnFiner = makeButton(this, "m_pBtnFiner", kFinerTip, "faceID/ZoomSumTimeline", kZoomSlice);
    m_pBtnCoarser = makeButton(this, "m_pBtnCoarser", kCoarserTip, "faceID/ZoomSubTimeline", kZoomSlice);
    m_pBtnStepEarlier = makeButton(this, "m_pBtnStepEarlier", kEarlierTip, "faceID/prev", kStepSlice);
    m_pBtnStepLater = makeButton(this, "m_pBtnStepLater", kLaterTip, "faceID/next", kStepSlice);

    m_topHeight = kTopHeight;
    CreateConnection();
}

VNAttendanceScroll::~VNAttendanceScroll() = default;

// These string-based connections are resolved at run time, so a renamed slot still compiles and
// only its button stops working.
void VNAttendanceScroll::CreateConnection()
{
    connect(m_pBtnFiner, SIGNAL(clicked()), m_pTimeLine, SLOT(btnZoomOut()));
    connect(m_pBtnCoarser, SIGNAL(clicked()), m_pTimeLine, SLOT(btnZoomIn()));
    connect(m_pBtnStepEarlier, SIGNAL(clicked()), m_pTimeLine, SLOT(btnNext()));
    connect(m_pBtnStepLater, SIGNAL(clicked()), m_pTimeLine, SLOT(btnForward()));
}

// The buttons are outside the layout and get their place only here. Three are measured from the
// right edge, 24 pixels apart: at width 800 they start at 731, 755 and 779, so a kButtonSize above
// 21 would push the last one over the edge.
void VNAttendanceScroll::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int t = (m_topHeight - kButtonSize) / 2;
    m_pBtnStepEarlier->setGeometry(36, t, kButtonSize, kButtonSize);
    m_pBtnStepLater->setGeometry(w - 69, t, kButtonSize, kButtonSize);
    m_pBtnFiner->setGeometry(w - 45, t, kButtonSize, kButtonSize);
    m_pBtnCoarser->setGeometry(w - 21, t, kButtonSize, kButtonSize);
}

void VNAttendanceScroll::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (m_pTimeLine == nullptr) {
        return;
    }
    QPainter painter(this);
    QFont font = painter.font();
    font.setPixelSize(kScaleFontPx);
    painter.setFont(font);

    // Writes the duty time centred near its marker in the top band; a marker position of 0 or less
    // draws no label.
    const auto dutyLabel = [&](int x, const QTime& time) {
        if (x > 0) {
            painter.drawText(QRect(QPoint(x - 12, 8), QPoint(x + 22, 17)), Qt::AlignCenter,
                             hhmm(time.hour(), time.minute()));
        }
    };
    dutyLabel(m_pTimeLine->onDutyMarkerX(), m_pTimeLine->onDutyTime());
    dutyLabel(m_pTimeLine->offDutyMarkerX(), m_pTimeLine->offDutyTime());

    painter.setPen(QPen(Qt::black, kScalePenWidth));
    // At height 300 the base line lies at 269: ticks rise from it to 263 and labels hang below it.
    const int b = height() - kBaseLineUp;
    const QTime start = m_pTimeLine->viewStart();
    const int widthOfDivision = m_pTimeLine->divisionWidth();
    // Runs up to and including kDivisions, since n divisions have n + 1 boundaries to label.
    for (int i = 0; i <= VNAttendanceTimeLine::kDivisions; ++i) {
        // Minutes since midnight may pass 1440, and the modulo 24 below wraps them: a start of
        // 22:30 with 60 minutes per division gives 1470 at i = 2, shown as 00:30.
        const int m = start.hour() * 60 + start.minute() + i * m_pTimeLine->minutesPerDivision();
        const int x = VNAttendanceTimeLine::kLabelWidth + i * widthOfDivision;
        // The last label would reach past the chart's right edge: it is kept inside.
        QRect label(QPoint(x - 8, b), QPoint(x + 30, b + 11));
        // QRect::right() is the last pixel inside the rectangle, hence width() - 1. In a widget
        // 500 wide, a label ending at 510 moves to end at 499 with its size unchanged.
        if (label.right() >= width()) label.moveRight(width() - 1);
        painter.drawText(label, Qt::AlignCenter, hhmm((m / 60) % 24, m % 60));
        painter.drawLine(x, b, x, b - kTickHeight);
    }
    painter.drawLine(VNAttendanceTimeLine::kLabelWidth, b,
                     VNAttendanceTimeLine::kLabelWidth + VNAttendanceTimeLine::kDivisions * widthOfDivision, b);
}
