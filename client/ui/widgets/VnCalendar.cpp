/*
 * Draws one month as a grid of day buttons and keeps the selected dates, the record marks and an
 * optional allowed range. Clicks, arrow buttons, drags and the date setters all end in
 * calenderShow(), which refills the cells from the month, the selection and the range and then
 * emits dateChanged(). Construction has a fixed order: the form, then the month names and cells,
 * then the first calenderShow(). The selection is a list of heap dates owned by the calendar and
 * replaced as a whole. Two free functions at the end deal with Gregorian leap years and the
 * conversion to Shamsi dates.
 */
#include "VnCalendar.h"

#include "VnCalendarButton.h"

#include "XmlLanguage.h"
#include "ResFun.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;
// Month names use twelve consecutive text ids, 521 to 532, in calendar order.
constexpr int kFirstMonthNameId = 521;
// Seven consecutive ids, 533 to 539, one per grid column. Column 0 holds the Sundays, because
// calenderShow() puts a 1st that is a Monday into cell 1.
constexpr int kFirstWeekDayNameId = 533;
constexpr int kBeginTimeLabelId = 267;
constexpr int kPreviousMonthTipId = 1571;
constexpr int kNextMonthTipId = 1572;
constexpr int kPreviousYearTipId = 1573;
constexpr int kNextYearTipId = 1574;
constexpr int kEndTimeLabelId = 77;
constexpr int kGridSpacingPx = 12;
constexpr int kTimeRowsSpacingPx = 5;
// The header's names: their size, and the smallest a month name shrinks to when the width
// leaves it too little room.
constexpr qreal kHeaderPointSize = 9;
constexpr qreal kHeaderMinPointSize = 7;
// Halves are exact in floating point, so the sizes run 9, 8.5, 8, 7.5, 7 and land exactly on the
// floor.
constexpr qreal kHeaderPointStep = 0.5;

bool sameMonth(const QDate& a, const QDate& b)
{
    // Without the validity checks two invalid dates would match, since both report year 0 and
    // month 0.
    return a.isValid() && b.isValid() && a.year() == b.year() && a.month() == b.month();
}

} // namespace

// The widgets of the calendar's fixed form: header, week-day header, grid and the two hidden
// time rows.
struct VnCalendar::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* title = nullptr;
    QToolButton* toolButton_monB_2 = nullptr;
    QLabel* label_mon_2 = nullptr;
    QToolButton* toolButton_monT_3 = nullptr;
    QToolButton* toolButton_yearB_2 = nullptr;
    QLabel* label_year_2 = nullptr;
    QToolButton* toolButton_yearT_2 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QLabel* bosiTime = nullptr;
    QFrame* frame = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QLabel* weekLabels[kDaysPerWeek] = {};
    QGridLayout* gridLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* m_pLabBeginTime = nullptr;
    QTimeEdit* m_pEditBeginTime = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QLabel* m_pLabEndTime = nullptr;
    QTimeEdit* m_pEditEndTime = nullptr;

    void setupUi(QFrame* calendar);
};

