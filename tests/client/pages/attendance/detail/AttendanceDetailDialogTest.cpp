// The attendance detail dialog on person A's week, as the operator sees it: the profile page,
// the duty panels and the record table of each day, stepping between days, the date edit's
// refusal of a day outside the period, the header check box and the play button. The panels
// never keep another day's snapshot when the day's snapped-face record is missing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "AttendanceWeek.h"
#include "SSToolButton.h"
#include "ToastProbe.h"
#include "VNAttendanceDetail.h"
#include "VNAttendanceDetailDelegate.h"
#include "VNFaceDevBtn.h"
#include "VNFacePicWidget.h"

using namespace attweek;

namespace {

const QColor kFaceColour(10, 200, 30);

// What one day shows in the two duty panels and the record table.
struct Day {
    QString onState, onTime, offState, offTime;
    int rows;
    bool onPicture, offPicture;
};

std::ostream& operator<<(std::ostream& out, const Day& d)
{
    return out << d.onState.toStdString() << " " << d.onTime.toStdString() << " / " << d.offState.toStdString()
               << " " << d.offTime.toStdString() << " rows " << d.rows << " pictures " << d.onPicture << d.offPicture;
}

bool operator==(const Day& a, const Day& b)
{
    return a.onState == b.onState && a.onTime == b.onTime && a.offState == b.offState && a.offTime == b.offTime &&
           a.rows == b.rows && a.onPicture == b.onPicture && a.offPicture == b.offPicture;
}

// A's detail opened by the page: inputs assigned, updateData() once.
struct Opened {
    explicit Opened(const QJsonArray& snaps = WeekOfA(), QList<QDate> days = Days())
    {
        table = LoadSearch(snaps);
        // Check marks of the shared record table outlive every dialog.
        Model_ServiceLocator::getAttendanceDetailModel()->clearChk();
        for (const QJsonValue& snap : snaps) dialog.m_lsSnapInfo << snap.toObject();
        dialog.m_lsDate = days;
        dialog.m_nPersonId = kPersonA;
        dialog.m_lsPersonInfo = {QJsonObject{{"Id", kPersonB}, {"Sex", 1}, {"Age", 50}},
                                 QJsonObject{{"Id", kPersonA}, {"Country", "Ruritania"}, {"Job", "Welder"},
                                             {"Remark", "night shift"}, {"Phone", 12345}}};
        dialog.m_lsPersonPic = {QJsonObject{{"Id", kPersonA}, {"Image1", Picture(kFaceColour)}}};
        dialog.updateData();
        dialog.show();
    }

