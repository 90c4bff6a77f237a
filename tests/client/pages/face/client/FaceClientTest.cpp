// The face search page in the whole client against the device simulator's face analytics.
// The simulated recorder offers face requests and holds 45 snapped faces of persons 1 to 3 on
// channels 0 and 1, today 08:00-09:00 (device time), 4 snapped humans and vehicles, and
// recordings of both channels 07:55-09:10. The operator opens the page from its home tile,
// ticks channels in the page's tree, searches, pages, sorts, looks at a snap and plays its
// recording, exports ticked results, searches humans and vehicles, and closes the page; the
// tests read what the device received and what the page shows (tile pictures are told apart
// by their colour). Each test starts its own client, so each runs in a process of its own.
// Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "DeviceIteminfo.h"
#include "FaceClientSupport.h"
#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TestMedia.h"
#include "TitleBar.h"
#include "VNCheckBoxDelegate.h"
#include "VNEquipmentModel.h"
#include "VNExportFacePicDlg.h"
#include "VNFaceID.h"
#include "VNFaceImageWidget.h"
#include "VNFacePicWidget.h"
#include "VNFacePlaybackWidget.h"
#include "VNSearchPicWidget.h"
#include "VNTab.h"
#include "VideoViewProbe.h"
#include "VnPushButton.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"

namespace {

using namespace liveview_client;
using namespace faceclient;

constexpr int kPlaying = 1377;
constexpr int kNothingToExport = 1232;

// A recording of a channel from 07:55:00 to 09:10:00, kept small: the test pattern in 2 s
// pieces at its two ends and for a minute from `playedFrom` on, the part a test plays.
void addRecording(devsim::CDevSim& sim, uint32_t channel, const QDateTime& playedFrom)
{
    std::vector<QDateTime> begins{todayAt(7, 55)};
    for (int s = 0; s < 60; s += 2) begins.push_back(playedFrom.addSecs(s));
    begins.push_back(todayAt(9, 9, 58));
    faceclient::addRecording(sim, channel, begins);
}

// A run of the face-capable device with its faces, objects and recordings.
struct FaceRun {
    explicit FaceRun(liveclient::Options options = liveclient::Options()) : run(withFaces(options))
    {
        QString error;
        prepared = run.prepare(&error);
        EXPECT_TRUE(prepared) << error.toStdString();
        if (!prepared) return;
        // The latest face, on channel 0, is the one the play road plays.
        const QDateTime played = QDateTime::fromSecsSinceEpoch(faceTime(kFaces - 1), Qt::UTC);
        for (uint32_t channel : {0u, 1u}) addRecording(run.sim(), channel, played);
    }

    static liveclient::Options withFaces(liveclient::Options options)
    {
        options.faceDevice = true;
        options.facePlan = facePlan;
        return options;
    }

    liveclient::Run run;
    bool prepared = false;
};

// The second device of the client's list (Options::twinDevice) and its channels in order.
DeviceIteminfo* twinDevice()
{
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices != nullptr ? devices->getDeviceByRow(1) : nullptr;
}

QList<vnChannelData*> channelsOf(DeviceIteminfo* dev)
{
    QList<vnChannelData*> out;
    if (dev == nullptr) return out;
    Model_ServiceLocator::getGroupModel()->getChsForDev(dev->ID, out, -1);
    std::sort(out.begin(), out.end(), [](vnChannelData* a, vnChannelData* b) { return a->m_nChannelNo < b->m_nChannelNo; });
    return out;
}


QJsonObject stopMessage(const char* type)
{
    return QJsonObject{{QStringLiteral("msgType"), QLatin1String(type)},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("VMS")},
                                                            {QStringLiteral("Engine"), QJsonArray{0}}}}};
}

// ---- modal dialogs, answered while they run ----

// Watches for the modal windows of an export: clicks the start button of the export dialog
// once and answers the file chooser with `path`.
class ExportDriver : public QObject
{
public:
    explicit ExportDriver(QString path) : m_path(std::move(path))
    {
        connect(&m_timer, &QTimer::timeout, this, &ExportDriver::look);
        m_timer.start(50);
        m_clock.start();
    }