void VnCalendar::Form::setupUi(QFrame* calendar)
{
    if (calendar->objectName().isEmpty()) {
        calendar->setObjectName(QStringLiteral("VnCalendar"));
    }
    calendar->resize(183, 200);
    calendar->setMinimumSize(183, 200);
    // The width is Qt's largest widget size, so it is unlimited; the height can only vary from 200
    // to 250.
    calendar->setMaximumSize(16777215, 250);
    QFont calendarFont;
    calendarFont.setFamily(QStringLiteral("System"));
    calendar->setFont(calendarFont);
    calendar->setFrameShape(QFrame::StyledPanel);
    calendar->setFrameShadow(QFrame::Raised);

    verticalLayout = new QVBoxLayout(calendar);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    title = new QWidget(calendar);
    title->setObjectName(QStringLiteral("title"));
    title->setMinimumHeight(28);
    title->setMaximumHeight(28);
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // The header lays itself out by the calendar's width: each name label sits between its
    // two arrows, and the month name gets all the room the width leaves (month names are
    // much wider than a year).
    const QSizePolicy headerPolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    QFont buttonFont;
    buttonFont.setPointSize(8);
    auto makeButton = [&](const char* name) {
        auto* button = new QToolButton(title);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(20, 20);
        button->setSizePolicy(headerPolicy);
        button->setFont(buttonFont);
        button->setIconSize(QSize(20, 20));
        return button;
    };
    QFont labelFont;
    labelFont.setFamily(QString::fromUtf8("\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91"));
    labelFont.setPointSizeF(kHeaderPointSize);
    labelFont.setBold(false);
    auto makeLabel = [&](const char* name) {
        auto* label = new QLabel(title);
        label->setObjectName(QLatin1String(name));
        label->setFixedHeight(20);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    toolButton_monB_2 = makeButton("toolButton_monB_2");
    label_mon_2 = makeLabel("label_mon_2");
    // Never wider than its text needs, never holding the calendar wider than its minimum.
    label_mon_2->setMinimumWidth(1);
    toolButton_monT_3 = makeButton("toolButton_monT_3");
    toolButton_yearB_2 = makeButton("toolButton_yearB_2");
    toolButton_yearB_2->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    label_year_2 = makeLabel("label_year_2");
    // Fixed at four digits plus 4 pixels, so the arrows beside the year keep their place from year
    // to year.
    label_year_2->setFixedWidth(QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("0000")) + 4);
    toolButton_yearT_2 = makeButton("toolButton_yearT_2");
    auto* header = new QHBoxLayout(title);
    header->setContentsMargins(3, 4, 3, 4);
    header->setSpacing(0);
    header->addWidget(toolButton_monB_2);
    header->addWidget(label_mon_2, 1);
    header->addWidget(toolButton_monT_3);
    // Takes the room left once the month label has reached the maximum width set in
    // initCalender(), which keeps the year group at the right edge.
    header->addStretch(0);
    header->addWidget(toolButton_yearB_2);
    header->addWidget(label_year_2);
    header->addWidget(toolButton_yearT_2);
    verticalLayout->addWidget(title);

    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(3, 0, 3, 0);
    bosiTime = new QLabel(calendar);
    bosiTime->setObjectName(QStringLiteral("bosiTime"));
    bosiTime->setMinimumHeight(20);
    bosiTime->setMaximumHeight(20);
    bosiTime->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bosiTime->setAlignment(Qt::AlignCenter);
    verticalLayout_3->addWidget(bosiTime);

    frame = new QFrame(calendar);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMinimumHeight(25);
    frame->setMaximumHeight(25);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    horizontalLayout_3 = new QHBoxLayout(frame);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(0);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    QFont weekFont;
    weekFont.setFamily(QStringLiteral("Arial"));
    for (int i = 0; i < kDaysPerWeek; ++i) {
        auto* label = new QLabel(frame);
        label->setObjectName(QStringLiteral("label_%1").arg(8 + i));
        label->setFont(weekFont);
        label->setAlignment(Qt::AlignCenter);
        if (i == 0) {
            // Markup in the loaded name of column 0 takes effect; the other columns keep the
            // label's default format.
            label->setTextFormat(Qt::RichText);
            label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        }
        weekLabels[i] = label;
        horizontalLayout_3->addWidget(label);
    }
    verticalLayout_3->addWidget(frame);

    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(2);
    verticalLayout_3->addLayout(gridLayout);
    verticalLayout->addLayout(verticalLayout_3);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pLabBeginTime = new QLabel(calendar);
    m_pLabBeginTime->setObjectName(QStringLiteral("m_pLabBeginTime"));
    m_pEditBeginTime = new QTimeEdit(calendar);
    m_pEditBeginTime->setObjectName(QStringLiteral("m_pEditBeginTime"));
    horizontalLayout->addWidget(m_pLabBeginTime);
    horizontalLayout->addWidget(m_pEditBeginTime);
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_pLabEndTime = new QLabel(calendar);
    m_pLabEndTime->setObjectName(QStringLiteral("m_pLabEndTime"));
    m_pEditEndTime = new QTimeEdit(calendar);
    m_pEditEndTime->setObjectName(QStringLiteral("m_pEditEndTime"));
    horizontalLayout_2->addWidget(m_pLabEndTime);
    horizontalLayout_2->addWidget(m_pEditEndTime);
    verticalLayout->addLayout(horizontalLayout_2);
}

