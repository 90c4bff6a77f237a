// The repeat-visitor page in the whole client against the device simulator's face analytics.
// The simulated recorder offers face requests and holds group "Staff" (5) with persons 1 (Ann)
// and 2 (Bo) and group "Stranger"; today on channel 0 it snapped person 1 at 08:00, 09:00,
// 09:00:20, 10:00 and 11:00, person 2 at 08:30 and 12:00 and a stranger at 08:10, 13:00 and
// 14:00. The operator opens the page from its home tile, ticks channel 0, sets a minimum
// interval of 60 s and searches; the tests read what the device received and what the page
// shows. Each test starts its own client in a process of its own. Needs an X display with
// OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include "AlarmGrpWidget.h"
#include "FaceClientSupport.h"
#include "FileOpenWatch.h"
#include "RepeatVisitorsPlan.h"
#include "VNExportFacePicDlg.h"
#include "VNFaceDevBtn.h"
#include "VNRepeatVisitors.h"
#include "VNRepeatVisitorsAddGroupDialog.h"
#include "VNRepeatVisitorsDetailInfomation.h"
#include "UntrustedNames.h"
#include "XmlLanguage.h"
#include "vnItemData.h"

namespace {

using namespace liveview_client;
using namespace faceclient;


// Runs the real client against a simulated recorder and checks both ends: the messages the device
// received and the widgets the operator sees. onPreparedPage starts the simulator, lets a test
// alter it, starts the client, opens the page and hands simulator and page to the test body. A
// test notes how many messages have arrived, acts on the widgets, waits for a visible result, and
// reads the messages after that mark by type and tag. Dialogs that block the click that opens them
// are served by handlers set up beforehand. Expected numbers follow from the visitors' plan and
// the 60 s interval.
VNRepeatVisitors* openRepeatVisitors()
{
    return liveclient::openPageFromHome<VNRepeatVisitors>("m_pBtnRepeatVisitors", kWaitMs);
}

// The page's widgets by their form names, and the operator's steps on them.
struct Page {
    explicit Page(VNRepeatVisitors* page) : page(page) {}

    // Yields null when no child has both this name and the type T. The name must therefore be the
    // one the form uses, and T a class the widget really has.
    template <class T = QWidget>
    T* get(const char* name) const
    {
        return page->findChild<T*>(QLatin1String(name));
    }
    QAbstractButton* button(const char* name) const { return get<QAbstractButton>(name); }
    VNSearchPicWidget* grid() const { return get<VNSearchPicWidget>("m_pWidPic"); }
    // Joins each tile's title and count, so a label "Appeared times:4" under Ann gives "Ann:4".
    // The list keeps the grid's order, so comparing it checks sorting as well as content.
    QStringList shown() const
    {
        QStringList out;
        for (VNFaceImageWidget* tile : grid()->tiles()) {
            QString times = tile->findChild<QLabel*>(QStringLiteral("m_pLabCh"))->text();
            out << tile->getTitleText() + QLatin1Char(':') + times.remove(QStringLiteral("Appeared times:"));
        }
        return out;
    }
    // The first tile with the title wins, and null means that no tile has it; tests also use the
    // null to wait for a tile to appear.
    VNFaceImageWidget* tile(const QString& title) const
    {
        for (VNFaceImageWidget* t : grid()->tiles())
            if (t->getTitleText() == title) return t;
        return nullptr;
    }
    // Clicks Search and waits until the page takes criteria again.
    bool search() const
    {
        click(button("m_pBtnSearch"));
        // An enabled button marks the end of the search, not its success: a failed search gives
        // the criteria back as well. Tests of failures therefore expect true here and look at the
        // toast.
        return liveclient::WaitUntil([&] { return button("m_pBtnSearch")->isEnabled(); }, kWaitMs);
    }
    void typeInto(const char* name, const QString& text) const
    {
        auto* edit = get<QLineEdit>(name);
        // Selects the old text so that the keys replace it. Typing, unlike setText, makes the
        // field report the change as a user's edit.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QApplication::processEvents();
    }