    bool started = false;
    bool answered = false;
    // The dialogs did not end in time and were closed, so that the test goes on.
    bool gaveUp = false;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (m_clock.elapsed() > kWaitMs) {
            gaveUp = true;
            if (auto* frame = qobject_cast<Dialog_Base*>(modal)) {
                frame->closeDialog();
            } else if (auto* other = qobject_cast<QDialog*>(modal)) {
                other->reject();
            }
            return;
        }
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            // The name typed into the chooser's name field, then Save: selectFile leaves the
            // field alone while it has the focus.
            auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name == nullptr) return;
            answered = true;
            name->setText(m_path);
            QMetaObject::invokeMethod(chooser, "accept");
            return;
        }
        auto* dialog = modal->findChild<VNExportFacePicDlg*>();
        if (dialog != nullptr && !started) {
            started = true;
            shot(modal, "face-07-export-dialog");
            // Both buttons carry the style sheet's name; the start button is the one enabled
            // while no export runs (Stop is not).
            QAbstractButton* start = nullptr;
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>(QStringLiteral("compareOPBtn"))) {
                if (button->isEnabled()) start = button;
            }
            // Clicked from the event loop: the chooser it opens runs a modal loop of its own.
            if (start != nullptr) QTimer::singleShot(0, start, [start] { QTest::mouseClick(start, Qt::LeftButton); });
        }
    }

    QString m_path;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// The person a picture file shows; -1 when it is no JPEG or shows none of persons 1 to 3.
int personInFile(const QString& file)
{
    QImageReader reader(file);
    if (reader.format() != "jpeg") return -1;
    const QColor colour = faceColourOf(reader.read());
    for (int person = 1; person <= 3; ++person) {
        if (nearColour(colour, vn::testmedia::FaceColour(person))) return person;
    }
    return -1;
}

// ---- the tests ----