VnCalendar::VnCalendar(QWidget* parent) : QFrame(parent)
{
    construct(QDate::currentDate());
}

VnCalendar::VnCalendar(const QDate& date, bool noDragSelect, bool unused, QWidget* parent)
    : QFrame(parent), m_noDragSelect(noDragSelect), m_unusedFlag(unused)
{
    // An invalid date would make calenderShow() return early and leave the cells without dates.
    construct(date.isValid() ? date : QDate::currentDate());
    m_form->bosiTime->hide();
}

VnCalendar::~VnCalendar()
{
    // The dates are plain heap objects and have to be freed here. The form only points to its
    // widgets, which Qt deletes as children of the calendar.
    qDeleteAll(m_selection);
    delete m_form;
}

void VnCalendar::construct(const QDate& date)
{
    m_form = new Form;
    m_form->setupUi(this);
    // The selection and the shown month have to be set before Init(), whose calenderShow() call
    // draws both.
    m_selection.append(new QDate(date));
    m_shownMonth = date;

    Init();
    InitText();

    // Index 2 lies behind the header (0) and the grid block (1), so the gap falls above the first
    // time row.
    m_form->verticalLayout->insertSpacing(2, kTimeRowsSpacingPx);
    m_form->m_pLabBeginTime->setText(LoadStringFromID(kBeginTimeLabelId) + QLatin1Char(':'));
    m_form->m_pLabEndTime->setText(LoadStringFromID(kEndTimeLabelId) + QLatin1Char(':'));
    // The defaults span the whole day; getTime() reads the edits even though the rows are hidden.
    m_form->m_pEditBeginTime->setTime(QTime(0, 0, 0));
    m_form->m_pEditEndTime->setTime(QTime(23, 59, 59));
    m_form->m_pLabBeginTime->hide();
    m_form->m_pEditBeginTime->hide();
    m_form->m_pLabEndTime->hide();
    m_form->m_pEditEndTime->hide();
}

void VnCalendar::Init()
{
    const QIcon left(ResFun::GetPngResUrlByName(QStringLiteral("playback/left"), true));
    const QIcon right(ResFun::GetPngResUrlByName(QStringLiteral("playback/right"), true));
    m_form->toolButton_monB_2->setIcon(left);
    m_form->toolButton_yearB_2->setIcon(left);
    m_form->toolButton_monT_3->setIcon(right);
    m_form->toolButton_yearT_2->setIcon(right);
    m_form->toolButton_monB_2->setToolTip(LoadStringFromID(kPreviousMonthTipId));
    m_form->toolButton_monT_3->setToolTip(LoadStringFromID(kNextMonthTipId));
    m_form->toolButton_yearB_2->setToolTip(LoadStringFromID(kPreviousYearTipId));
    m_form->toolButton_yearT_2->setToolTip(LoadStringFromID(kNextYearTipId));

    // The cells have to exist before they are connected below and before calenderShow(), which
    // indexes m_cells directly.
    initCalender();

    connect(m_form->toolButton_monB_2, &QToolButton::clicked, this, &VnCalendar::backTOLastMonth);
    connect(m_form->toolButton_monT_3, &QToolButton::clicked, this, &VnCalendar::forwordToMonth);
    connect(m_form->toolButton_yearB_2, &QToolButton::clicked, this, &VnCalendar::backTolastyear);
    connect(m_form->toolButton_yearT_2, &QToolButton::clicked, this, &VnCalendar::forwordToyear);
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        connect(cell, &VnCalendarButton::clicked, this, &VnCalendar::currentDateChanged);
    }
    calenderShow(m_shownMonth);
    m_form->bosiTime->hide();
}