    // Not owned and not watched. The test that closes the page keeps a QPointer beside it to see
    // the page go.
    VNRepeatVisitors* page;
};

// Ticks channel 0 and sets the interval; the device's face session is open.
void prepare(Live& live, const Page& form)
{
    ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";
    tick(form.get<QTreeView>("m_pDeviceTree"), live.channels.at(0));
    // Reads the tick back under this page's own role, so a tick that landed on another page's
    // check state would be noticed here.
    EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleRepeatVisitorsCheck), Qt::Checked);
    // With 60 s, the snap at 09:00:20 counts with the one at 09:00, so Ann's five snaps make four
    // visits.
    form.typeInto("m_pLineInterval", QStringLiteral("60"));
}

// The chain's messages: the engine's own face-search listing (tagged "VMS") left out.
QList<QJsonObject> chainSince(devsim::CDevSim& sim, std::size_t from)
{
    QList<QJsonObject> out;
    for (const QJsonObject& m : receivedSince(sim, from)) {
        if (dataOf(m).value("MsgId").toString() != QLatin1String("VMS")) out << m;
    }
    return out;
}

// Several steps send the same message type, for example AI_getSnapedFacesById for the search, the
// visits and the export. The tag in MsgId tells which step asked.
QList<QJsonObject> tagged(const QList<QJsonObject>& messages, const char* type, const char* tag)
{
    QList<QJsonObject> out;
    for (const QJsonObject& m : messages) {
        if (typeOf(m) == QLatin1String(type) && dataOf(m).value("MsgId").toString() == QLatin1String(tag)) out << m;
    }
    return out;
}

liveclient::Options visitorOptions()
{
    liveclient::Options options;
    options.faceDevice = true;
    // Sets the default plan. A test's own set-up runs later and may replace it as a whole.
    options.facePlan = [](devsim::CSimFaceAnalytics& analytics) { analytics.SetPlan(rvplan::VisitorsPlan()); };
    return options;
}

// Starts the client on the visitors' plan (`setUp` may add to the simulator first), opens the
// page from its home tile, ticks channel 0, sets the interval and hands the page to `body`.
void onPreparedPage(const std::function<void(devsim::CDevSim&)>& setUp,
                    const std::function<void(devsim::CDevSim&, const Page&)>& body)
{
    liveclient::Run run(visitorOptions());
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    // Runs between preparing the simulator and starting the client, so the client never meets the
    // state from before the change. An empty function is allowed, and the overload below passes
    // one.
    if (setUp) setUp(run.sim());
    runClient(run, [&](Live& live) {
        VNRepeatVisitors* page = openRepeatVisitors();
        // Without a page nothing below can run, so this ends the client's body at once.
        ASSERT_NE(page, nullptr);
        const Page form(page);
        prepare(live, form);
        body(live.run.sim(), form);
    });
}

// For tests that need nothing beyond the visitors' plan.
void onPreparedPage(const std::function<void(devsim::CDevSim&, const Page&)>& body)
{
    onPreparedPage({}, body);
}

// Watches for the modal windows of an export: clicks the export dialog's start button once
// and answers the file chooser with `path`.
class ExportDriver : public QObject
{
public:
    // Polls every 50 ms instead of waiting in line: the click that opens the export does not
    // return while a modal window runs its own event loop, but timers still fire inside that loop.
    explicit ExportDriver(QString path) : m_path(std::move(path))
    {
        connect(&m_timer, &QTimer::timeout, this, &ExportDriver::look);
        m_timer.start(50);
    }
    // Guards against a second click and tells the test that the export dialog was really seen.
    bool started = false;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        // Checked before the export dialog, since the chooser opens on top of it and is then the
        // active modal window.
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            // This is the name of the edit in Qt's own file dialog. If it is not there yet, the
            // next tick tries again.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) return;
            name->setText(m_path);
            // Invoked by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(chooser, "accept");
            return;
        }
        auto* dialog = modal->findChild<VNExportFacePicDlg*>();
        if (dialog != nullptr && !started) {
            // Set before the click is queued, so the ticks that follow do not queue another one.
            started = true;
            QAbstractButton* start = nullptr;
            // Several buttons may share this object name; of the enabled ones, the last found is
            // taken.
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>(QStringLiteral("compareOPBtn"))) {
                if (b->isEnabled()) start = b;
            }
            // Queued, so that look() returns before the click runs. The click can open the file
            // chooser in a nested loop, and the polling timer must be free by then to answer it.
            if (start != nullptr) QTimer::singleShot(0, start, [start] { QTest::mouseClick(start, Qt::LeftButton); });
        }
    }

    QString m_path;
    QTimer m_timer;
};

}  // namespace