// The main road: a search of channels 0 and 1 sends the search, the listing of ids and the
// first page by id; thirty tiles of the right persons, two pages, the device's total on its
// tab. Next fetches the last 15, Previous shows the first page again without asking, "Time-"
// counts the page from the end, latest first. A clicked tile fills the detail pane; Play opens
// one playback of its channel from its time for 300 s, Pause and Play resume it without a
// second opening, the page buttons are refused while it plays, and the device's logout ends it.
TEST(FaceClient, SearchPagesSortsAndPlaysTheClickedSnap)
{
    FaceRun face;
    ASSERT_TRUE(face.prepared);
    runClient(face.run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        VNFaceID* page = openFromHome("m_pBtnFaceID");
        ASSERT_NE(page, nullptr);
        const Form form(page);
        ASSERT_NE(form.grid(), nullptr);
        ASSERT_NE(form.video(), nullptr);
        EXPECT_EQ(page->objectName(), QStringLiteral("Face_ID"));
        EXPECT_TRUE(form.tabs().isEmpty());
        EXPECT_FALSE(form.button("m_pBtnSearch")->isEnabled());
        EXPECT_EQ(form.pageLabel(), QStringLiteral("/0"));
        shot(page, "face-01-opened");

        ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";
        tick(form.tree(), live.channels.at(0));
        tick(form.tree(), live.channels.at(1));
        EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleFaceCheck), Qt::Checked);
        EXPECT_EQ(tickOf(live.channels.at(1), vnItemData::kRoleFaceCheck), Qt::Checked);
        ASSERT_EQ(form.tabs().size(), 1);
        EXPECT_TRUE(form.button("m_pBtnSearch")->isEnabled());
        const QString name = device()->Name;
        EXPECT_EQ(Form::tabText(form.tabs().at(0)), name);

        const std::size_t beforeSearch = sim.Faces().Received().size();
        QElapsedTimer searching;
        searching.start();
        click(form.button("m_pBtnSearch"));  // returns when the wait ends
        // The first page ended the wait, not its guard.
        EXPECT_LT(searching.elapsed(), page->waitGuardMs());
        EXPECT_FALSE(page->isWaiting());
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kPageSize; }, kWaitMs))
            << form.grid()->picCount() << " tiles; received: " << described(receivedSince(sim, beforeSearch));
        shot(page, "face-02-first-page");
        QList<QJsonObject> sent = receivedSince(sim, beforeSearch);
        ASSERT_EQ(typesOf(sent), QStringList({QStringLiteral("AI_searchSnapedFaces"), QStringLiteral("AI_getSnapedFaces"),
                                              QStringLiteral("AI_getSnapedFacesById")}))
            << described(sent);
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QJsonObject search{
            {QStringLiteral("msgType"), QStringLiteral("AI_searchSnapedFaces")},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("VMS")},
                                                 {QStringLiteral("StartTime"), day + QStringLiteral(" 00:00:00")},
                                                 {QStringLiteral("EndTime"), day + QStringLiteral(" 23:59:59")},
                                                 {QStringLiteral("Chn"), QJsonArray{0, 1}},
                                                 {QStringLiteral("Similarity"), -1},
                                                 {QStringLiteral("WithRecord"), 1},
                                                 {QStringLiteral("Engine"), 0},
                                                 {QStringLiteral("count"), 0}}}};
        EXPECT_EQ(sent.at(0), search) << described(sent);
        const QJsonObject listing = dataOf(sent.at(1));
        EXPECT_EQ(listing.value(QStringLiteral("StartIndex")).toInt(-1), 0);
        EXPECT_EQ(listing.value(QStringLiteral("Count")).toInt(), kFaces);
        EXPECT_EQ(listing.value(QStringLiteral("SimpleInfo")).toInt(), 1);
        EXPECT_EQ(idsOf(dataOf(sent.at(2))), faceIds(0, kPageSize));

        EXPECT_EQ(shownFaces(form.grid()), faceRange(0, kPageSize - 1));
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_EQ(form.pageLabel(), QStringLiteral("/2"));
        EXPECT_EQ(form.text("m_pEditPage"), QStringLiteral("1"));
        EXPECT_EQ(Form::tabText(form.tabs().at(0)), QStringLiteral("%1[%2]").arg(name).arg(kFaces));
        EXPECT_FALSE(waiting()) << "the wait did not end with the first page";

        // Next: the last fifteen, by id.
        std::size_t mark = sim.Faces().Received().size();
        click(form.button("m_pBtnNext"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kFaces - kPageSize && !waiting(); },
                                          kWaitMs))
            << form.grid()->picCount() << " tiles";
        sent = receivedSince(sim, mark);
        ASSERT_EQ(typesOf(sent), QStringList({QStringLiteral("AI_getSnapedFacesById")})) << described(sent);
        EXPECT_EQ(idsOf(dataOf(sent.at(0))), faceIds(kPageSize, kFaces - kPageSize));
        EXPECT_EQ(shownFaces(form.grid()), faceRange(kPageSize, kFaces - 1));
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_EQ(form.text("m_pEditPage"), QStringLiteral("2"));
        shot(page, "face-03-second-page");

        // Previous: the first page again, from what the page already holds.
        mark = sim.Faces().Received().size();
        click(form.button("m_pBtnPrev"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kPageSize && !waiting(); }, kWaitMs));
        EXPECT_EQ(shownFaces(form.grid()), faceRange(0, kPageSize - 1));
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_EQ(form.text("m_pEditPage"), QStringLiteral("1"));

        // "Time-": the first page counted from the end, the latest first.
        auto* sort = form.get<QComboBox>("m_pSortComboBox");
        ASSERT_NE(sort, nullptr);
        ASSERT_EQ(sort->count(), 2);
        EXPECT_EQ(sort->itemText(0), QStringLiteral("Time+"));
        sort->setFocus();
        QTest::keyClick(sort, Qt::Key_Down);
        EXPECT_EQ(sort->currentText(), QStringLiteral("Time-"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return shownFaces(form.grid()) == faceRange(kFaces - 1, kFaces - kPageSize, -1); },
                                          kWaitMs))
            << shownFaces(form.grid()).front();
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_TRUE(receivedSince(sim, mark).isEmpty()) << described(receivedSince(sim, mark));
        EXPECT_FALSE(waiting());
        shot(page, "face-04-latest-first");

        // A click on the latest face (channel 0) fills the detail pane.
        const int played = kFaces - 1;
        VNFaceImageWidget* tile = form.grid()->tiles().at(0);
        ASSERT_EQ(faceOfTile(tile), played);
        click(tile->findChild<VNFacePicWidget*>(QStringLiteral("m_pWidgetPic")));
        EXPECT_EQ(form.text("m_pEditChEx"), QStringLiteral("CH1"));
        EXPECT_EQ(form.text("m_pEditStartEx"), timeText(faceTime(played)));
        EXPECT_EQ(form.text("m_pEditDevNameEx"), name);
        const QColor detail = shownColour(form.get<VNFacePicWidget>("m_pFacePicWidget"));
        EXPECT_TRUE(nearColour(detail, vn::testmedia::FaceColour(facePerson(played)))) << colourText(detail);
        VNFacePlaybackWidget* video = form.video();
        auto* play = video->findChild<QAbstractButton*>(QStringLiteral("m_pBtnPlay"));
        auto* pause = video->findChild<QAbstractButton*>(QStringLiteral("m_pBtnPause"));
        ASSERT_NE(play, nullptr);
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(play->isEnabled());
        shot(page, "face-05-detail");

        // Play: one session of channel 0 from the snap's time for 300 s, painting.
        const std::size_t openings = sim.Playback().Openings().size();
        click(play);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return video->m_bPlaying && sim.Playback().Openings().size() > openings; },
                                          kWaitMs));
        const devsim::SimPlaybackOpening opening = sim.Playback().Openings().back();
        EXPECT_EQ(opening.channel, 0u);
        const QDateTime from = QDateTime::fromSecsSinceEpoch(faceTime(played), Qt::UTC);
        const QDateTime to = from.addSecs(300);
        EXPECT_EQ(dateTimeOf(opening.begin), from);
        EXPECT_EQ(dateTimeOf(opening.end), to);
        auto* screen = video->findChild<QWidget*>(QStringLiteral("m_pWidgetVideo"));
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return vntest::ShowsThePattern(screen); }, kPictureWaitMs))
            << "the recording is not painted";
        shot(page, "face-06-playing");

        // Pause, then Play: the same session goes on (only the mode changes, nothing opens).
        click(pause);
        EXPECT_TRUE(video->isPaused());
        EXPECT_TRUE(play->isEnabled());
        click(play);
        EXPECT_FALSE(video->isPaused());
        EXPECT_TRUE(video->m_bPlaying);
        EXPECT_FALSE(play->isEnabled());
        liveclient::Spin(300);
        EXPECT_EQ(sim.Playback().Openings().size(), openings + 1);
        EXPECT_EQ(sim.Playback().RunningCount(), 1);

        // While it plays the page stays where it is.
        markToast();
        click(form.button("m_pBtnNext"));
        EXPECT_TRUE(toastShows(LoadStringFromID(kPlaying))) << lastToast().toStdString();
        EXPECT_EQ(form.text("m_pEditPage"), QStringLiteral("1"));
        EXPECT_EQ(faceOfTile(form.grid()->tiles().at(0)), played);

        // The device logs out: the playback ends and shows the snap's picture again.
        device()->logout();
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !video->m_bPlaying; }, kWaitMs));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return sim.Playback().RunningCount() == 0; }, kWaitMs));
        EXPECT_TRUE(video->findChild<QWidget*>(QStringLiteral("m_pWidgetPic"))->isVisible());
        EXPECT_FALSE(screen->isVisible());
    });
}