void VnCalendar::initCalender()
{
    // The names are cleared first but the cells are only appended, so a second call would add
    // another set of cells to the grid.
    m_monthNames.clear();
    int widest = 0;
    const QFontMetrics metrics(m_form->label_mon_2->font());
    for (int i = 0; i < kMonthsPerYear; ++i) {
        m_monthNames.append(LoadStringFromID(kFirstMonthNameId + i));
        widest = std::max(widest, metrics.horizontalAdvance(m_monthNames.last()));
    }
    // Measured at the full font size, so at this width even the longest month name needs no
    // shrinking.
    m_form->label_mon_2->setMaximumWidth(widest + 4);
    m_form->label_mon_2->installEventFilter(this);
    m_cells.reserve(kCellCount);
    for (int row = 0; row < kCellCount / kDaysPerWeek; ++row) {
        for (int column = 0; column < kDaysPerWeek; ++column) {
            // The index equals the cell's position in m_cells, for example row 2, column 3 is 17;
            // the drag selection relies on that.
            auto* cell = new VnCalendarButton(kDaysPerWeek * row + column, this);
            m_cells.append(cell);
            m_form->gridLayout->addWidget(cell, row, column);
        }
    }
    // Replaces the 2 pixels from setupUi(). The gaps belong to no cell, so itemAt() finds nothing
    // there.
    m_form->gridLayout->setHorizontalSpacing(kGridSpacingPx);
    m_form->gridLayout->setVerticalSpacing(kGridSpacingPx);
}

void VnCalendar::InitText()
{
    for (int i = 0; i < kDaysPerWeek; ++i) {
        m_form->weekLabels[i]->setText(LoadStringFromID(kFirstWeekDayNameId + i));
        // Replaces the names label_8 to label_14 from setupUi(), so that one style-sheet selector
        // can match all seven labels.
        m_form->weekLabels[i]->setObjectName(QStringLiteral("VnCalendar_WeekLabel"));
    }
}

void VnCalendar::replaceSelection(const QList<QDate>& dates)
{
    // Pointers handed out earlier by getSelectDate() or getSelectDates() dangle from here on.
    qDeleteAll(m_selection);
    m_selection.clear();
    for (const QDate& date : dates) {
        m_selection.append(new QDate(date));
    }
}

// Puts every selected date of the month that starts at monthStart into its cell, whose
// index is the day number plus firstCell - 1; dates that fall outside the grid are skipped.
void VnCalendar::placeSelected(const QDate& monthStart, int firstCell)
{
    // Checking the first date is enough to rule out the list: a selection is a single date or a
    // drag within one month.
    if (m_selection.isEmpty() || !sameMonth(*m_selection.first(), monthStart)) {
        return;
    }
    for (const QDate* selected : qAsConst(m_selection)) {
        // With firstCell 3 the 1st goes to cell 3 and the 10th to cell 12.
        const int index = selected->day() + firstCell - 1;
        if (index < 0 || index >= kCellCount || !sameMonth(*selected, monthStart)) {
            continue;
        }
        VnCalendarButton* cell = m_cells[index];
        cell->setDate(selected->year(), selected->month(), selected->day());
        cell->select(ButtonStatus_Selected);
        // Tells the loops in calenderShow() to leave this cell's selected look alone.
        cell->m_placed = true;
    }
}

// The month name in the largest size, down to the floor, that its label's width shows whole.
void VnCalendar::fitMonthName()
{
    QLabel* label = m_form->label_mon_2;
    const int room = label->contentsRect().width();
    QFont font = label->font();
    // Starts from the full size every time, so a short name that follows a long one grows back.
    qreal size = kHeaderPointSize;
    font.setPointSizeF(size);
    // At the floor the loop ends even if the name is still too wide, and the label then cuts it.
    while (size > kHeaderMinPointSize && QFontMetrics(font).horizontalAdvance(label->text()) > room) {
        size -= kHeaderPointStep;
        font.setPointSizeF(size);
    }
    // Setting an equal font again would only cause needless layout work while a resize is being
    // handled.
    if (font != label->font()) {
        label->setFont(font);
    }
}

bool VnCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form->label_mon_2 && event->type() == QEvent::Resize) {
        fitMonthName();
    }
    return QFrame::eventFilter(watched, event);
}