// Page 17 from its home tile: the search's road, the visitors it shows, sorting, threshold
// and a face group chosen in the chooser.
TEST(RepeatVisitorsClient, SearchShowsTheDaysVisitorsSortedFilteredAndByGroup)
{
    onPreparedPage([](devsim::CDevSim& sim, const Page& form) {
        VNRepeatVisitors* page = form.page;
        // Everything up to here belongs to connecting and opening the page; the search's messages
        // start at this index.
        const std::size_t before = sim.Faces().Received().size();
        ASSERT_TRUE(form.search());
        shot(page, "rv-01-searched");
        const QList<QJsonObject> chain = chainSince(sim, before);
        const QStringList types = typesOf(chain);
        // Four messages prepare the search and three follow for each of the three visitors: 4 + 3
        // * 3 = 13. It is a lower bound because the page also asks for group pictures.
        ASSERT_GE(types.size(), 13) << described(chain);
        EXPECT_EQ(types.mid(0, 4), (QStringList{"AI_getAddedFacesId", "AI_getAddedFacesById", "AI_searchSnapedFaces",
                                                "AI_getSnapedFeaturesId"}));
        // The round for the first visitor: filter the snaps that resemble one, match it against
        // the known faces, fetch its picture.
        EXPECT_EQ(types.mid(4, 3), (QStringList{"AI_filterSnapedFaces", "AI_matchAddedFaces", "AI_getSnapedFacesById"}));
        // Group 5 alone is asked for; the strangers' group is not searched for known persons.
        EXPECT_EQ(dataOf(chain.at(0)), (QJsonObject{{"MsgId", "On_RepeatVisitors_VMS"}, {"GrpId", QJsonArray{5}}}));
        EXPECT_EQ(dataOf(chain.at(1)).value("FacesId").toArray().size(), 2);
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "));
        // The whole object is compared, so an added or missing field fails too. The times span the
        // full current day.
        EXPECT_EQ(dataOf(chain.at(2)),
                  (QJsonObject{{"MsgId", "On_RepeatVisitorsSearch_VMS"}, {"StartTime", day + "00:00:00"},
                               {"EndTime", day + "23:59:59"}, {"Chn", QJsonArray{0}}, {"Similarity", 50},
                               {"WithRecord", 1}, {"Engine", 0}, {"count", 0}}));
        EXPECT_EQ(dataOf(chain.at(3)).value("StartIndex").toInt(), 0);
        // The plan holds 5 + 2 + 3 = 10 snaps, so the first batch of ten already covers them.
        EXPECT_EQ(dataOf(chain.at(3)).value("Count").toInt(), 10);
        EXPECT_EQ(tagged(chain, "AI_getAddedFacesById", "Add_RepeatVisitorGroupPic_VMS").size(), 1);

        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
        auto* devName = form.get<VNFaceDevBtn>("m_pDevname");
        EXPECT_TRUE(devName->isVisible());
        form.get<QComboBox>("m_pComboBox")->setCurrentIndex(3);  // "Count-"
        QApplication::processEvents();
        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
        form.typeInto("m_pLineOccurrences", QStringLiteral("3"));
        // Bo's two visits fall below the threshold of 3. The tiles change without a new search.
        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Stranger:3"}));
        // Back to 1, or the threshold would go on filtering the search by group below.
        form.typeInto("m_pLineOccurrences", QStringLiteral("1"));

        click(form.button("m_pBtnGroup"));
        auto* chooser = page->findChild<AlarmGrpWidget*>(QStringLiteral("AlarmAttendance"));
        ASSERT_NE(chooser, nullptr);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return chooser->isVisible(); }, kWaitMs));
        auto* list = chooser->findChild<QListWidget*>(QStringLiteral("m_pListAlarmGrp"));
        ASSERT_NE(list, nullptr);
        QListWidgetItem* staff = nullptr;
        for (QListWidgetItem* item : chooser->getItems())
            if (item->text() == QLatin1String("Staff")) staff = item;
        ASSERT_NE(staff, nullptr);
        const QRect row = list->visualItemRect(staff);
        // Aims at the row's left end, where the check box is drawn.
        click(list->viewport(), QPoint(row.left() + 10, row.center().y()));
        // If the click missed the box, the state is set directly. That does not emit itemClicked,
        // so the signal is sent by hand as a click would send it.
        if (staff->checkState() != Qt::Checked) {
            staff->setCheckState(Qt::Checked);
            emit list->itemClicked(staff);
        }
        chooser->hide();
        ASSERT_TRUE(form.search());
        // The stranger belongs to no chosen group and disappears, while Ann and Bo keep their
        // counts.
        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Bo:2"}));
    });
}

