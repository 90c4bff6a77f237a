// The repeat-visitor page over a real face request object whose device answers from the
// device simulator's face analytics in this process: the search from the tree's ticks, the
// grid with its threshold, sort and groups, the visits and their playback, the detail view,
// the export, the visitor detail dialog, the failures and the page's closing. Offscreen.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "AddOptionDialog.h"
#include "VNFacePicWidget.h"
#include "RepeatVisitorsPageFixture.h"
#include "QtPrinters.h"

namespace {

using namespace rvpagetest;
using pagetest::LastToast;
using pagetest::MarkToasts;
using pagetest::Text;

}  // namespace

// The test runs one search with interval 60 and then works on its result without asking the device
// again: request order first, then counts, sort order, threshold and paging. The later steps build
// on the earlier ones, since the ascending order picked half way still applies when the threshold
// is raised.
TEST_F(RepeatVisitorsPageTest, SearchShowsTheVisitorsWithTheirAppearancesSortedFilteredAndPaged)
{
    // This has to be read before the search, because the same button is expected to be enabled
    // once results are in.
    EXPECT_FALSE(child<QWidget>("m_pBtnFirst")->isEnabled()) << "no paging before a search";
    tick(0);
    // The interval thins out visits that lie close together. Ann has five snaps, but with 60 she
    // counts 4, made of snaps 1, 2, 4 and 5. Without an interval she would show 5.
    child<QLineEdit>("m_pLineInterval")->setText(QStringLiteral("60"));
    search();

    const QStringList types = chainTypes();
    ASSERT_GE(types.size(), 4);
    // Only the first four requests are checked in order: group ids, their faces, the snap search,
    // then the snap features. What follows is checked by count, so its order is left open.
    EXPECT_EQ(types.mid(0, 4), (QStringList{"AI_getAddedFacesId", "AI_getAddedFacesById", "AI_searchSnapedFaces",
                                            "AI_getSnapedFeaturesId"}));
    // Three filter requests go with the three visitors the grid shows below.
    EXPECT_EQ(types.count("AI_filterSnapedFaces"), 3);
    // value(0) yields an empty object when the request was not sent, so a missing message shows up
    // as a failed comparison and not as an out-of-range access. Group 5 is the one the add dialog
    // lists as "[G5]Staff".
    EXPECT_EQ(dataOf("AI_getAddedFacesId", "On_RepeatVisitors_VMS").value(0).value("GrpId").toArray(), QJsonArray{5});
    EXPECT_EQ(dataOf("AI_getAddedFacesById", "Add_RepeatVisitorGroupPic_VMS").value(0).value("FacesId").toArray().size(), 2);
    const QJsonObject searchData = dataOf("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS").value(0);
    // Channel 0 is the one ticked above. The similarity and the dates are not typed in this test,
    // so 50 and the whole of today are what an untouched page searches with.
    EXPECT_EQ(searchData.value("Chn").toArray(), QJsonArray{0});
    EXPECT_EQ(searchData.value("Similarity").toInt(), 50);
    EXPECT_EQ(searchData.value("StartTime").toString(), facepagetest::TodayText("00:00:00"));
    EXPECT_EQ(searchData.value("EndTime").toString(), facepagetest::TodayText("23:59:59"));

    EXPECT_EQ(shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
    EXPECT_EQ(child<QLabel>("m_pLabPage")->text(), "/1");
    EXPECT_TRUE(child<QWidget>("m_pBtnFirst")->isEnabled());

    // "Count-" gives the order the grid already had, so this step shows that choosing it disturbs
    // nothing. The reversal under "Count+" below is what proves that the sort acts.
    child<QComboBox>("m_pComboBox")->setCurrentIndex(3);  // "Count-"
    drain();
    EXPECT_EQ(shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
    child<QComboBox>("m_pComboBox")->setCurrentIndex(2);  // "Count+"
    drain();
    EXPECT_EQ(shown(), (QStringList{"Bo:2", "Stranger:3", "Ann:4"}));

    // The threshold is inclusive: with 3, "Stranger:3" stays and "Bo:2" goes. The ascending order
    // survives the refill.
    setOccurrences(QStringLiteral("3"));
    EXPECT_EQ(shown(), (QStringList{"Stranger:3", "Ann:4"}));
    // Above the highest count, 4, nothing is left. The page total drops to 0 while the page field
    // still says 1, which sets up the refused jump below.
    setOccurrences(QStringLiteral("9"));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(child<QLabel>("m_pLabPage")->text(), "/0");
    EXPECT_EQ(child<QLineEdit>("m_pLinePage")->text(), "1");
    MarkToasts();
    // Return asks for the page typed in the field. Page 1 lies beyond a total of 0, so a toast
    // answers instead of a page change.
    QTest::keyClick(page.get(), Qt::Key_Return);
    EXPECT_EQ(LastToast(), Text(195)) << "page 1 of none";
}

// The group choice is made before the search because it travels in the match request. The result
// is the same data as in the unfiltered search less the visitor who belongs to no chosen group.
TEST_F(RepeatVisitorsPageTest, ChosenFaceGroupsKeepOnlyTheirPersons)
{
    tick(0);
    QTest::mouseClick(child<QAbstractButton>("m_pBtnGroup"), Qt::LeftButton);
    drain();
    auto* chooser = child<AlarmGrpWidget>("AlarmAttendance");
    ASSERT_TRUE(chooser->isVisible());
    QListWidgetItem* staff = nullptr;
    QStringList rows;
    // One pass collects the row texts and finds the Staff item. The pointer stays null if the row
    // is missing, which the assertion below turns into a clean stop.
    for (QListWidgetItem* item : chooser->getItems()) {
        rows << item->text();
        if (item->text() == QLatin1String("Staff")) staff = item;
    }
    EXPECT_EQ(rows, (QStringList{Text(230), "Staff"})) << "the Stranger group is no choice";
    ASSERT_NE(staff, nullptr);
    auto* list = chooser->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    staff->setCheckState(Qt::Checked);
    // Changing the check state from code does not emit itemClicked, so the signal that a user's
    // click would cause is emitted by hand. Without it, a handler connected to that signal would
    // not learn of the choice.
    emit list->itemClicked(staff);
    chooser->hide();
    drain();
    child<QLineEdit>("m_pLineInterval")->setText(QStringLiteral("60"));
    search();
    // Stranger is gone in spite of three visits, more than Bo has: the selection goes by group
    // membership and not by count.
    EXPECT_EQ(shown(), (QStringList{"Ann:4", "Bo:2"}));
    // The device gets the chosen group in GrpIds of the match request.
    EXPECT_EQ(dataOf("AI_matchAddedFaces", "On_RepeatVisitorsSearch_VMS").value(0).value("GrpIds").toArray(), QJsonArray{5});
}

// Follows one visitor from tile to playback: the click fetches her visits, the table lists them,
// and the play cell of a row starts a remote play. While that play runs, another click on a tile
// is refused.
TEST_F(RepeatVisitorsPageTest, AClickListsTheVisitsAndAPlayButtonPlaysOneOnItsChannel)
{
    tick(0);
    child<QLineEdit>("m_pLineInterval")->setText(QStringLiteral("60"));
    search();
    // Drops the messages of the search, so the count of 1 below covers the click alone.
    sent.sent.clear();
    VNFaceImageWidget* ann = tileOf(QStringLiteral("Ann"));
    ASSERT_NE(ann, nullptr);
    QTest::mouseClick(ann, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    drain();
    const QList<QJsonObject> asked = dataOf("AI_getSnapedFacesById", "On_RepeatVisitorsGetInfo_VMS");
    ASSERT_EQ(asked.size(), 1);
    // These are the ids of the visits the interval left, not of her five snaps; id 3 is missing.
    EXPECT_EQ(asked.at(0).value("UUIds").toArray(), (QJsonArray{1, 2, 4, 5}));
    // The misspelled key is the one in the message. Correcting it here would read an absent value,
    // and toInt would then give 0 whatever was sent.
    EXPECT_EQ(asked.at(0).value("WithBackgroud").toInt(), 0);

    auto* table = child<QTableView>("m_pSnapInfoTable");
    QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 4);
    QStringList starts;
    // Column 0 holds the running number and column 2 the time, so each entry reads like "2 "
    // followed by today's date and 09:00:00.
    for (int r = 0; r < 4; ++r) starts << model->index(r, 0).data().toString() + " " + model->index(r, 2).data().toString();
    EXPECT_EQ(starts, (QStringList{"1 " + facepagetest::TodayText("08:00:00"), "2 " + facepagetest::TodayText("09:00:00"),
                                   "3 " + facepagetest::TodayText("10:00:00"), "4 " + facepagetest::TodayText("11:00:00")}));

    // Row 1, column 4 is the play cell of the second visit, the one at 09:00. visualRect answers
    // in viewport coordinates, which is why the mouse events go to the viewport and not to the
    // table.
    const QRect cell = table->visualRect(model->index(1, 4));
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    drain();
    ASSERT_EQ(log.remotePlays.size(), 1u);
    // The request is searched as text, so the check does not depend on which key carries the start
    // time.
    const QString request = QString::fromUtf8(QJsonDocument(log.remotePlays.front()).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(request.contains(facepagetest::TodayText("09:00:00"))) << request.toStdString();

    MarkToasts();
    // The first play has not been stopped, so this click meets a running one.
    QTest::mouseClick(ann, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    drain();
    EXPECT_EQ(LastToast(), Text(1377)) << "no other visitor while one plays";
}

// No interval is typed here, so the double click asks for all five of Ann's snaps, including the
// one that interval 60 leaves out. The test then goes back and checks that the grid is as it was.
TEST_F(RepeatVisitorsPageTest, ADoubleClickShowsAllTheVisitorsPicturesAndBackReturnsToTheGrid)
{
    tick(0);
    search();
    VNFaceImageWidget* ann = tileOf(QStringLiteral("Ann"));
    ASSERT_NE(ann, nullptr);
    sent.sent.clear();
    QTest::mouseDClick(ann, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    drain();
    EXPECT_EQ(child<QStackedWidget>("m_PicWidget")->currentIndex(), 1);
    // Double click and single click use different message ids. Filtering by this one keeps a
    // request of the single-click kind out of the count.
    const QList<QJsonObject> asked = dataOf("AI_getSnapedFacesById", "On_RepeatVisitorsDoubleClicked_VMS");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).value("UUIds").toArray().size(), 5) << "no interval: every snap is a visit";
    EXPECT_EQ(child<VNSearchPicWidget>("m_pDetail")->picCount(), 5);
    // The threshold works on the grid, so its field is locked while index 1, the picture view, is
    // showing. It is enabled again after the return to index 0.
    EXPECT_FALSE(child<QWidget>("m_pLineOccurrences")->isEnabled());

    QTest::mouseClick(child<QAbstractButton>("m_pBtnExit"), Qt::LeftButton);
    drain();
    EXPECT_EQ(child<QStackedWidget>("m_PicWidget")->currentIndex(), 0);
    EXPECT_EQ(child<QLabel>("m_pLabPage")->text(), "/1");
    EXPECT_TRUE(child<QWidget>("m_pLineOccurrences")->isEnabled());
    EXPECT_EQ(tiles().size(), 3);
}

// Runs the backup button twice: with nothing checked it gives just a toast, and with two visitors
// checked it collects the snaps of both before the export dialog opens.
TEST_F(RepeatVisitorsPageTest, BackupAsksForTheCheckedVisitorsSnapsInOneRequest)
{
    tick(0);
    child<QLineEdit>("m_pLineInterval")->setText(QStringLiteral("60"));
    search();
    MarkToasts();
    QTest::mouseClick(child<QAbstractButton>("compareOPBtn"), Qt::LeftButton);
    drain();
    EXPECT_EQ(LastToast(), Text(1277));

    // Stranger stays unchecked, so its snaps must not turn up in the request.
    for (const char* name : {"Ann", "Bo"}) tileOf(QLatin1String(name))->setChkState(true);
    sent.sent.clear();
    bool exported = false;
    // The handler has to be in place before the click that leads to the dialog. It rejects the
    // frame from inside, so the test ends without exporting.
    facepagetest::OnNextDialog<VNExportFacePicDlg>([&](Dialog_Base* frame) {
        exported = true;
        frame->reject();
    });
    QTest::mouseClick(child<QAbstractButton>("compareOPBtn"), Qt::LeftButton);
    // The dialog may come up after the click has returned, so the flag is polled for up to five
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(exported, 5000);
    const QList<QJsonObject> asked = dataOf("AI_getSnapedFacesById", "On_ReadyDownLoad_VMS");
    ASSERT_EQ(asked.size(), 1);
    // Ann's visits 1, 2, 4, 5 are followed by Bo's 6 and 7 in a single array. The interval applies
    // here too, as snap 3 is left out.
    EXPECT_EQ(asked.at(0).value("UUIds").toArray(), (QJsonArray{1, 2, 4, 5, 6, 7}));
}

// Two edits of the same visitor run one after the other. The accepted one must change the page's
// record, and the refused one must leave the record with the name the first edit gave it.
TEST_F(RepeatVisitorsPageTest, TheDetailDialogEditsAKnownPersonOnlyOnTheDevicesAcceptance)
{
    tick(0);
    search();
    // Ann comes first because she has the most visits. value(0) gives a null pointer for an empty
    // list, which the next line catches.
    VNRepeatVisitorsObj* ann = page->visitors().value(0);
    ASSERT_NE(ann, nullptr);
    const QJsonObject before = ann->m_libraryFace;
    QSize size;
    QString shownName;
    // The handler runs while the dialog is open and writes into this test's locals by reference.
    // They are checked after OnInfoClick and the drain, when the dialog is gone.
    facepagetest::OnNextDialog<VNRepeatVisitorsDetailInfomation>([&](Dialog_Base* frame) {
        auto* detail = qobject_cast<VNRepeatVisitorsDetailInfomation*>(frame->getMainWidget());
        size = detail->size();
        detail->findChild<QLineEdit*>("m_pLineNameEditPage")->setText(QStringLiteral("Annie"));
        detail->findChild<QLineEdit*>("m_pLineAgeEditPage")->clear();
        QTest::mouseClick(detail->findChild<QAbstractButton*>("m_pBtnSaveEditPage"), Qt::LeftButton);
        // Saving is asynchronous: the shown name may be read only once the dialog has stopped
        // waiting for the device.
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isWaiting(), 5000);
        shownName = detail->findChild<QLineEdit*>("m_pLineName")->text();
        frame->reject();
    });
    tileOf(QStringLiteral("Ann"))->OnInfoClick();
    drain();
    // A known person's dialog is 900 wide, a stranger's 440.
    EXPECT_EQ(size, QSize(900, 750));
    const QList<QJsonObject> modify = dataOf("AI_modifyFaces", "Repeat_modifyFaces_VMS");
    ASSERT_EQ(modify.size(), 1);
    const QJsonObject face = modify.at(0).value("FaceInfo").toArray().at(0).toObject();
    EXPECT_EQ(face.value("Name").toString(), "Annie");
    // Id 1 and group 5 tie the edit to the existing person, so the new name replaces the old one
    // in that record.
    EXPECT_EQ(face.value("Id").toInt(), 1);
    EXPECT_EQ(face.value("GrpId").toInt(), 5);
    EXPECT_TRUE(face.contains("Chn"));
    EXPECT_TRUE(face.value("Image1").isString());
    EXPECT_EQ(face.value("Age"), QJsonValue(0)) << "an empty age is sent as 0";
    EXPECT_EQ(shownName, "Annie");
    EXPECT_EQ(ann->m_libraryFace.value("Name").toString(), "Annie") << "accepted: the page's record follows";

    // A refused edit leaves the page's record as it was.
    device.facade->sim.FailNext("AI_modifyFaces", 3);
    // Marked again so that the toast read at the end belongs to the refused edit and not to the
    // accepted one.
    MarkToasts();
    facepagetest::OnNextDialog<VNRepeatVisitorsDetailInfomation>([&](Dialog_Base* frame) {
        auto* detail = qobject_cast<VNRepeatVisitorsDetailInfomation*>(frame->getMainWidget());
        // The shorter guard time bounds the wait for this refused edit.
        detail->setWaitGuardMs(200);
        detail->findChild<QLineEdit*>("m_pLineNameEditPage")->setText(QStringLiteral("Nobody"));
        QTest::mouseClick(detail->findChild<QAbstractButton*>("m_pBtnSaveEditPage"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!detail->isWaiting(), 5000);
        frame->reject();
    });
    // The dialog stayed open after the edit and was closed without an add: the grid keeps its
    // tiles.
    ASSERT_NE(tileOf(QStringLiteral("Ann")), nullptr);
    // The tile still carries the title "Ann" although the record already says "Annie", so it is
    // looked up by the old name.
    tileOf(QStringLiteral("Ann"))->OnInfoClick();
    drain();
    EXPECT_EQ(LastToast(), Text(1020));
    // "Annie" is the name from the accepted edit. "Nobody" would mean that the refused edit had
    // been written to the record.
    EXPECT_EQ(ann->m_libraryFace.value("Name").toString(), "Annie");
    Q_UNUSED(before);
}

// The same add is tried twice on the same visitor, refused first and accepted second, so the
// second run also shows that a refusal leaves the visitor ready for another try.
TEST_F(RepeatVisitorsPageTest, AStrangerIsAddedToTheChosenGroupAndTheDialogClosesAccepted)
{
    tick(0);
    search();
    QSize size;
    QStringList offered;
    int result = 0;
    // Arms the handlers for one add and returns at once; the caller then opens the dialog with
    // OnInfoClick. It must be called anew before each opening.
    const auto addStranger = [&](bool refused) {
        if (refused) device.facade->sim.FailNext("AI_addFaces", 2);
        // refused is captured by value because the handler runs after this lambda has returned and
        // its parameter is gone. The rest is captured by reference and lives until the test ends.
        facepagetest::OnNextDialog<VNRepeatVisitorsDetailInfomation>([&, refused](Dialog_Base* frame) {
            auto* detail = qobject_cast<VNRepeatVisitorsDetailInfomation*>(frame->getMainWidget());
            detail->setWaitGuardMs(200);
            size = detail->size();
            // The group chooser opens on top of the detail dialog during the clicks below, so its
            // handler is armed before the first of them.
            facepagetest::OnNextDialog<VNRepeatVisitorsAddGroupDialog>([&](Dialog_Base* chooser) {
                auto* combo = chooser->getMainWidget()->findChild<QComboBox*>("m_pComboGroup");
                offered.clear();
                for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
                QTest::mouseClick(chooser->getMainWidget()->findChild<QAbstractButton*>("m_pBtnOk"), Qt::LeftButton);
            });
            QTest::mouseClick(detail->findChild<QAbstractButton*>("m_pBtnModifyStrangerPage"), Qt::LeftButton);
            detail->findChild<QLineEdit*>("m_pLineNameEditPage")->setText(QStringLiteral("Visitor"));
            QTest::mouseClick(detail->findChild<QAbstractButton*>("m_pBtnSaveEditPage"), Qt::LeftButton);
            // A refused add leaves the dialog open, so the handler has to close it. After an
            // accepted add the dialog closes itself, and there is nothing to reject.
            if (refused) {
                QTRY_VERIFY_WITH_TIMEOUT(!detail->isWaiting(), 5000);
                frame->reject();
            }
        });
    };
    MarkToasts();
    addStranger(true);
    tileOf(QStringLiteral("Stranger"))->OnInfoClick();
    drain();
    EXPECT_EQ(LastToast(), Text(1283));
    EXPECT_EQ(size, QSize(440, 750));
    // Just one group is offered, so pressing OK without choosing takes group 5. The Stranger group
    // is not in the list.
    EXPECT_EQ(offered, QStringList{"[G5]Staff"});
    // -1 marks a visitor without a library person. It must still be there after the refusal.
    EXPECT_EQ(page->visitors().value(1)->m_faceId, -1);

    addStranger(false);
    tileOf(QStringLiteral("Stranger"))->OnInfoClick();
    drain();
    const QList<QJsonObject> adds = dataOf("AI_addFaces", "Repeat_AddFaces_VMS");
    // The recorded messages are not cleared between the two tries, so entry 0 is the refused
    // request and entry 1 the accepted one.
    ASSERT_EQ(adds.size(), 2);
    const QJsonObject face = adds.at(1).value("FaceInfo").toArray().at(0).toObject();
    EXPECT_EQ(face.value("GrpId").toInt(), 5);
    EXPECT_EQ(face.value("Name").toString(), "Visitor");
    EXPECT_NE(page->visitors().value(1)->m_faceId, -1) << "the added person's id";
    EXPECT_TRUE(tileOf(QStringLiteral("Visitor")) != nullptr) << "the grid is refilled";
    Q_UNUSED(result);
}

// Puts one page through four cases in a row: a device error, a range without snaps, a range that
// ends before it starts, and an answer lacking its subject. The last search must still succeed
// after the failures.
TEST_F(RepeatVisitorsPageTest, FailuresEndTheSearchWithTheirToastAndGiveTheCriteriaBack)
{
    tick(0);
    MarkToasts();
    device.facade->sim.FailNext("AI_filterSnapedFaces", 3);
    search();
    EXPECT_EQ(LastToast(), Text(229));
    // The criteria are usable again after the failure, while paging stays off since there is no
    // result to page through.
    EXPECT_TRUE(child<QWidget>("m_pLineSimilarity")->isEnabled());
    EXPECT_FALSE(child<QWidget>("m_pBtnNext")->isEnabled());

    MarkToasts();
    // The range covers one hour two days ago, where the simulated device has no snaps.
    child<QDateTimeEdit>("m_pDateStart")->setDateTime(QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0)));
    child<QDateTimeEdit>("m_pDateEnd")->setDateTime(QDateTime(QDate::currentDate().addDays(-2), QTime(1, 0)));
    search();
    EXPECT_EQ(LastToast(), Text(1278));

    MarkToasts();
    // The end now lies a day before the start. This is refused on the page itself, so the count of
    // sent messages must not move.
    child<QDateTimeEdit>("m_pDateEnd")->setDateTime(QDateTime(QDate::currentDate().addDays(-3), QTime(1, 0)));
    const int before = int(sent.sent.size());
    QTest::mouseClick(child<QAbstractButton>("m_pBtnSearch"), Qt::LeftButton);
    drain();
    EXPECT_EQ(LastToast(), "Date error!");
    EXPECT_EQ(int(sent.sent.size()), before);

    // A valid range covering today is needed again, or the next search would stop at the date
    // check.
    child<QDateTimeEdit>("m_pDateStart")->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    child<QDateTimeEdit>("m_pDateEnd")->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    device.facade->sim.FilterWithoutSubject();
    search();
    EXPECT_EQ(shown().size(), 3) << "a filter answer without its subject still ends";
}

TEST_F(RepeatVisitorsPageTest, ClosingThePageDuringASearchStopsItOnceAndLaterAnswersReachNoPage)
{
    tick(0);
    // Leaving this request without an answer holds the search in its middle, so the page can be
    // closed while the search is running.
    device.facade->sim.Silent("AI_matchAddedFaces");
    QTest::mouseClick(child<QAbstractButton>("m_pBtnSearch"), Qt::LeftButton);
    // Closing has to wait until the request is really out; otherwise the page might go before the
    // search had reached this step.
    QTRY_VERIFY_WITH_TIMEOUT(!sent.of(QStringLiteral("AI_matchAddedFaces")).isEmpty(), 5000);
    // The page is destroyed here, so from this line on nothing may be looked up in it.
    page.reset();
    drain();
    const QList<QJsonObject> stops = sent.of(QStringLiteral("AI_stopSearchSnapedFaces"));
    ASSERT_EQ(stops.size(), 1);
    // The whole message is compared, so an extra or missing key fails as well.
    EXPECT_EQ(stops.at(0), (QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"},
                                        {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0, 1}}}}}));
    const int count = int(sent.sent.size());
    // The withheld answer is fed in by hand under the message id the closed page had used. It must
    // cause no further request, which the unchanged count shows.
    device.engine()->ParseJsonData(R"({"msgType":"AI_matchAddedFaces","data":{"MsgId":"On_RepeatVisitorsSearch_VMS","Result":[0],"FaceIds":[1]}})",
                                   200, device.dev());
    drain();
    EXPECT_EQ(int(sent.sent.size()), count);
}