    template <typename T>
    T* child(const char* name) const
    {
        T* found = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
    bool picture(const char* name) const { return child<VNFacePicWidget>(name)->hasImage(); }
    QByteArray bytes(const char* name) const { return child<VNFacePicWidget>(name)->picture(); }
    QTableView* view() const { return child<QTableView>("tableView"); }
    QString cell(int row, int column) const { return view()->model()->index(row, column).data().toString(); }
    void click(const char* button) const { QTest::mouseClick(child<SSToolButton>(button), Qt::LeftButton); }
    QDate shownDate() const { return child<QDateEdit>("m_pDateTime")->date(); }

    Day day() const
    {
        return {text("m_pLineStateOn"), text("m_pLineTimeOn"), text("m_pLineStateOff"), text("m_pLineTimeOff"),
                view()->model()->rowCount(), picture("m_pFacePicOn"), picture("m_pFacePicOff")};
    }

    VNAttendanceTableModel* table = nullptr;
    VNAttendanceDetail dialog;
};

}  // namespace

TEST(AttendanceDetailDialog, MondayShowsBothDutiesNormalWithTheirTimesSnapshotsAndTwoRows)
{
    Opened o;
    EXPECT_EQ(o.dialog.size(), QSize(VNAttendanceDetail::kWidth, VNAttendanceDetail::kHeight));
    EXPECT_EQ(o.shownDate(), kMonday);
    EXPECT_EQ(o.day(), (Day{"Normal", "08:00:00", "Normal", "18:00:00", 2, true, true}));
    EXPECT_EQ(o.cell(0, 2), "2024-03-04 08:00:00");
    EXPECT_EQ(o.cell(1, 2), "2024-03-04 18:00:00");
    // The snapshots are the scenes of the first and the last record.
    EXPECT_EQ(o.bytes("m_pFacePicOn").toBase64(), WeekOfA().at(0).toObject().value("Background").toString());
    EXPECT_EQ(o.bytes("m_pFacePicOff").toBase64(), WeekOfA().at(1).toObject().value("Background").toString());
    EXPECT_FALSE(o.child<QLabel>("m_pStateOn")->pixmap(Qt::ReturnByValue).isNull());
}

TEST(AttendanceDetailDialog, TheNextDayButtonStepsThroughTheWeek)
{
    Opened o;
    const std::vector<std::pair<QDate, Day>> week = {
        {kMonday.addDays(1), {"Late", "09:00:00", "Normal", "18:00:00", 2, true, true}},
        {kMonday.addDays(2), {"Normal", "08:00:00", "LeaveEarly", "12:00:00", 2, true, true}},
        // One record: the off-duty panel is absent and empty.
        {kMonday.addDays(3), {"Late", "09:00:00", "Absence", "", 1, true, false}},
        // A work day without records: both absent and empty.
        {kMonday.addDays(4), {"Absence", "", "Absence", "", 0, false, false}},
        // A rest day with a record is shown by its times like any other.
        {kMonday.addDays(5), {"Late", "10:00:00", "Absence", "", 1, true, false}},
        // A rest day without records: both normal.
        {kMonday.addDays(6), {"Normal", "", "Normal", "", 0, false, false}},
    };
    for (const auto& [date, expected] : week) {
        o.click("m_pBtnNextDay");
        EXPECT_EQ(o.shownDate(), date);
        EXPECT_EQ(o.day(), expected) << date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(o.dialog.currentIndex(), kMonday.daysTo(date));
    }
    // Past the last day nothing changes; the previous-day button goes back.
    o.click("m_pBtnNextDay");
    EXPECT_EQ(o.shownDate(), kMonday.addDays(6));
    o.click("m_pBtnPrevDay");
    EXPECT_EQ(o.shownDate(), kMonday.addDays(5));
    EXPECT_EQ(o.text("m_pLineTimeOn"), "10:00:00");
}

TEST(AttendanceDetailDialog, ThePreviousDayButtonDoesNothingOnTheFirstDay)
{
    Opened o;
    o.click("m_pBtnPrevDay");
    EXPECT_EQ(o.shownDate(), kMonday);
    EXPECT_EQ(o.dialog.currentIndex(), 0);
    EXPECT_EQ(o.text("m_pLineTimeOn"), "08:00:00");
}

TEST(AttendanceDetailDialog, DutyTimesAreComparedToTheSecond)
{
    // One second after on-duty is late, one second before off-duty left early; exactly on
    // the duty times is normal.
    const QDate d = kMonday;
    const QJsonArray snaps = {Snap(kPersonA, d, QTime(8, 30, 1), QTime(8, 30, 3)),
                              Snap(kPersonA, d, QTime(17, 29, 50), QTime(17, 29, 59)),
                              Snap(kPersonA, d.addDays(1), QTime(8, 29, 0), QTime(8, 30, 0)),
                              Snap(kPersonA, d.addDays(1), QTime(17, 29, 0), QTime(17, 30, 0))};
    Opened o(snaps);
    EXPECT_EQ(o.day(), (Day{"Late", "08:30:01", "LeaveEarly", "17:29:59", 2, true, true}));
    o.click("m_pBtnNextDay");
    EXPECT_EQ(o.day(), (Day{"Normal", "08:29:00", "Normal", "17:30:00", 2, true, true}));
}

TEST(AttendanceDetailDialog, ADayWhoseSnappedFaceRecordsAreMissingShowsNoOtherDaysSnapshots)
{
    Opened o;
    ASSERT_TRUE(o.picture("m_pFacePicOn"));
    ASSERT_TRUE(o.picture("m_pFacePicOff"));
    // The engine no longer holds Tuesday's snaps (another search ran on the device).
    o.dialog.m_lsSnapInfo.erase(std::remove_if(o.dialog.m_lsSnapInfo.begin(), o.dialog.m_lsSnapInfo.end(),
                                               [](const QJsonObject& s) {
                                                   return QDateTime::fromSecsSinceEpoch(s.value("StartTime").toVariant().toLongLong(), Qt::UTC)
                                                              .date() == kMonday.addDays(1);
                                               }),
                                o.dialog.m_lsSnapInfo.end());
    o.click("m_pBtnNextDay");
    // Tuesday's states and times, without pictures, not Monday's "Normal" on-duty state.
    EXPECT_EQ(o.day(), (Day{"Late", "09:00:00", "Normal", "18:00:00", 2, false, false}));

    // Only the last record's scene missing: the on-duty snapshot is the day's own.
    o.dialog.m_lsSnapInfo = {Snap(kPersonA, kMonday.addDays(1), 9, 0, 1)};
    o.click("m_pBtnPrevDay");
    o.click("m_pBtnNextDay");
    EXPECT_EQ(o.day(), (Day{"Late", "09:00:00", "Normal", "18:00:00", 2, true, false}));
}

TEST(AttendanceDetailDialog, ADateOutsideThePeriodIsRefusedAndTheShownDayStays)
{
    Opened o;
    o.click("m_pBtnNextDay");
    auto* edit = o.child<QDateEdit>("m_pDateTime");
    edit->setDate(QDate(2024, 3, 20));
    EXPECT_EQ(vntest::LastToast(), "Date error");
    EXPECT_EQ(edit->date(), kMonday.addDays(1));
    EXPECT_EQ(o.dialog.currentIndex(), 1);
    EXPECT_EQ(o.text("m_pLineStateOn"), "Late");

    // A date of the period shows that day.
    edit->setDate(kMonday.addDays(2));
    EXPECT_EQ(o.dialog.currentIndex(), 2);
    EXPECT_EQ(o.text("m_pLineStateOff"), "LeaveEarly");
}

TEST(AttendanceDetailDialog, TheProfilePageShowsTheLibraryFieldsAndTheRegisteredFace)
{
    Opened o;
    EXPECT_EQ(o.child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_EQ(o.text("m_pLineName"), "Anna");
    EXPECT_EQ(o.text("m_pLineGroup"), "Staff");
    EXPECT_EQ(o.text("m_pLineCountry"), "Ruritania");
    EXPECT_EQ(o.text("m_pLineOccupa"), "Welder");
    EXPECT_EQ(o.text("m_pLineRemark"), "night shift");
    // Missing "Sex" and "Age" read as 0; a number where a string belongs shows nothing.
    EXPECT_EQ(o.text("m_pLineSex"), "Male");
    EXPECT_EQ(o.text("m_pLineAge"), "0");
    EXPECT_EQ(o.text("m_pLinePhoneNum"), "");
    EXPECT_TRUE(o.picture("m_pFacePic"));
    const QImage face = o.child<VNFacePicWidget>("m_pFacePic")->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.rect().center()), kFaceColour);