void VnCalendar::calenderShow(const QDate& date)
{
    // Any day of the month may be passed. An invalid date leaves the grid as it is, and
    // dateChanged() is not emitted.
    const QDate month(date.year(), date.month(), 1);
    if (!month.isValid()) {
        return;
    }
    m_form->label_year_2->setText(QString::number(month.year()));
    m_form->label_mon_2->setText(m_monthNames.value(month.month() - 1));
    fitMonthName();

    // Clears the marks of the last pass, which would otherwise make the loops below skip cells.
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        cell->m_placed = false;
        cell->setEnabled(true);
    }

    // The lead is also the cell of the 1st. May 2023 starts on a Monday, so cell 0 shows 30 April,
    // cells 1 to 31 show May and cell 32 shows 1 June. A month starting on Sunday gets a full row
    // of the month before.
    const int lead = month.dayOfWeek(); // 1 (Monday) ... 7 (Sunday) days of the month before
    const int days = month.daysInMonth();
    // The longest case is 7 + 31 = 38 cells, so kCellCount must not be smaller or the indexing
    // below leaves the list.
    const int trail = kCellCount - days - lead;

    // Selected days are placed first; the loop then fills only the cells they left.
    placeSelected(month, lead);
    for (int k = 1; k <= days; ++k) {
        VnCalendarButton* cell = m_cells[k + lead - 1];
        if (cell->m_placed) {
            continue;
        }
        // A redraw drops the record marks of unselected days, so they have to be set again for the
        // month now shown.
        cell->setHasRecord(false);
        cell->setDate(month.year(), month.month(), k);
        const int weekDay = QDate(month.year(), month.month(), k).dayOfWeek();
        // dayOfWeek() gives 6 for Saturday and 7 for Sunday, so one comparison covers both.
        cell->select(weekDay >= Qt::Saturday ? ButtonStatus_Weekend : ButtonStatus_Workday);
        cell->m_placed = true;
    }

    const QDate previous = month.addMonths(-1);
    const int previousDays = previous.daysInMonth();
    // With lead 3 after a month of 31 days firstCell is -28: the 29th goes to cell 0 and the 31st
    // to cell 2, while earlier days get a negative index and are skipped.
    placeSelected(previous, lead - previousDays);
    for (int i = 0; i < lead; ++i) {
        VnCalendarButton* cell = m_cells[i];
        cell->setDate(previous.year(), previous.month(), previousDays - lead + 1 + i);
        if (cell->m_placed) {
            continue;
        }
        cell->setHasRecord(false);
        cell->select(ButtonStatus_OtherMonth);
        cell->m_placed = true;
    }

    const QDate next = month.addMonths(1);
    // The next month starts right behind the last day: 30 days and lead 3 put its 1st into cell
    // 33.
    placeSelected(next, days + lead);
    for (int k = 1; k <= trail; ++k) {
        VnCalendarButton* cell = m_cells[days + lead + k - 1];
        cell->setDate(next.year(), next.month(), k);
        if (cell->m_placed) {
            continue;
        }
        cell->setHasRecord(false);
        cell->select(ButtonStatus_OtherMonth);
        cell->m_placed = true;
    }

    // Kept as the first of the month, so stepping by months or years never has to shorten a day
    // such as the 31st.
    m_shownMonth = month;

    // The range counts only with both ends valid; passing an invalid date to setDateRange() lifts
    // it.
    if (m_minimum.isValid() && m_maximum.isValid()) {
        for (VnCalendarButton* cell : qAsConst(m_cells)) {
            cell->setEnabled(false);
        }
        const QDate first = m_cells.first()->getDate();
        const QDate last = m_cells.last()->getDate();
        // Cell dates rise without gaps, so the first and last cell bound the grid. A range wholly
        // outside it leaves every cell disabled.
        if (first <= m_maximum && m_minimum <= last) {
            const QDate from = qMax(first, m_minimum);
            const QDate to = qMin(last, m_maximum);
            for (VnCalendarButton* cell : qAsConst(m_cells)) {
                const QDate day = cell->getDate();
                if (from <= day && day <= to) {
                    cell->setEnabled(true);
                }
            }
        }
    }

    // Emitted last, so a directly connected slot finds the new month and cell dates in place and
    // can set record marks.
    emit dateChanged();
}

void VnCalendar::setSelectDate(const QDate& date)
{
    if (!date.isValid()) {
        return;
    }
    // Drops any dragged selection. The allowed range is not checked here.
    replaceSelection({date});
    calenderShow(date);
}