// A visit plays on the channel its own snapped-face record names, whichever channel the
// face search pages last looked at.
TEST_F(RepeatVisitorsPageTest, AVisitPlaysOnTheChannelItsRecordNames)
{
    devsim::SimFacePlan plan = VisitorsPlan();
    for (qint64 t : {At(15, 0), At(16, 0)}) {
        // The next free id is the number of faces plus one. It is worked out anew in each round,
        // after the previous face was appended, so the two snaps get different ids.
        devsim::SimSnapedFace face = Snap(int64_t(plan.faces.size()) + 1, 3, t);
        // Both new snaps belong to channel 1, while the visitors of the other tests are found on
        // channel 0.
        face.chn = 1;
        plan.faces.push_back(face);
    }
    // The plan must be replaced before the search, or the device would answer without the two new
    // snaps.
    device.facade->sim.SetPlan(plan);
    tick(0);
    // Both channels have to be ticked, since the search asks just for ticked ones.
    tick(1);
    search();
    ASSERT_EQ(dataOf("AI_searchSnapedFaces", "On_RepeatVisitorsSearch_VMS").value(0).value("Chn").toArray(),
              (QJsonArray{0, 1}));
    VNFaceImageWidget* third = nullptr;
    for (VNFaceImageWidget* tile : tiles()) {
        // There are two tiles titled "Stranger" now, so the title alone is not enough, and Bo also
        // has a count of 2. Title and count together single out person 3.
        if (tile->findChild<QLabel*>(QStringLiteral("m_pLabCh"))->text() == QLatin1String("Appeared times:2") &&
            tile->getTitleText() == QLatin1String("Stranger")) {
            third = tile;
        }
    }
    ASSERT_NE(third, nullptr) << "person 3 is no library person: a stranger seen twice";
    QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    drain();
    auto* table = child<QTableView>("m_pSnapInfoTable");
    ASSERT_EQ(table->model()->rowCount(), 2);
    // Row 1 is the later of the two visits, the one at 16:00.
    const QRect cell = table->visualRect(table->model()->index(1, 4));
    QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    drain();
    ASSERT_EQ(log.remotePlays.size(), 1u);
    // With two channels searched, channel 1 can come from the visit's record but not from the
    // first ticked channel.
    EXPECT_EQ(log.remotePlays.front().value("channel").toInt(), 1);
    const QString request = QString::fromUtf8(QJsonDocument(log.remotePlays.front()).toJson(QJsonDocument::Compact));
    EXPECT_TRUE(request.contains(facepagetest::TodayText("16:00:00"))) << request.toStdString();
}

