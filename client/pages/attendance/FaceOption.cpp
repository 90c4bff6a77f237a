/*
 * Offers a start date, an end date and seven weekday boxes, and turns them into the dates and rest
 * days of an attendance search. getAllDate empties the date list and runs judgeDate, which reads
 * the edits afresh, collects the unticked weekdays and appends the dates if sortDate accepts the
 * period. getRestDays rereads just the boxes, so it works whatever the state of the period.
 */
#include "FaceOption.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

#include "XmlLanguage.h"
#include "ui_FaceOption.h"

namespace {

// Interface strings of the panel.
constexpr int kStartTextId = 829;
constexpr int kEndTextId = 830;
constexpr int kWorkingDayTextId = 1324;
constexpr int kSundayTextId = 1325;
constexpr int kMondayTextId = 1326;
constexpr int kTuesdayTextId = 1327;
constexpr int kWednesdayTextId = 1328;
constexpr int kThursdayTextId = 1329;
constexpr int kFridayTextId = 1330;
constexpr int kSaturdayTextId = 1331;

}  // namespace

FaceOption::FaceOption(QWidget* parent) : QFrame(parent), ui(new Ui::FaceOption)
{
    ui->setupUi(this);
    // Qt::Popup makes the panel a window of its own despite its parent, one that closes on a click
    // outside it.
    setWindowFlags(Qt::Popup);
    resize(kWidth, kHeight);
    setMaximumSize(kWidth, kMaxHeight);

    ui->m_pLabStartTime->setText(LoadStringFromID(kStartTextId));
    ui->m_pLabEndTime->setText(LoadStringFromID(kEndTextId));
    ui->m_pLabWorkingDay->setText(LoadStringFromID(kWorkingDayTextId));
    ui->m_pCheckSun->setText(LoadStringFromID(kSundayTextId));
    ui->m_pCheckMon->setText(LoadStringFromID(kMondayTextId));
    ui->m_pCheckTue->setText(LoadStringFromID(kTuesdayTextId));
    ui->m_pCheckWed->setText(LoadStringFromID(kWednesdayTextId));
    ui->m_pCheckThu->setText(LoadStringFromID(kThursdayTextId));
    ui->m_pCheckFri->setText(LoadStringFromID(kFridayTextId));
    ui->m_pCheckSat->setText(LoadStringFromID(kSaturdayTextId));

    const QDate today = QDate::currentDate();
    for (QDateEdit* edit : {ui->m_pDateStart, ui->m_pDateEnd}) {
        edit->setCalendarPopup(true);
        edit->setDate(today);
    }
    for (QCheckBox* box : {ui->m_pCheckMon, ui->m_pCheckTue, ui->m_pCheckWed, ui->m_pCheckThu, ui->m_pCheckFri}) {
        box->setChecked(true);
    }
    ui->m_pCheckSat->setChecked(false);
    ui->m_pCheckSun->setChecked(false);
}

FaceOption::~FaceOption()
{
    // The form object is not a QObject and needs deleting by hand; the widgets it points to are
    // children of the panel.
    delete ui;
}

QList<QDate> FaceOption::getAllDate()
{
    m_lsAllDates.clear();
    judgeDate();
    return m_lsAllDates;
}

void FaceOption::judgeDate()
{
    m_lsRestDays.clear();
    m_bRefused = false;
    m_bMonthCrossed = false;
    m_startDate = getStartTime();
    m_endDate = getEndTime();
    m_nYear = m_startDate.year();
    m_nMonth = m_startDate.month();
    checkStatus();
    if (sortDate(m_startDate, m_endDate) != 0) {
        m_bRefused = true;
        return;
    }
    // From 30 January to 2 February four dates are appended, and the month changing from 1 to 2 on
    // 1 February sets m_bMonthCrossed.
    for (QDate day = m_startDate; day <= m_endDate; day = day.addDays(1)) {
        if (day.month() != m_nMonth) {
            m_nMonth = day.month();
            m_bMonthCrossed = true;
        }
        m_lsAllDates.append(day);
    }
}

QList<int> FaceOption::getRestDays()
{
    m_lsRestDays.clear();
    checkStatus();
    return m_lsRestDays;
}

void FaceOption::checkStatus()
{
    // Monday 1 to Sunday 7, the weekday numbers of the rating.
    const QCheckBox* days[] = {ui->m_pCheckMon, ui->m_pCheckTue, ui->m_pCheckWed, ui->m_pCheckThu,
                               ui->m_pCheckFri, ui->m_pCheckSat, ui->m_pCheckSun};
    // The array order gives the weekday number as i + 1: with the default ticks, Saturday and
    // Sunday yield 6 and 7.
    for (int i = 0; i < 7; ++i) {
        if (!days[i]->isChecked()) {
            m_lsRestDays.append(i + 1);
        }
    }
}

QDate FaceOption::getStartTime() const
{
    return ui->m_pDateStart->date();
}

QDate FaceOption::getEndTime() const
{
    return ui->m_pDateEnd->date();
}

int FaceOption::sortDate(QDate start, QDate end)
{
    // daysTo leaves out the first day, hence the minus 1: 1 to 31 March is 30 days apart and
    // accepted, 1 March to 1 April is 31 and refused. Even 31 December to 1 January is refused, as
    // the years differ.
    if (!start.isValid() || !end.isValid() || start.year() != end.year() || start > end ||
        start.daysTo(end) > kMaxDates - 1) {
        return -1;
    }
    return 0;
}