QDate* VnCalendar::getSelectDate() const
{
    // The calendar keeps ownership, and the pointer lasts only until the selection is next
    // replaced. After a drag this is the earliest date.
    return m_selection.isEmpty() ? nullptr : m_selection.first();
}

QList<QDate*> VnCalendar::getSelectDates() const
{
    // The list is a copy, but its pointers still lead to the calendar's own dates.
    return m_selection;
}

QDate VnCalendar::GetCurrentDate()
{
    // The first day of the shown month, neither today nor the selected date.
    return m_shownMonth;
}

void VnCalendar::setDateRange(const QDate& minimum, const QDate& maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    calenderShow(m_shownMonth);
}

void VnCalendar::setRecordFlag(QDate date)
{
    // Only dates in the grid can be marked, neighbouring months' days included; another date is
    // ignored without notice.
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        if (cell->getDate() == date) {
            cell->setHasRecord(true);
            return;
        }
    }
}

void VnCalendar::clearRecordFlag(QDate date)
{
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        if (cell->getDate() == date) {
            cell->setHasRecord(false);
            return;
        }
    }
}

void VnCalendar::clearAllRecordFlag()
{
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        cell->setHasRecord(false);
    }
}

bool VnCalendar::curMonthHasRecord()
{
    // Looks at the whole grid, so a marked day of a neighbouring month also gives true.
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        if (cell->hasRecord()) {
            return true;
        }
    }
    return false;
}

bool VnCalendar::curDateHasRecord()
{
    // After a drag only the first selected date is looked up.
    const QDate* selected = getSelectDate();
    if (selected == nullptr) {
        return false;
    }
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        if (cell->hasRecord() && cell->getDate() == *selected) {
            return true;
        }
    }
    return false;
}

void VnCalendar::getTime(QTime& begin, QTime& end)
{
    begin = m_form->m_pEditBeginTime->time();
    end = m_form->m_pEditEndTime->time();
}

VnCalendarButton* VnCalendar::itemAt(const QPoint& point)
{
    // The point is in the calendar's coordinates, which match pos() because the cells are its
    // direct children.
    for (VnCalendarButton* cell : qAsConst(m_cells)) {
        if (QRect(cell->pos(), cell->size()).contains(point)) {
            return cell;
        }
    }
    return nullptr;
}

void VnCalendar::setStartPos(int x, int y)
{
    m_dragStart = QPoint(x, y);
}

void VnCalendar::setStartPos(const QPoint& point)
{
    m_dragStart = point;
}

void VnCalendar::setMouseStartPointButton(VnCalendarButton* button)
{
    m_dragStartCell = button;
}

void VnCalendar::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    // The point (0, 0) stands for no drag: mouseMoveEvent() tests it with isNull().
    m_dragStart = QPoint(0, 0);
}

void VnCalendar::mouseMoveEvent(QMouseEvent* event)
{
    // A move event reports held buttons only in buttons(), so button() would not do here.
    if (m_noDragSelect || !(event->buttons() & Qt::LeftButton) || m_dragStart.isNull()) {
        return;
    }
    VnCalendarButton* hovered = itemAt(event->localPos().toPoint());
    // Staying on one cell changes nothing, which saves a full redraw for every pixel moved.
    if (hovered == nullptr || hovered == m_lastHovered) {
        return;
    }
    if (m_dragStartCell != nullptr && sameMonth(hovered->getDate(), m_dragStartCell->getDate())) {
        // Dragging backwards works too: from cell 10 to cell 6 selects cells 6 to 10, stored in
        // rising order.
        const int from = qMin(hovered->index(), m_dragStartCell->index());
        const int to = qMax(hovered->index(), m_dragStartCell->index());
        QList<QDate> dates;
        for (int i = from; i <= to; ++i) {
            dates.append(m_cells[i]->getDate());
        }
        replaceSelection(dates);
        // The shown month stays, even when the dragged days belong to a neighbouring month.
        calenderShow(m_shownMonth);
    }
    m_lastHovered = hovered;
}