// A visitor whose name holds markup and a picture element pointing at a file: the tile shows
// the name as written and nothing opens the file, also when the tile is drawn.
TEST(RepeatVisitorsClient, ATileShowsMarkupInANameAsWrittenAndOpensNoFile)
{
    QTemporaryDir probeDir;
    ASSERT_TRUE(probeDir.isValid());
    const QString probe = probeDir.filePath(QStringLiteral("probe.png"));
    // A real, readable picture, so anything that rendered the name as markup would have reason to
    // open it.
    QImage(8, 8, QImage::Format_RGB32).save(probe, "PNG");
    const QString name = QStringLiteral("Bob <b>Stone</b><img src=\"%1\">").arg(probe);
    const auto hostileAnn = [&](devsim::CDevSim& sim) {
        devsim::SimFacePlan plan = rvplan::VisitorsPlan();
        // The first person of the plan is Ann; her snaps and counts stay as they were, hence the 4
        // expected under the new name.
        plan.persons.at(0).name = name.toStdString();
        sim.Faces().SetPlan(plan);
    };
    onPreparedPage(hostileAnn, [&](devsim::CDevSim&, const Page& form) {
        // Starts after the test itself has written the file and before the search brings the name,
        // so an opening it reports falls in the time the client handles it.
        FileOpenWatch watch(probe);
        ASSERT_TRUE(watch.valid());
        ASSERT_TRUE(form.search());
        EXPECT_EQ(form.shown(), (QStringList{name + ":4", "Stranger:3", "Bo:2"}));
        VNFaceImageWidget* tile = form.tile(name);
        ASSERT_NE(tile, nullptr);
        auto* title = tile->findChild<QLabel*>(QStringLiteral("m_pLabTime"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(untrustednames::ShownLabel(title), untrustednames::Shown(title->text()));
        // The title may be cut to fit and end in an ellipsis. Without that character the rest must
        // be a plain beginning of the name: "Bob <b>…" is compared as "Bob <b>".
        EXPECT_TRUE(name.startsWith(title->text().chopped(title->text().endsWith(QChar(0x2026)) ? 1 : 0)))
            << "the title shows the name's beginning: " << title->text().toStdString();
        // When the title is shortened, the tool tip has to supply the full name, again as written.
        if (title->text() != name) EXPECT_EQ(untrustednames::ShownToolTip(title->toolTip()), name);
        // Forces the tile to paint, which catches a picture that would be loaded only on drawing.
        tile->grab();
        shot(form.page, "rv-markup-name");
        EXPECT_FALSE(watch.opened()) << "the client opened the file a name pointed at";
    });
}

// A click lists the visits and plays one; a double click shows the pictures; backup exports
// the checked visitors' snaps.
TEST(RepeatVisitorsClient, VisitsPlayDetailViewAndBackup)
{
    // Gives channel 0 footage at the time of Ann's first visit, which the playback step needs.
    const auto recordAtEight = [](devsim::CDevSim& sim) { addRecording(sim, 0, {todayAt(8, 0)}); };
    onPreparedPage(recordAtEight, [](devsim::CDevSim& sim, const Page& form) {
        VNRepeatVisitors* page = form.page;
        ASSERT_TRUE(form.search());

        std::size_t mark = sim.Faces().Received().size();
        click(form.tile(QStringLiteral("Ann")), QPoint(5, 5));
        auto* table = form.get<QTableView>("m_pSnapInfoTable");
        // Four rows for five snaps: the list shows visits, with 09:00:20 counted into 09:00.
        ASSERT_TRUE(liveclient::WaitUntil([&] { return table->model()->rowCount() == 4; }, kWaitMs));
        const QList<QJsonObject> visits = tagged(receivedSince(sim, mark), "AI_getSnapedFacesById", "On_RepeatVisitorsGetInfo_VMS");
        ASSERT_EQ(visits.size(), 1);
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd "));
        EXPECT_EQ(table->model()->index(0, 0).data().toString(), "1");
        EXPECT_EQ(table->model()->index(0, 2).data().toString(), day + "08:00:00");
        EXPECT_EQ(table->model()->index(3, 2).data().toString(), day + "11:00:00");
        shot(page, "rv-02-visits");

        // Counted before the click, so the wait below ends with the opening that this click
        // causes.
        const std::size_t openings = sim.Playback().Openings().size();
        const QRect cell = table->visualRect(table->model()->index(0, 4));
        // Sent to the viewport, since that is the widget of an item view that takes mouse events
        // and the one visualRect refers to.
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        auto* video = form.get<VNFacePlaybackWidget>("m_pVideo");
        ASSERT_TRUE(liveclient::WaitUntil([&] { return sim.Playback().Openings().size() == openings + 1; }, kWaitMs));
        const devsim::SimPlaybackOpening opening = sim.Playback().Openings().back();
        EXPECT_EQ(opening.channel, 0u);
        // Playback begins at the visit's own time, not at the start of the day.
        EXPECT_EQ(dateTimeOf(opening.begin), todayAt(8, 0));
        // Ends the playback before the double click, so the next step does not run beside an open
        // stream.
        video->OnStopBtnClick();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return !video->m_bPlaying; }, kWaitMs));

        QTest::mouseDClick(form.tile(QStringLiteral("Ann")), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        auto* detail = form.get<VNSearchPicWidget>("m_pDetail");
        ASSERT_TRUE(liveclient::WaitUntil([&] { return detail->picCount() == 4; }, kWaitMs));
        EXPECT_EQ(form.get<QStackedWidget>("m_PicWidget")->currentIndex(), 1);
        shot(page, "rv-03-detail-view");
        // Leads from the picture view back to the grid at index 0; the buttons and tiles used
        // below belong to that view.
        click(form.button("m_pBtnExit"));
        EXPECT_EQ(form.get<QStackedWidget>("m_PicWidget")->currentIndex(), 0);
        EXPECT_EQ(form.get<QLabel>("m_pLabPage")->text(), "/1");

        markToast();
        // Nothing is checked yet, so the backup is refused with a toast and opens no dialog.
        click(form.button("compareOPBtn"));
        EXPECT_TRUE(toastShows(LoadStringFromID(1277)));

        for (const char* who : {"Ann", "Bo"}) form.tile(QLatin1String(who))->setChkState(true);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        mark = sim.Faces().Received().size();
        {
            // Must exist before the click, because the click stays inside the modal windows that
            // the driver has to serve.
            ExportDriver driver(folder.filePath(QStringLiteral("visitors.jpg")));
            click(form.button("compareOPBtn"));
            // One file per visit: Ann's 4 and Bo's 2 make 6.
            EXPECT_TRUE(liveclient::WaitUntil([&] { return QDir(folder.path()).entryList(QDir::Files).size() == 6; },
                                              kWaitMs))
                << QDir(folder.path()).entryList(QDir::Files).join(',').toStdString();
            EXPECT_TRUE(driver.started);
            // The driver lives to the end of this block, so the last modal window gets time to
            // close while it can still be answered.
            liveclient::WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }, kWaitMs);
        }
        const QList<QJsonObject> asked = tagged(receivedSince(sim, mark), "AI_getSnapedFacesById", "On_ReadyDownLoad_VMS");
        ASSERT_EQ(asked.size(), 1);
        // Ann's snaps are 1 to 5 and Bo's 6 and 7. Id 3, the one at 09:00:20, is absent because it
        // counts with the snap before it.
        EXPECT_EQ(dataOf(asked.at(0)).value("UUIds").toArray(), (QJsonArray{1, 2, 4, 5, 6, 7}));
    });
}