    QTest::mouseClick(o.child<VNFaceDevBtn>("m_pWidDuty"), Qt::LeftButton);
    EXPECT_EQ(o.child<QStackedWidget>("stackedWidget")->currentIndex(), 1);
    QTest::mouseClick(o.child<VNFaceDevBtn>("m_pWidInfo"), Qt::LeftButton);
    EXPECT_EQ(o.child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    // The stepped day keeps the profile.
    o.click("m_pBtnNextDay");
    EXPECT_EQ(o.text("m_pLineName"), "Anna");
}

TEST(AttendanceDetailDialog, APersonWithoutProfileOrDatesShowsOnlyTheDate)
{
    {
        Opened o(WeekOfA(), {});
        EXPECT_EQ(o.view()->model()->rowCount(), 0);
        EXPECT_EQ(o.text("m_pLineStateOn"), "");
        o.click("m_pBtnNextDay");
        o.click("m_pBtnPrevDay");
        EXPECT_EQ(o.dialog.currentIndex(), 0);
    }
    Opened o;
    o.dialog.m_lsPersonInfo.clear();
    o.click("m_pBtnNextDay");
    EXPECT_EQ(o.shownDate(), kMonday.addDays(1));
    // Monday's panels stay: the day is not filled beyond the date edit.
    EXPECT_EQ(o.text("m_pLineStateOn"), "Normal");
}

TEST(AttendanceDetailDialog, TheHeaderBoxFollowsTheRowsAndChecksThemAll)
{
    Opened o;
    o.child<QStackedWidget>("stackedWidget")->setCurrentIndex(1);
    auto* header = o.child<QCheckBox>("m_pHeaderChk");
    QAbstractItemModel* model = o.view()->model();
    const int role = VNAttendanceDetailDelegate::kCheckRole;
    EXPECT_EQ(header->checkState(), Qt::Unchecked);
    model->setData(model->index(0, 0), 2, role);
    EXPECT_EQ(header->checkState(), Qt::PartiallyChecked);
    model->setData(model->index(1, 0), 2, role);
    EXPECT_EQ(header->checkState(), Qt::Checked);
    model->setData(model->index(0, 0), 0, role);
    EXPECT_EQ(header->checkState(), Qt::PartiallyChecked);
    // A click on the partly checked box checks every row; the next unchecks them.
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
    EXPECT_EQ(header->checkState(), Qt::Checked);
    EXPECT_TRUE(model->index(0, 0).data(role).toBool());
    EXPECT_TRUE(model->index(1, 0).data(role).toBool());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, header->height() / 2));
    EXPECT_EQ(header->checkState(), Qt::Unchecked);
    EXPECT_FALSE(model->index(0, 0).data(role).toBool());
    // The next dialog opens on the marks the shared table kept.
    model->setData(model->index(0, 0), 2, role);
    model->setData(model->index(1, 0), 2, role);
    {
        VNAttendanceDetail next;
        next.m_lsDate = Days();
        next.m_nPersonId = kPersonA;
        next.m_lsPersonInfo = {QJsonObject{{"Id", kPersonA}}};
        next.updateData();
        EXPECT_EQ(next.findChild<QCheckBox*>("m_pHeaderChk")->checkState(), Qt::Checked);
    }
    // The box sits over the first header section.
    const QRect first(0, 0, o.view()->horizontalHeader()->sectionSize(0), o.view()->horizontalHeader()->height());
    EXPECT_TRUE(first.contains(header->geometry()));
}

TEST(AttendanceDetailDialog, ThePlayButtonHandsTheRecordToThePage)
{
    Opened o;
    o.click("m_pBtnNextDay");
    o.child<QStackedWidget>("stackedWidget")->setCurrentIndex(1);
    QList<VNAttendanceDetailObj> play;
    QObject::connect(&o.dialog, &VNAttendanceDetail::playRecord,
                     [&play](const VNAttendanceDetailObj& record) { play << record; });
    QTableView* view = o.view();
    const QRect cell = view->visualRect(view->model()->index(0, VNAttendanceDetailDelegate::kPlayColumn));
    ASSERT_TRUE(cell.isValid());
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(play.count(), 1);
    const VNAttendanceDetailObj& record = play.at(0);
    EXPECT_EQ(record.m_nId, kPersonA);
    EXPECT_EQ(record.m_nPicId, SnapId(kMonday.addDays(1), 9, 0));
    EXPECT_EQ(record.m_startTime, QDateTime(kMonday.addDays(1), QTime(9, 0), Qt::UTC));
    EXPECT_TRUE(o.dialog.isVisible());
}
