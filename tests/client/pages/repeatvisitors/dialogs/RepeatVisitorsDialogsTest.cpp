// The repeat-visitor dialogs without a device session: the face group chooser's offer and
// results, and what the visitor detail dialog shows of a visitor record (times in UTC in any
// zone, sizes of the known and the stranger's pages, the age field, a sex it does not know).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "DeviceIteminfo.h"
#include "FacePageFixture.h"
#include "VNRepeatVisitorsAddGroupDialog.h"
#include "VNRepeatVisitorsDetailInfomation.h"
#include "QtPrinters.h"

namespace {

QJsonObject Group(qint64 id, const char* name)
{
    // QLatin1String maps each byte to one character, so the names given here should stay within
    // Latin-1.
    return QJsonObject{{"Id", id}, {"Name", QLatin1String(name)}};
}

// The list keeps the combo's own order, so a position in the result is also the index to pass to
// setCurrentIndex.
QStringList Offered(VNRepeatVisitorsAddGroupDialog& dialog)
{
    auto* combo = dialog.findChild<QComboBox*>("m_pComboGroup");
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

}  // namespace

TEST(RepeatVisitorsAddGroupDialog, OffersEveryGroupButStrangerInIdOrderAndReportsTheChoice)
{
    DeviceIteminfo device(false, nullptr);
    // The ids are written as 3, 1, 2, 4, so the expected order 1, 3, 4 cannot simply be the order
    // of this list. Groups 2 and 4 differ only in the case of the first letter.
    device.m_faceGroups = {{3, Group(3, "B")}, {1, Group(1, "A")}, {2, Group(2, "Stranger")}, {4, Group(4, "stranger")}};
    VNRepeatVisitorsAddGroupDialog dialog(&device, nullptr);
    EXPECT_EQ(Offered(dialog), (QStringList{"[G1]A", "[G3]B", "[G4]stranger"})) << "only the exact name is left out";
    QList<int> done;
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject*) { done << r; });
    // Index 1 is "[G3]B", so the id expected below is 3. As index and id differ here, a dialog
    // that reported the row instead of the group would fail.
    dialog.findChild<QComboBox*>("m_pComboGroup")->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("m_pBtnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.m_nResult, 1);
    EXPECT_EQ(dialog.m_nGroupId, 3);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done.at(0), kResultFinished);

    // The same dialog is used again, so m_nResult has to go from 1 to -1 and done grows to two
    // entries. Both entries hold the same value, which leaves m_nResult as the way to tell OK from
    // Cancel.
    QTest::mouseClick(dialog.findChild<QAbstractButton*>("m_pBtnCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.m_nResult, -1);
    ASSERT_EQ(done.size(), 2);
    EXPECT_EQ(done.at(1), kResultFinished) << "both buttons end with 1";

    // With only the excluded group on the device the combo is empty, yet OK still gives result 1.
    // A caller therefore has to treat group id 0 as nothing chosen.
    DeviceIteminfo lonely(false, nullptr);
    lonely.m_faceGroups = {{2, Group(2, "Stranger")}};
    VNRepeatVisitorsAddGroupDialog empty(&lonely, nullptr);
    EXPECT_TRUE(Offered(empty).isEmpty());
    QTest::mouseClick(empty.findChild<QAbstractButton*>("m_pBtnOk"), Qt::LeftButton);
    EXPECT_EQ(empty.m_nResult, 1);
    EXPECT_EQ(empty.m_nGroupId, 0);
}

TEST(RepeatVisitorsDetailInfomation, ShowsTheVisitorInUtcWithTheSizesOfItsPages)
{
    // Declared first, so the zone is set up before the dialogs format times and is released after
    // they are gone.
    facepagetest::FarTimeZone zone;
    DeviceIteminfo device(false, nullptr);
    device.m_faceGroups = {{5, Group(5, "Staff")}};
    VNRepeatVisitorsObj visitor;
    visitor.m_faceId = 7;
    visitor.m_reserved = 0;
    // The times count seconds from the epoch: 0 must show as 00:00:00 and not as a blank, and 3 as
    // 00:00:03.
    visitor.m_snapedFace = QJsonObject{{"UUId", 1}, {"Chn", 0}, {"StartTime", 0}, {"EndTime", 3}, {"Score", 88}};
    // GrpId 5 is the key of the "Staff" entry above, which is where the text of the group line
    // comes from.
    visitor.m_libraryFace = QJsonObject{{"Id", 7}, {"GrpId", 5}, {"Name", "Ann"}, {"Age", 31}, {"Sex", 1}};

    VNRepeatVisitorsDetailInfomation known(nullptr);
    known.updateInfo(&visitor, &device, true);
    EXPECT_EQ(known.size(), QSize(900, 750));
    const auto text = [&](const char* name) { return known.findChild<QLineEdit*>(name)->text(); };
    EXPECT_EQ(text("m_pLineStartTime"), "1970-01-01 00:00:00") << "UTC whatever the zone";
    EXPECT_EQ(text("m_pLineEndTime"), "1970-01-01 00:00:03");
    EXPECT_EQ(text("m_pLineScore"), "88");
    EXPECT_EQ(text("m_pLineFaceId"), "7");
    EXPECT_EQ(text("m_pLineAlarm"), "Allow");
    EXPECT_EQ(text("m_pLineGroup"), "Staff");
    EXPECT_EQ(text("m_pLineSex"), "Female");
    EXPECT_EQ(text("m_pLineAgeEditPage"), "31");
    auto* age = known.findChild<QLineEdit*>("m_pLineAgeEditPage");
    // The field holds 31 from the record and has to be emptied first. The keys then arrive one at
    // a time: 2 and 25 are accepted, the 6 would make 256 and is refused, so 25 stays.
    age->clear();
    QTest::keyClicks(age, "256");
    EXPECT_EQ(age->text(), "25") << "ages run from 0 to 255";
    age->clear();
    QTest::keyClicks(age, "ab");
    EXPECT_TRUE(age->text().isEmpty());

    // A sex the dialog does not know leaves the line and the choice as they were.
    known.setMatchedFaceInfo(QJsonObject{{"Sex", 2}, {"Name", "Bo"}});
    EXPECT_EQ(text("m_pLineSex"), "Female");
    EXPECT_EQ(known.findChild<QComboBox*>("m_pComboSexEditPage")->currentIndex(), 1);
    // The new record has no GrpId, and unlike the sex line this one is emptied, so "Staff" from
    // the first record does not linger.
    EXPECT_EQ(text("m_pLineGroup"), "") << "no group named";

    VNRepeatVisitorsObj stranger;
    // Only the snapped half is filled in; the library half stays as constructed, which goes with
    // passing false to updateInfo below.
    stranger.m_snapedFace = visitor.m_snapedFace;
    VNRepeatVisitorsDetailInfomation strange(nullptr);
    strange.updateInfo(&stranger, &device, false);
    EXPECT_EQ(strange.size(), QSize(440, 750));
    EXPECT_EQ(strange.findChild<QStackedWidget*>("m_StackMatchedAndSnaped")->currentIndex(), 1);
    EXPECT_EQ(strange.findChild<QLineEdit*>("m_pLineStartTimeSnaped")->text(), "1970-01-01 00:00:00");
    // The test never shows the dialog itself, so isVisible would be false for every child.
    // isHidden tells that this page was hidden explicitly.
    EXPECT_TRUE(strange.findChild<QWidget*>("EditPage")->isHidden());
}