// The detail dialog edits a known person and adds a stranger to a face group on the device.
TEST(RepeatVisitorsClient, DetailDialogEditsAPersonAndAddsAStranger)
{
    onPreparedPage([](devsim::CDevSim& sim, const Page& form) {
        ASSERT_TRUE(form.search());

        QSize size;
        QString shownName;
        std::size_t mark = sim.Faces().Received().size();
        // The handler is registered first, since OnInfoClick below does not return until the
        // dialog is closed.
        onDialog<VNRepeatVisitorsDetailInfomation>([&](Dialog_Base* frame) {
            auto* detail = qobject_cast<VNRepeatVisitorsDetailInfomation*>(frame->getMainWidget());
            size = detail->size();
            shot(frame, "rv-04-detail-dialog");
            detail->findChild<VNFaceDevBtn*>(QStringLiteral("EditPage"))->btnClicked();
            detail->findChild<QLineEdit*>(QStringLiteral("m_pLineNameEditPage"))->setText(QStringLiteral("Annie"));
            QTest::mouseClick(detail->findChild<QAbstractButton*>(QStringLiteral("m_pBtnSaveEditPage")), Qt::LeftButton);
            // The reply has to arrive before the name is read, or the old one would still be
            // shown.
            liveclient::WaitUntil([&] { return !detail->isWaiting(); }, kWaitMs);
            shownName = detail->findChild<QLineEdit*>(QStringLiteral("m_pLineName"))->text();
            // Closing here is what lets the click that opened the dialog return.
            frame->closeDialog();
        });
        form.tile(QStringLiteral("Ann"))->OnInfoClick();
        EXPECT_EQ(size, QSize(900, 750));
        const QList<QJsonObject> modify = tagged(receivedSince(sim, mark), "AI_modifyFaces", "Repeat_modifyFaces_VMS");
        ASSERT_EQ(modify.size(), 1);
        const QJsonObject face = dataOf(modify.at(0)).value("FaceInfo").toArray().at(0).toObject();
        // Checks that the edit sends back the person's identity and picture along with the new
        // name.
        for (const char* key : {"Id", "GrpId", "Chn", "Image1"}) EXPECT_TRUE(face.contains(QLatin1String(key))) << key;
        EXPECT_EQ(face.value("Id").toInt(), 1);
        EXPECT_EQ(shownName, "Annie");

        // The stranger: a refusal first, then the add.
        QStringList offered;
        // Used for both the refused and the accepted add. A refused dialog stays open and must be
        // closed here; an accepted one closes itself, which the last check of the test confirms.
        const auto addStranger = [&](bool refused) {
            onDialog<VNRepeatVisitorsDetailInfomation>([&, refused](Dialog_Base* frame) {
                auto* detail = qobject_cast<VNRepeatVisitorsDetailInfomation*>(frame->getMainWidget());
                size = detail->size();
                // Shortens the dialog's wait guard, so a missing answer holds up the test for half
                // a second at most.
                detail->setWaitGuardMs(500);
                // The group chooser opens from within the detail dialog, so its handler has to be
                // in place before the button below is clicked.
                onDialog<VNRepeatVisitorsAddGroupDialog>([&](Dialog_Base* chooser) {
                    auto* combo = chooser->getMainWidget()->findChild<QComboBox*>(QStringLiteral("m_pComboGroup"));
                    // The list outlives the handler, which runs once for each of the two adds.
                    offered.clear();
                    for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
                    // Confirms the group that is preselected; there is a single one on offer.
                    QTest::mouseClick(chooser->getMainWidget()->findChild<QAbstractButton*>(QStringLiteral("m_pBtnOk")),
                                      Qt::LeftButton);
                });
                QTest::mouseClick(detail->findChild<QAbstractButton*>(QStringLiteral("m_pBtnModifyStrangerPage")),
                                  Qt::LeftButton);
                detail->findChild<QLineEdit*>(QStringLiteral("m_pLineNameEditPage"))->setText(QStringLiteral("Visitor"));
                QTest::mouseClick(detail->findChild<QAbstractButton*>(QStringLiteral("m_pBtnSaveEditPage")), Qt::LeftButton);
                if (refused) {
                    liveclient::WaitUntil([&] { return !detail->isWaiting(); }, kWaitMs);
                    frame->closeDialog();
                }
            });
            form.tile(QStringLiteral("Stranger"))->OnInfoClick();
        };
        // Applies to the next add, so the first attempt fails and the second goes through.
        sim.Faces().FailNext("AI_addFaces", 2);
        markToast();
        addStranger(true);
        EXPECT_TRUE(toastShows(LoadStringFromID(1283)));
        EXPECT_EQ(size, QSize(440, 750));
        // The strangers' group is not offered, as a person can only be added to a real face group.
        EXPECT_EQ(offered, QStringList{"[G5]Staff"});

        // Taken again after the refusal, so the refused request is not counted among the adds.
        mark = sim.Faces().Received().size();
        addStranger(false);
        const QList<QJsonObject> adds = tagged(receivedSince(sim, mark), "AI_addFaces", "Repeat_AddFaces_VMS");
        ASSERT_EQ(adds.size(), 1);
        // Group 5 is the one shown as "[G5]Staff", so the choice in the list reached the request.
        EXPECT_EQ(dataOf(adds.at(0)).value("FaceInfo").toArray().at(0).toObject().value("GrpId").toInt(), 5);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return form.tile(QStringLiteral("Visitor")) != nullptr; }, kWaitMs))
            << "the accepted dialog refreshes the grid";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    });
}