void VnCalendar::backTOLastMonth()
{
    // Stops at January of the first year; forwordToMonth() does the same at December of the last.
    if (m_shownMonth.year() == kFirstYear && m_shownMonth.month() == 1) {
        return;
    }
    calenderShow(m_shownMonth.addMonths(-1));
}

void VnCalendar::forwordToMonth()
{
    if (m_shownMonth.year() == kLastYear && m_shownMonth.month() == kMonthsPerYear) {
        return;
    }
    calenderShow(m_shownMonth.addMonths(1));
}

void VnCalendar::backTolastyear()
{
    // The month plays no part in this limit, since a year step keeps it.
    if (m_shownMonth.year() == kFirstYear) {
        return;
    }
    calenderShow(m_shownMonth.addYears(-1));
}

void VnCalendar::forwordToyear()
{
    if (m_shownMonth.year() == kLastYear) {
        return;
    }
    calenderShow(m_shownMonth.addYears(1));
}

void VnCalendar::currentDateChanged()
{
    // Depends on sender(), so this works only as a slot called by a cell's signal.
    auto* cell = qobject_cast<VnCalendarButton*>(sender());
    if (cell == nullptr || !cell->getDate().isValid()) {
        return;
    }
    // Taken before the redraw, which gives the cells new dates. Clicking a day of a neighbouring
    // month also turns the calendar to that month.
    const QDate date = cell->getDate();
    replaceSelection({date});
    calenderShow(date);
}

bool MiladiIsLeap(int year)
{
    // 2024 and 2000 are leap years, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || (year % 100 == 0 && year % 400 == 0);
}

// Converts in place, in the order month, day, year; on false all three values are unchanged. It
// finds the day of the year and splits it at the Shamsi new year, counted as day 80, and after the
// six months of 31 days.
bool MiladiToShamsi(int& month, int& day, int& year)
{
    static const int kDaysBefore[kMonthsPerYear] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    static const int kDaysBeforeLeap[kMonthsPerYear] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    constexpr int kMaxDay = 31;
    constexpr int kEraOffsetBeforeNowruz = 622;
    constexpr int kEraOffsetFromNowruz = 621;
    // The lower limit on the year keeps year - 622 and year - 1 from overflowing.
    if (month < 1 || month > kMonthsPerYear || day < 1 || day > kMaxDay ||
        year < std::numeric_limits<int>::min() + kEraOffsetBeforeNowruz + 1) {
        return false;
    }

    const int dayOfYear = (MiladiIsLeap(year) ? kDaysBeforeLeap : kDaysBefore)[month - 1] + day;
    // 31 December is 10 Dey after a common year and 11 Dey after a leap year, so 1 January
    // continues with 11 or 12.
    const int shift = MiladiIsLeap(year - 1) ? 11 : 10;
    if (dayOfYear < 80) {
        // These days still belong to the Shamsi year before, in months 10 to 12. 20 March 2023 is
        // day 79: 79 + 10 = 89 gives month 2 + 10 = 12, day 29, year 1401.
        const int sum = dayOfYear + shift;
        const int rest = sum % 30;
        // A multiple of 30 is the last day of a month, not day 0 of the next: sum 30 gives month
        // 10, day 30.
        month = sum / 30 + 10 - (rest == 0 ? 1 : 0);
        day = rest == 0 ? 30 : rest;
        year -= kEraOffsetBeforeNowruz;
    } else if (dayOfYear - 79 <= 186) {
        // Months 1 to 6 have 31 days: h = 31 is day 31 of month 1, and h = 32 is day 1 of month 2.
        const int h = dayOfYear - 79;
        month = h / 31 + (h % 31 != 0 ? 1 : 0);
        day = h % 31 == 0 ? 31 : h % 31;
        year -= kEraOffsetFromNowruz;
    } else {
        // 265 is 79 + 186, so 23 September of a common year, day 266, gives l = 1 and becomes day
        // 1 of month 7.
        const int l = dayOfYear - 265;
        month = l / 30 + 7 - (l % 30 == 0 ? 1 : 0);
        day = l % 30 == 0 ? 30 : l % 30;
        year -= kEraOffsetFromNowruz;
    }
    return true;
}
