/*
 * Picker window that combines a calendar, a list of half-hour times and a time edit, and reports
 * the result when OK is pressed. The time edit holds the time that counts: the list only writes
 * into it, and yesResponse() joins it with the calendar's date. Callers load a value with
 * setCurrentDateTime() before showing the window. Each hide is time-stamped, so the owner can ask
 * how long ago the popup closed. The clock and the screen geometry can be replaced for the whole
 * process, with the system's own values as the fallback.
 */
#include "VnDateTimeEditPopup.h"

#include "VnCalendar.h"

#include "XmlLanguage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

constexpr int kTitleTextId = 204;
constexpr int kOkTextId = 315;
constexpr int kTitleHeightPx = 28;
constexpr int kOkHeightPx = 25;
constexpr int kHalfHourSecs = 1800;
constexpr int kHalfHoursPerDay = 48;

// A function-local static, created on first use and shared by all popups; it stays empty until
// setClock() fills it, and now() then falls back to the system time.
VnDateTimeEditPopup::Clock& installedClock()
{
    static VnDateTimeEditPopup::Clock clock;
    return clock;
}

VnDateTimeEditPopup::ScreenGeometry& installedScreen()
{
    static VnDateTimeEditPopup::ScreenGeometry screen;
    return screen;
}

} // namespace

VnDateTimeEditPopup::VnDateTimeEditPopup(QWidget* parent) : QFrame(parent)
{
    Init();
}

VnDateTimeEditPopup::~VnDateTimeEditPopup() = default;

void VnDateTimeEditPopup::setClock(Clock clock)
{
    installedClock() = std::move(clock);
}

void VnDateTimeEditPopup::setScreenGeometry(ScreenGeometry geometry)
{
    installedScreen() = std::move(geometry);
}

qint64 VnDateTimeEditPopup::now()
{
    const Clock& clock = installedClock();
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

QRect VnDateTimeEditPopup::primaryScreenGeometry()
{
    const ScreenGeometry& screen = installedScreen();
    if (screen) {
        return screen();
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the empty rectangle has height 0, so Init() keeps the unscaled
    // size.
    return primary != nullptr ? primary->geometry() : QRect();
}

void VnDateTimeEditPopup::Init()
{
    setObjectName(QStringLiteral("VnDateTimeEditPopup"));

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(4, 4, 4, 4);
    m_topRow = new QHBoxLayout();
    m_calendar = new VnCalendar(this);
    m_topRow->addWidget(m_calendar);

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFixedHeight(kFrameHeightPx);
    m_frameColumn = new QVBoxLayout(m_frame);
    m_frameColumn->setContentsMargins(3, 1, 3, 3);
    m_frameColumn->setSpacing(0);
    m_title = new QLabel(LoadStringFromID(kTitleTextId), m_frame);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedHeight(kTitleHeightPx);
    m_frameColumn->addWidget(m_title);
    m_timeList = new QListWidget(m_frame);
    m_timeList->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < kHalfHoursPerDay; ++i) {
        // Row i is i half hours after midnight: row 0 reads 00:00, row 17 reads 08:30 and row 47,
        // the last, reads 23:30.
        m_timeList->addItem(QTime(0, 0).addSecs(i * kHalfHourSecs).toString(QStringLiteral("hh:mm")));
    }
    m_frameColumn->addWidget(m_timeList);
    m_timeEdit = new QTimeEdit(m_frame);
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    m_frameColumn->addWidget(m_timeEdit);
    m_topRow->addWidget(m_frame);
    m_mainLayout->addLayout(m_topRow);

    m_bottomRow = new QHBoxLayout();
    m_bottomRow->addStretch(1);
    m_okButton = new QPushButton(LoadStringFromID(kOkTextId), this);
    m_okButton->setFixedHeight(kOkHeightPx);
    m_okButton->setObjectName(QStringLiteral("tablebtn"));
    m_bottomRow->addWidget(m_okButton);
    m_mainLayout->addLayout(m_bottomRow);

    setFixedSize(kWidthPx, kHeightPx);
    // As a popup window it is closed by a press outside it, without yesResponse() running.
    setWindowFlags(Qt::Popup);
    // Gives msSinceLastHidden() a starting point before the first hide; until then it counts from
    // construction.
    m_lastHiddenMs = now();

    // Screens whose height is a whole multiple of 1080 scale the popup by the screen.
    const QRect screen = primaryScreenGeometry();
    const int w = screen.width();
    const int h = screen.height();
    // A height of 1080 itself keeps the base size; 2160 is the first that scales.
    if (h >= kBaseScreenHeightPx + 1 && h % kBaseScreenHeightPx == 0) {
        // Multiplies before dividing, because in integer arithmetic the bare ratio would be cut to
        // 0.
        setFixedSize(w * kWidthPx / (kWidthPx + kBaseScreenWidthPx),
                     h * kHeightPx / (kHeightPx + kBaseScreenHeightPx));
        // The frame got its own fixed height above and would not follow the window's new size.
        m_frame->setFixedHeight(h * kFrameHeightPx / (kFrameHeightPx + kBaseScreenHeightPx));
    }

    connect(m_timeList, &QListWidget::currentItemChanged, this, &VnDateTimeEditPopup::currentItemChanged);
    connect(m_okButton, &QPushButton::clicked, this, &VnDateTimeEditPopup::yesResponse);
}

void VnDateTimeEditPopup::setCurrentDateTime(const QDateTime& dateTime)
{
    m_timeEdit->setTime(dateTime.time());
    m_calendar->setSelectDate(dateTime.date());
}

QTime VnDateTimeEditPopup::currentTime() const
{
    return m_timeEdit->time();
}

qint64 VnDateTimeEditPopup::msSinceLastHidden() const
{
    return now() - m_lastHiddenMs;
}

void VnDateTimeEditPopup::currentItemChanged(QListWidgetItem* current, QListWidgetItem* /*previous*/)
{
    // The list reports null when it no longer has a current item, for example while being cleared.
    if (current == nullptr) {
        return;
    }
    // The list sets hours and minutes; the seconds, hidden by the edit's format, stay.
    const QString text = current->text() + QLatin1Char(':') + QString::number(m_timeEdit->time().second());
    // Seconds are appended without a leading zero, hence the single "s": row 14:30 with 7 seconds
    // in the edit gives "14:30:7", read as 14:30:07.
    const QTime time = QTime::fromString(text, QStringLiteral("H:mm:s"));
    if (time.isValid()) {
        m_timeEdit->setTime(time);
    }
}

void VnDateTimeEditPopup::yesResponse()
{
    // Only the first selected date is used, even when a drag has selected several.
    const QDate* date = m_calendar->getSelectDate();
    if (date != nullptr) {
        // Date and time are joined as text and parsed back with the same pattern, e.g. "2024-3-5
        // 09:30:00"; anything below a second is dropped.
        const QString text = date->toString(QStringLiteral("yyyy-M-d")) + QLatin1Char(' ') +
                             m_timeEdit->time().toString(QStringLiteral("HH:mm:ss"));
        emit currentDateTimeChanged(QDateTime::fromString(text, QStringLiteral("yyyy-M-d HH:mm:ss")));
    }
    // Runs after the signal, so receivers are called while the popup is still open, and also when
    // there was no date to report.
    hide();
}

void VnDateTimeEditPopup::hideEvent(QHideEvent* event)
{
    // Reached by OK and by a press outside alike, so both closings restart the count in
    // msSinceLastHidden().
    m_lastHiddenMs = now();
    QFrame::hideEvent(event);
}