// Two devices ticked give two tabs, the first device's shown. Export: nothing ticked is
// refused; three ticked tiles are written as faces.jpg, faces_1.jpg and faces_2.jpg, JPEG
// pictures of the ticked persons. A device that does not answer ends the wait at the page's
// guard, the tiles kept. Closing the page stops the search of each tab's device once and
// clears the tree's face ticks.
TEST(FaceClient, ExportsTickedTilesAndASilentDeviceEndsTheWaitAtTheGuard)
{
    liveclient::Options options;
    options.twinDevice = true;
    FaceRun face(options);
    ASSERT_TRUE(face.prepared);
    runClient(face.run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        devsim::CDevSim& twin = live.run.twin();
        QPointer<VNFaceID> page = openFromHome("m_pBtnFaceID");
        ASSERT_FALSE(page.isNull());
        const Form form(page);
        ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";
        ASSERT_TRUE(faceSessionOpen(twinDevice())) << "the second device opened no face session";
        const QList<vnChannelData*> twinChannels = channelsOf(twinDevice());
        ASSERT_FALSE(twinChannels.isEmpty());
        tick(form.tree(), live.channels.at(0));
        tick(form.tree(), live.channels.at(1));
        tick(form.tree(), twinChannels.at(0));
        ASSERT_EQ(form.tabs().size(), 2);
        EXPECT_EQ(Form::tabText(form.tabs().at(0)), device()->Name);
        EXPECT_EQ(Form::tabText(form.tabs().at(1)), twinDevice()->Name);
        const std::size_t twinBefore = twin.Faces().Received().size();
        click(form.button("m_pBtnSearch"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kPageSize && !waiting(); }, kWaitMs))
            << form.grid()->picCount() << " tiles; the device received: " << described(receivedSince(sim, 0));
        EXPECT_TRUE(tilesShowTheirFaces(form.grid()));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return Form::tabText(form.tabs().at(1)).endsWith(QLatin1String("[0]")); },
                                          kWaitMs))
            << Form::tabText(form.tabs().at(1)).toStdString();
        const QList<QJsonObject> twinSent = receivedSince(twin, twinBefore);
        ASSERT_FALSE(twinSent.isEmpty());
        EXPECT_EQ(typeOf(twinSent.at(0)), QStringLiteral("AI_searchSnapedFaces"));
        EXPECT_EQ(dataOf(twinSent.at(0)).value(QStringLiteral("Chn")).toArray(), QJsonArray{0});

        markToast();
        click(form.exportButton());
        EXPECT_TRUE(toastShows(LoadStringFromID(kNothingToExport))) << lastToast().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Tiles 0, 1 and 2: persons 1, 2 and 3.
        const QList<VNFaceImageWidget*> tiles = form.grid()->tiles();
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(faceOfTile(tiles.at(i)), i);
            click(tiles.at(i)->findChild<QCheckBox*>(QStringLiteral("m_pChkSel")));
            EXPECT_TRUE(tiles.at(i)->isSel());
        }
        EXPECT_EQ(form.get<QCheckBox>("m_pChkAllEx")->checkState(), Qt::PartiallyChecked);
        // Ticked results can be compared by hand.
        EXPECT_TRUE(form.button("m_pBtnMCompare")->isEnabled());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString chosen = folder.filePath(QStringLiteral("faces.jpg"));
        {
            ExportDriver driver(chosen);
            click(form.exportButton());  // returns when the export dialog has ended
            EXPECT_TRUE(driver.started);
            EXPECT_TRUE(driver.answered);
            EXPECT_FALSE(driver.gaveUp) << "the export dialog did not end by itself";
        }
        std::multiset<int> persons;
        for (const char* file : {"faces.jpg", "faces_1.jpg", "faces_2.jpg"}) {
            const QString path = folder.filePath(QLatin1String(file));
            EXPECT_TRUE(liveclient::WaitUntil([&] { return QFileInfo::exists(path); }, kWaitMs)) << file;
            persons.insert(personInFile(path));
        }
        EXPECT_EQ(persons, (std::multiset<int>{1, 2, 3}));
        EXPECT_TRUE(toastShows(chosen)) << "the end of the export shows " << lastToast().toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        shot(page, "face-08-exported");

        // The first device keeps silent: the guard ends the wait, the tiles stay.
        EXPECT_EQ(page->waitGuardMs(), 60000);
        page->setWaitGuardMs(1500);
        sim.Faces().Silent("AI_searchSnapedFaces");
        const std::size_t mark = sim.Faces().Received().size();
        QElapsedTimer waited;
        waited.start();
        click(form.button("m_pBtnSearch"));  // returns when the wait ends
        EXPECT_GE(waited.elapsed(), 1400) << "the wait ended before its guard";
        EXPECT_FALSE(page->isWaiting());
        EXPECT_FALSE(waiting());
        EXPECT_EQ(typesOf(receivedSince(sim, mark)), QStringList({QStringLiteral("AI_searchSnapedFaces")}));
        EXPECT_EQ(form.grid()->picCount(), kPageSize);
        EXPECT_TRUE(form.button("m_pBtnSearch")->isEnabled());
        shot(page, "face-09-guard-ended");

        // Closing the page: one stop for each tab's device; the face ticks are gone.
        const std::size_t beforeClose = sim.Faces().Received().size();
        const std::size_t twinBeforeClose = twin.Faces().Received().size();
        closePage(page);
        ASSERT_TRUE(page.isNull()) << "the page was not closed";
        for (devsim::CDevSim* each : {&sim, &twin}) {
            const std::size_t from = each == &sim ? beforeClose : twinBeforeClose;
            EXPECT_TRUE(liveclient::WaitUntil([&] { return !receivedSince(*each, from).isEmpty(); }, kWaitMs));
        }
        liveclient::Spin(300);
        for (const QList<QJsonObject>& stops : {receivedSince(sim, beforeClose), receivedSince(twin, twinBeforeClose)}) {
            ASSERT_EQ(stops.size(), 1) << described(stops);
            EXPECT_EQ(stops.at(0), stopMessage("AI_stopSearchSnapedFaces"));
        }
        for (vnChannelData* channel : {live.channels.at(0), live.channels.at(1), twinChannels.at(0)}) {
            EXPECT_EQ(tickOf(channel, vnItemData::kRoleFaceCheck), Qt::Unchecked);
        }
    });
}