// Failures end the search with their toast and give the criteria back; closing the page
// during a search stops the device's search once.
TEST(RepeatVisitorsClient, FailuresEndTheSearchAndClosingStopsIt)
{
    onPreparedPage([](devsim::CDevSim& sim, const Page& form) {
        // The page is deleted when its tab closes, and this pointer turning null is how the test
        // sees it.
        QPointer<VNRepeatVisitors> page = form.page;

        markToast();
        // The error comes in the middle of the chain, after the snaps have been listed.
        sim.Faces().FailNext("AI_filterSnapedFaces", 3);
        ASSERT_TRUE(form.search());
        EXPECT_TRUE(toastShows(LoadStringFromID(229)));
        EXPECT_TRUE(form.get("m_pLineSimilarity")->isEnabled());

        auto* start = form.get<QDateTimeEdit>("m_pDateStart");
        auto* end = form.get<QDateTimeEdit>("m_pDateEnd");
        // The plan's snaps are all from today, so one hour two days ago finds nothing.
        start->setDateTime(QDateTime(QDate::currentDate().addDays(-2), QTime(0, 0)));
        end->setDateTime(QDateTime(QDate::currentDate().addDays(-2), QTime(1, 0)));
        markToast();
        ASSERT_TRUE(form.search());
        EXPECT_TRUE(toastShows(LoadStringFromID(1278)));

        // The start is still two days ago, so an end three days ago lies before it.
        end->setDateTime(QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)));
        markToast();
        click(form.button("m_pBtnSearch"));
        EXPECT_TRUE(toastShows(QStringLiteral("Date error!")));

        // Restores the whole current day; the remaining steps need the plan's snaps in range.
        start->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        end->setDateTime(QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
        sim.Faces().FilterWithoutSubject();
        ASSERT_TRUE(form.search());
        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
        sim.Faces().FilterWithoutSubject(false);

        // The match request stays unanswered, which holds the search open so that closing the page
        // falls inside it.
        sim.Faces().Silent("AI_matchAddedFaces");
        const std::size_t mark = sim.Faces().Received().size();
        click(form.button("m_pBtnSearch"));
        // Waits until the device has the request; closing earlier could hit another step of the
        // chain.
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] { return !tagged(receivedSince(sim, mark), "AI_matchAddedFaces", "On_RepeatVisitorsSearch_VMS").isEmpty(); },
            kWaitMs));
        VNTab* tab = tabOf(page);
        ASSERT_NE(tab, nullptr);
        auto* closer = tab->findChild<VnPushButton*>();
        ASSERT_NE(closer, nullptr);
        // Shown first, because a click needs a visible button.
        closer->show();
        click(closer);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return page.isNull(); }, kWaitMs));
        QList<QJsonObject> stops;
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                // Rebuilt on each poll, or the same message would be counted again and again.
                stops.clear();
                for (const QJsonObject& m : receivedSince(sim, mark))
                    if (typeOf(m) == QLatin1String("AI_stopSearchSnapedFaces")) stops << m;
                return !stops.isEmpty();
            },
            kWaitMs));
        // Leaves time for a second stop message to arrive, so the count of one means something.
        QTest::qWait(300);
        ASSERT_EQ(stops.size(), 1);
        EXPECT_EQ(stops.at(0), (QJsonObject{{"msgType", "AI_stopSearchSnapedFaces"},
                                            {"data", QJsonObject{{"MsgId", "VMS"}, {"Engine", QJsonArray{0, 1}}}}}));
    });
}