// A head picture chosen but never saved stays in the dialog: the page's record keeps its
// picture; cancelling the file dialog chooses nothing and says so.
TEST_F(RepeatVisitorsPageTest, AnUnsavedHeadPictureNeverReachesThePagesRecord)
{
    tick(0);
    search();
    VNRepeatVisitorsObj* ann = page->visitors().value(0);
    ASSERT_NE(ann, nullptr);
    // Taken as a value before the dialog opens, so a later change of the record would show in the
    // comparison at the end.
    const QJsonValue before = ann->m_libraryFace.value("Image1");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("head.jpg"));
    {
        // The inner block closes the file, so its content is on disk before the dialog reads it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Plain text under a .jpg name shows that the bytes are passed on without being decoded.
        out.write("not even a picture, sent as it is");
    }
    const auto chooseLocal = [](Dialog_Base* options) {
        QTest::mouseClick(options->getMainWidget()->findChild<QAbstractButton*>("m_pBtnLocal"), Qt::LeftButton);
    };
    QByteArray shownHead;
    MarkToasts();
    facepagetest::OnNextDialog<VNRepeatVisitorsDetailInfomation>([&](Dialog_Base* frame) {
        auto* detail = qobject_cast<VNRepeatVisitorsDetailInfomation*>(frame->getMainWidget());
        {
            // An empty list of picks plays the cancelled file dialog. Each attempt has its own
            // scope, so this object is gone before the one that returns a file is made.
            facepagetest::FilePicks none({});
            facepagetest::OnNextDialog<AddOptionDialog>(chooseLocal);
            QTest::mouseClick(detail->findChild<QAbstractButton*>("m_pBtnChangeHead"), Qt::LeftButton);
        }
        {
            facepagetest::FilePicks picks({file});
            facepagetest::OnNextDialog<AddOptionDialog>(chooseLocal);
            QTest::mouseClick(detail->findChild<QAbstractButton*>("m_pBtnChangeHead"), Qt::LeftButton);
        }
        // The picture is copied out while the dialog still exists; the reject below closes it
        // without saving.
        shownHead = detail->findChild<VNFacePicWidget*>("m_PicWidEditPage")->picture();
        frame->reject();
    });
    tileOf(QStringLiteral("Ann"))->OnInfoClick();
    drain();
    // The toast is still the one from the empty pick, so the pick that followed raised no other.
    EXPECT_EQ(LastToast(), Text(1280)) << "no file chosen";
    EXPECT_EQ(shownHead, QByteArray("not even a picture, sent as it is")) << "the dialog shows the file byte for byte";
    EXPECT_EQ(ann->m_libraryFace.value("Image1"), before);
    EXPECT_TRUE(dataOf("AI_modifyFaces", "Repeat_modifyFaces_VMS").isEmpty());
}