// "Car_ID": the page in human and vehicle mode. With no type ticked the search is refused;
// with both it asks for types [1,2] and shows the four objects; a click shows a human's or a
// vehicle's snap id and type. Closing sends the objects' stop.
TEST(FaceClient, HumanAndVehicleSearchShowsTheSnappedObjects)
{
    FaceRun face;
    ASSERT_TRUE(face.prepared);
    runClient(face.run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        QPointer<VNFaceID> page = openFromHome("m_pBtnCarID");
        ASSERT_FALSE(page.isNull());
        const Form form(page);
        EXPECT_EQ(page->objectName(), QStringLiteral("Car_ID"));
        auto* search = form.button("m_pBtnSearchHV");
        auto* human = form.get<QCheckBox>("m_pChkHuman");
        auto* vehicle = form.get<QCheckBox>("m_pChkVehicle");
        ASSERT_TRUE(search != nullptr && human != nullptr && vehicle != nullptr);
        EXPECT_TRUE(search->isVisible());
        EXPECT_FALSE(form.button("m_pBtnSearch")->isVisible());
        EXPECT_FALSE(form.button("m_pBtnMCompare")->isVisible());
        EXPECT_TRUE(human->isChecked() && vehicle->isChecked());
        ASSERT_TRUE(faceSessionOpen()) << "no face session was opened";

        tick(form.tree(), live.channels.at(0));
        tick(form.tree(), live.channels.at(1));
        EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleHVCheck), Qt::Checked);
        EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleFaceCheck), Qt::Unchecked);
        ASSERT_EQ(form.tabs().size(), 1);

        click(human);
        click(vehicle);
        std::size_t mark = sim.Faces().Received().size();
        markToast();
        click(search);
        EXPECT_TRUE(toastShows(QStringLiteral("Please choose the type"))) << lastToast().toStdString();
        EXPECT_TRUE(receivedSince(sim, mark).isEmpty()) << described(receivedSince(sim, mark));

        click(human);
        click(vehicle);
        mark = sim.Faces().Received().size();
        click(search);
        ASSERT_TRUE(liveclient::WaitUntil([&] { return form.grid()->picCount() == kObjects && !waiting(); }, kWaitMs))
            << form.grid()->picCount() << " tiles; received: " << described(receivedSince(sim, mark));
        const QList<QJsonObject> sent = receivedSince(sim, mark);
        ASSERT_FALSE(sent.isEmpty());
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QJsonObject expected{
            {QStringLiteral("msgType"), QStringLiteral("AI_searchSnapedObjects")},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("MsgId"), QStringLiteral("VMS")},
                                                 {QStringLiteral("StartTime"), day + QStringLiteral(" 00:00:00")},
                                                 {QStringLiteral("EndTime"), day + QStringLiteral(" 23:59:59")},
                                                 {QStringLiteral("Chn"), QJsonArray{0, 1}},
                                                 {QStringLiteral("Engine"), 0},
                                                 {QStringLiteral("Type"), QJsonArray{1, 2}}}}};
        EXPECT_EQ(sent.at(0), expected) << described(sent);
        EXPECT_EQ(form.pageLabel(), QStringLiteral("/1"));
        EXPECT_EQ(Form::tabText(form.tabs().at(0)), QStringLiteral("%1[%2]").arg(device()->Name).arg(kObjects));
        shot(page, "face-10-objects");

        // One click on a human, one on a vehicle.
        std::set<int> typesSeen;
        for (VNFaceImageWidget* tile : form.grid()->tiles()) {
            const QDateTime at = QDateTime::fromString(tile->getTitleText(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            const qint64 seconds = QDateTime(at.date(), at.time(), Qt::UTC).toSecsSinceEpoch();
            const int k = int((seconds - objectTime(0)) / 600);
            ASSERT_TRUE(k >= 0 && k < kObjects && objectTime(k) == seconds) << tile->getTitleText().toStdString();
            if (typesSeen.count(objectType(k)) != 0) continue;
            typesSeen.insert(objectType(k));
            click(tile->findChild<VNFacePicWidget*>(QStringLiteral("m_pWidgetPic")));
            EXPECT_EQ(form.text("m_pEditID"), QString::number(kSnapIdBase + 77 + k));
            EXPECT_EQ(form.text("m_pEditType"), objectType(k) == 1 ? QStringLiteral("Human") : QStringLiteral("Vehicle"));
            EXPECT_EQ(form.text("m_pEditCh"), QStringLiteral("CH%1").arg(k % 2 + 1));
            EXPECT_EQ(form.text("m_pEditStart"), timeText(objectTime(k)));
            EXPECT_TRUE(form.get<VNFacePicWidget>("m_pHVPicWidget")->hasImage());
        }
        EXPECT_EQ(typesSeen, (std::set<int>{1, 2}));
        shot(page, "face-11-object-detail");

        const std::size_t beforeClose = sim.Faces().Received().size();
        closePage(page);
        ASSERT_TRUE(page.isNull()) << "the page was not closed";
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !receivedSince(sim, beforeClose).isEmpty(); }, kWaitMs));
        liveclient::Spin(300);
        const QList<QJsonObject> stops = receivedSince(sim, beforeClose);
        ASSERT_EQ(stops.size(), 1) << described(stops);
        EXPECT_EQ(stops.at(0), stopMessage("AI_stopSearchSnapedObjects"));
        EXPECT_EQ(tickOf(live.channels.at(0), vnItemData::kRoleHVCheck), Qt::Unchecked);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