// Snap ids from 2^53 + 111 and feature ids above 2^40, which a device knows only whole: the
// filter request carries every id exactly and the visitors show; a filter the device refuses
// without echoing the request's tag ends the search with its toast.
TEST(RepeatVisitorsClient, IdsBeyondThirtyTwoBitsGoBackExactlyAndARefusedFilterIsSaid)
{
    // Above 2^53 a double holds just even whole numbers, so this odd id would come back changed
    // from a trip through a double.
    constexpr qint64 kFirst = 9007199254741103LL;
    const auto wide = [](devsim::CDevSim& sim) {
        // Replaces the default plan with the same visits under ids that count up from kFirst.
        sim.Faces().SetPlan(rvplan::VisitorsPlan(kFirst));
        sim.Faces().WideIds();
    };
    onPreparedPage(wide, [](devsim::CDevSim& sim, const Page& form) {
        const std::size_t before = sim.Faces().Received().size();
        ASSERT_TRUE(form.search());
        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
        const QList<QJsonObject> filters =
            tagged(chainSince(sim, before), "AI_filterSnapedFaces", "On_RepeatVisitorsSearch_VMS");
        // One filter request for each of the three visitors.
        ASSERT_EQ(filters.size(), 3) << described(chainSince(sim, before));
        const auto sorted = [](const QJsonArray& array) {
            QList<qint64> out;
            for (const QJsonValue& v : array) out << v.toVariant().toLongLong();
            std::sort(out.begin(), out.end());
            return out;
        };
        QList<qint64> uuids;
        QList<qint64> ftIds;
        for (qint64 i = 0; i < 10; ++i) {
            uuids << kFirst + i;
            // Rebuilds the simulator's wide feature id: 2^40 plus the low 32 bits of the snap id
            // with bit 30 set. For kFirst those low bits are 111, since 2^53 adds nothing to them,
            // which is the value expected for Ann below.
            ftIds << (qint64(1) << 40) + (0x40000000LL | qint64(quint32(kFirst + i)));
        }
        std::sort(ftIds.begin(), ftIds.end());
        const QJsonObject first = dataOf(filters.at(0));
        const QJsonObject subject = first.value("Filter").toObject();
        EXPECT_EQ(subject.value("UUId").toVariant().toLongLong(), kFirst) << "Ann's 08:00 snap leads";
        EXPECT_EQ(subject.value("FtId").toVariant().toLongLong(), (qint64(1) << 40) + (0x40000000LL | 111));
        // The first filter still carries all ten snaps, since none has been given to a visitor
        // yet.
        EXPECT_EQ(sorted(first.value("FtIdSet").toObject().value("UUIds").toArray()), uuids);
        EXPECT_EQ(sorted(first.value("FtIdSet").toObject().value("FtIds").toArray()), ftIds);

        sim.Faces().FailNext("AI_filterSnapedFaces", -1, true);
        markToast();
        ASSERT_TRUE(form.search());
        EXPECT_TRUE(toastShows(LoadStringFromID(229))) << lastToast().toStdString();
    });
}

// A device that answers every batch of feature ids from its first whatever the start asked
// and claims 2^31 - 1 snaps: the walk ends after its second batch and the visitors show.
TEST(RepeatVisitorsClient, AWalkEndsAtTheFirstBatchThatBringsNothingNew)
{
    const auto stuck = [](devsim::CDevSim& sim) {
        sim.Faces().SameBatches();
        // The ten real snaps plus this surplus give the claimed 2^31 - 1. Trusting that count
        // would mean over 200 million requests of ten.
        sim.Faces().CountAbove("AI_searchSnapedFaces", 0x7FFFFFFF - 10);
    };
    onPreparedPage(stuck, [](devsim::CDevSim& sim, const Page& form) {
        const std::size_t before = sim.Faces().Received().size();
        ASSERT_TRUE(form.search());
        QList<int> starts;
        for (const QJsonObject& m : tagged(chainSince(sim, before), "AI_getSnapedFeaturesId", "On_RepeatVisitorsSearch_VMS"))
            starts << dataOf(m).value("StartIndex").toInt();
        // The request from 10 brings the first ten ids again; nothing in them is new, so no
        // request from 20 follows.
        EXPECT_EQ(starts, (QList<int>{0, 10}));
        EXPECT_EQ(form.shown(), (QStringList{"Ann:4", "Stranger:3", "Bo:2"}));
    });
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // By now GoogleTest has taken its own flags out of argc and argv, so what is passed on is the
    // remainder.
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
