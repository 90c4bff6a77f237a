// The e-map editor in the whole client against the device simulator (4 channels). Two maps,
// Floor(0) and Floor(1), are stored before the page opens; the operator opens the page from its
// home tile, opens Floor(0) by a double click on its tile, drops channel 0 from the page's tree,
// moves the hot spot, zooms to 150 % and goes back; adds a hot region to Floor(1) and follows it
// in preview; opens the channel's live video; and restyles the hot spot. The motion alarm's
// light has a test of its own, with the simulator in its process. A second client run from
// the same folder finds everything again. The drag stands in for the tree's own (synthetic
// drops carry no drag source). Each test starts its own client, so each runs in a process of its own. Needs an X display with OpenGL (Xvfb).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <functional>
#include <string>

#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "TitleBar.h"
#include "VNAppSettings.h"
#include "VNConfigEmapWidget.h"
#include "VNEMapsModel.h"
#include "VNEditEmapWidget.h"
#include "VNEmapDragPayload.h"
#include "VNEmap.h"
#include "VNEmapObject.h"
#include "VNEmapPage.h"
#include "VNEmapTreeView.h"
#include "VNLabelForAlarm.h"
#include "VNPreviewVideoForEmap.h"
#include "VNTab.h"
#include "VNWindBase.h"
#include "VideoViewProbe.h"
#include "Widget_emap_Object.h"
#include "Widget_emap_addHotRegion.h"
#include "Widget_emap_modify_object.h"
#include "Widget_emap_movePanel.h"
#include "vnChannelData.h"
#include "vnItemData.h"
#include "vnTreeModel.h"

namespace {

using namespace liveview_client;

constexpr const char* kTest = "EmapEditorClient.HotSpotRegionAndVideoRoadsSurviveARestart";
constexpr const char* kPhaseVariable = "VN_EMAP_PHASE";
constexpr const char* kFolderVariable = "VN_EMAP_FOLDER";
constexpr int kWaitMs = 15000;
constexpr int kMotionReport = 191;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

VNEmapPage* openPage()
{
    return liveclient::openPageFromHome<VNEmapPage>("m_pBtnEmap", kWaitMs);
}

// The shown configuration widget of a map, after a double click on the map's tile.
VNConfigEmapWidget* openMap(VNEmapPage* page, const QString& name)
{
    QWidget* tile = nullptr;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (w->isVisible() && w->toolTip() == name && w->inherits("VNCruiseTaskWidget")) tile = w;
    }
    if (tile == nullptr) return nullptr;
    QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
    VNConfigEmapWidget* shown = nullptr;
    liveclient::WaitUntil(
        [&] {
            for (auto* c : page->findChildren<VNConfigEmapWidget*>()) {
                if (c->isVisible() && c->getEmap() != nullptr && c->getEmap()->Name == name) shown = c;
            }
            return shown != nullptr;
        },
        kWaitMs);
    return shown;
}

// Two pictures made now, stored as maps through the model as the add dialog would leave them.
void storeMaps()
{
    const QString folder = QFileInfo(Model_ServiceLocator::getSettings()->fileName()).absolutePath() + QStringLiteral("/E-Map/");
    QDir().mkpath(folder);
    for (int i = 0; i < 2; ++i) {
        QImage image(640, 400, QImage::Format_RGB32);
        image.fill(i == 0 ? QColor(40, 140, 60) : QColor(140, 40, 60));
        const QString path = folder + QStringLiteral("Floor(%1).png").arg(i);
        image.save(path);
        auto* map = new VNEmap(QStringLiteral("Floor(%1)").arg(i), path, nullptr);
        ASSERT_TRUE(Model_ServiceLocator::getEmapmodel()->addEmap(map));
    }
}

void dropChannel(VNEmapPage* page, VNEditEmapWidget* editor, vnChannelData* ch, const QPoint& at)
{
    auto* tree = page->findChild<VNEmapTreeView*>();
    VNEditEmapWidget::setDragSourceHook([tree](const QDropEvent*) { return tree; });
    QMimeData data;
    data.setData(VNEmapDragPayload::kMimeFormat, VNEmapDragPayload::encode(ch->m_nID));
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &drop);
    VNEditEmapWidget::setDragSourceHook({});
}

void whenDialogShows(std::function<void(Dialog_Base*)> body)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, body] {
        auto* dialog = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        poll->stop();
        poll->deleteLater();
        body(dialog);
    });
    poll->start(20);
}

// Waits until that many live-video dialogs are open. A closed dialog deletes itself later, and
// the test body runs inside the event loop's own dispatch, where such deletions wait; the wait
// runs them as QTest::qWait does.
bool waitForOpenVideos(int count)
{
    return liveclient::WaitUntil(
        [count] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return VNEditEmapWidget::s_nDialogNums == count;
        },
        kWaitMs);
}

QAbstractButton* button(VNConfigEmapWidget* config, const char* name)
{
    return config->findChild<QAbstractButton*>(QLatin1String(name));
}

void savePoint(const QString& folder, const QPoint& p)
{
    QFile file(folder + QStringLiteral("/emap-point.txt"));
    if (file.open(QIODevice::WriteOnly)) file.write(QStringLiteral("%1 %2").arg(p.x()).arg(p.y()).toUtf8());
}

QPoint readPoint(const QString& folder)
{
    QFile file(folder + QStringLiteral("/emap-point.txt"));
    if (!file.open(QIODevice::ReadOnly)) return QPoint(-1, -1);
    const QStringList parts = QString::fromUtf8(file.readAll()).split(QLatin1Char(' '));
    return QPoint(parts.value(0).toInt(), parts.value(1).toInt());
}

void editPhase(Live& live)
{
    storeMaps();
    VNEmapPage* page = openPage();
    ASSERT_NE(page, nullptr);
    VNConfigEmapWidget* floor0 = openMap(page, QStringLiteral("Floor(0)"));
    ASSERT_NE(floor0, nullptr);
    VNEditEmapWidget* editor = floor0->getEditWidget();
    EXPECT_EQ(editor->movePanel()->getSlider()->value(), 100);
    const QRectF O = editor->outputRect();
    EXPECT_NEAR(O.center().x(), editor->width() / 2.0, 1);
    EXPECT_NEAR(O.center().y(), editor->height() / 2.0, 1);
    // The toolbar of a fresh map: Back, Add region and the preview switch.
    EXPECT_TRUE(button(floor0, "m_pBtnBack")->isVisible());
    EXPECT_TRUE(button(floor0, "m_pBtnAddMap")->isVisible());
    EXPECT_FALSE(button(floor0, "m_pBtnEditCh")->isVisible());

    // Channel 0 dropped: a row of type 0 at the map point, and the on-map mark in the tree.
    vnChannelData* ch0 = live.channels.at(0);
    const QPoint at = O.center().toPoint() + QPoint(-40, -30);
    dropChannel(page, editor, ch0, at);
    const QPointF anchor = editor->mapPointOf(at);
    const QStringList spot = databaseRows(live.run.folder(),
                                          QStringLiteral("SELECT Type, ChannelID, CoordinateX, CoordinateY FROM TEmapObject"));
    ASSERT_EQ(spot.size(), 1);
    const QStringList fields = spot.at(0).split(QLatin1Char('|'));
    EXPECT_EQ(fields.value(0), QStringLiteral("0"));
    EXPECT_EQ(fields.value(1).toULongLong(), ch0->m_nID);
    EXPECT_NEAR(fields.value(2).toDouble(), anchor.x(), 1e-9);
    EXPECT_NEAR(fields.value(3).toDouble(), anchor.y(), 1e-9);
    EXPECT_TRUE(ch0->m_bOnEmap);
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    EXPECT_FALSE(tree->data(tree->indexFromObject(ch0), vnItemData::kRoleEmapIcon).isNull());
    EXPECT_TRUE(Model_ServiceLocator::getEmapmodel()->isExistCurChannel(ch0->m_nID));
    EXPECT_TRUE(button(floor0, "m_pBtnEditCh")->isVisible());
    shot(editor, "emap-editor-hotspot");

    // Moved, zoomed to 150 % by the panel's slider, and Back.
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    Widget_emap_Object* object = editor->objectWidgets().at(0);
    QTest::mousePress(object, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QPoint to = at + QPoint(60, 35);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(editor, &release);
    editor->movePanel()->getSlider()->setValue(150);
    const QPoint zoomedAt = object->pos();
    QTest::mouseClick(button(floor0, "m_pBtnBack"), Qt::LeftButton);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return page->findChildren<VNConfigEmapWidget*>().isEmpty(); }, kWaitMs));
    floor0 = openMap(page, QStringLiteral("Floor(0)"));
    ASSERT_NE(floor0, nullptr);
    editor = floor0->getEditWidget();
    EXPECT_EQ(editor->movePanel()->getSlider()->value(), 150);
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    object = editor->objectWidgets().at(0);
    EXPECT_LE((object->pos() - zoomedAt).manhattanLength(), 2);
    savePoint(live.run.folder(), object->pos());

    // Add region lists Floor(1) only; the ticked row makes a type 1 row.
    whenDialogShows([](Dialog_Base* dialog) {
        auto* content = qobject_cast<Widget_emap_addHotRegion*>(dialog->getMainWidget());
        if (content == nullptr) return;
        QTableWidget* table = content->getTableWidget();
        if (table->rowCount() == 1 && table->item(0, 0)->text() == QLatin1String("Floor(1)")) {
            table->item(0, 0)->setCheckState(Qt::Checked);
        }
        content->findChild<QPushButton*>(QStringLiteral("m_pYes"))->click();
    });
    QTest::mouseClick(button(floor0, "m_pBtnAddMap"), Qt::LeftButton);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return editor->objectWidgets().size() == 2; }, kWaitMs));
    const VNEmap* floor1 = Model_ServiceLocator::getEmapmodel()->getEmapForID(
        editor->objectWidgets().at(1)->getEmapObject()->LinkMapID);
    ASSERT_NE(floor1, nullptr);
    EXPECT_EQ(floor1->Name, QStringLiteral("Floor(1)"));
    EXPECT_EQ(databaseRows(live.run.folder(), QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 1")),
              QStringList{QStringLiteral("1")});
    shot(editor, "emap-editor-region");

    // In preview a double click on the region opens Floor(1); Back returns to Floor(0).
    QTest::mouseClick(button(floor0, "m_pBtnPreview"), Qt::LeftButton);
    EXPECT_FALSE(button(floor0, "m_pBtnBack")->isVisible());
    EXPECT_TRUE(button(floor0, "m_pBtnClearAlarm")->isVisible());
    QTest::mouseDClick(editor->objectWidgets().at(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    VNConfigEmapWidget* linked = nullptr;
    ASSERT_TRUE(liveclient::WaitUntil(
        [&] {
            for (auto* c : page->findChildren<VNConfigEmapWidget*>()) {
                if (c->isVisible() && c != floor0) linked = c;
            }
            return linked != nullptr;
        },
        kWaitMs));
    EXPECT_EQ(linked->getEmapID(), floor1->ID);
    shot(linked, "emap-linked-map");
    EXPECT_FALSE(Model_ServiceLocator::getEmapmodel()->isExistCurChannel(ch0->m_nID)) << "ch 0 may go onto Floor(1)";
    QTest::mouseClick(button(linked, "m_pBtnBack"), Qt::LeftButton);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return floor0->isVisible(); }, kWaitMs));
    EXPECT_TRUE(Model_ServiceLocator::getEmapmodel()->isExistCurChannel(ch0->m_nID));

    // The hot spot's live video: 352 x 288 with the test pattern.
    QTest::mouseDClick(object, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(editor->videoDialogs().size(), 1);
    auto* video = qobject_cast<VNPreviewVideoForEmap*>(editor->videoDialogs().at(0)->getMainWidget());
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->size(), QSize(352, 288));
    ASSERT_NE(video->video(), nullptr);
    EXPECT_TRUE(liveclient::WaitUntil([&] { return vntest::ShowsThePattern(video->video()->m_pVideoWidget); },
                                      kPictureWaitMs));
    EXPECT_EQ(VNEditEmapWidget::s_nDialogNums, 1);
    shot(video, "emap-live-video");
    editor->videoDialogs().at(0)->closeDialog();
    EXPECT_TRUE(waitForOpenVideos(0));

    // Restyled in edit mode: stored.
    QTest::mouseClick(button(floor0, "m_pBtnPreview"), Qt::LeftButton);
    QTest::mousePress(object, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    whenDialogShows([](Dialog_Base* dialog) {
        auto* content = qobject_cast<Widget_emap_modify_object*>(dialog->getMainWidget());
        if (content == nullptr) return;
        content->findChild<QComboBox*>(QStringLiteral("m_comboBox"))->setCurrentIndex(5);
        content->findChild<QPushButton*>(QStringLiteral("pushButton"))->click();
    });
    QTest::mouseClick(button(floor0, "m_pBtnEditCh"), Qt::LeftButton);
    EXPECT_EQ(databaseRows(live.run.folder(), QStringLiteral("SELECT ColorName FROM TEmapObject WHERE Type = 0")),
              QStringList{QStringLiteral("blue")});

    // Back on the live page before the close, as the next start shows the page that was current.
    VNTab* liveTab = tabOf(live.page);
    ASSERT_NE(liveTab, nullptr);
    QTest::mouseClick(liveTab, Qt::LeftButton);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return live.page->isVisible(); }, kWaitMs));
}

void checkPhase(Live& live)
{
    vnChannelData* ch0 = live.channels.at(0);
    EXPECT_TRUE(ch0->m_bOnEmap) << "the tree's marks come from the stored hot spots";
    VNEmapPage* page = openPage();
    ASSERT_NE(page, nullptr);
    VNConfigEmapWidget* floor0 = openMap(page, QStringLiteral("Floor(0)"));
    ASSERT_NE(floor0, nullptr);
    VNEditEmapWidget* editor = floor0->getEditWidget();
    EXPECT_EQ(editor->movePanel()->getSlider()->value(), 150);
    ASSERT_EQ(editor->objectWidgets().size(), 2);
    Widget_emap_Object* object = editor->objectWidgets().at(0);
    EXPECT_LE((object->pos() - readPoint(live.run.folder())).manhattanLength(), 2);
    EXPECT_EQ(object->paintColor(), QColor(Qt::blue));

    // Deleted: gone from the table too.
    QTest::mousePress(object, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    whenDialogShows([](Dialog_Base* dialog) { dialog->getMainWidget()->findChildren<QPushButton*>().first()->click(); });
    QTest::mouseClick(button(floor0, "m_pBtnDelCh"), Qt::LeftButton);
    EXPECT_TRUE(liveclient::WaitUntil(
        [&] {
            return databaseRows(live.run.folder(), QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 0")) ==
                   QStringList{QStringLiteral("0")};
        },
        kWaitMs));
    EXPECT_FALSE(ch0->m_bOnEmap);
}

void runPhase(const std::string& phase)
{
    liveclient::Options options;
    options.folder = QString::fromStdString(env(kFolderVariable));
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, phase == "edit" ? editPhase : checkPhase);
}

TEST(EmapEditorClient, HotSpotRegionAndVideoRoadsSurviveARestart)
{
    const std::string phase = env(kPhaseVariable);
    if (!phase.empty()) {
        runPhase(phase);
        return;
    }
    if (env("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    ASSERT_EQ(runChild(kTest, {std::string(kPhaseVariable) + "=edit", folder}), 0);
    EXPECT_EQ(runChild(kTest, {std::string(kPhaseVariable) + "=check", folder}), 0);
}

constexpr const char* kOpenCloseTest = "EmapEditorClient.AHotSpotSurvivesAClientClosedWithItsMapOpen";

// First start: channel 0 dropped on Floor(0), and the client closed with the map still open.
void dropAndCloseWithTheMapOpen(Live& live)
{
    storeMaps();
    VNEmapPage* page = openPage();
    ASSERT_NE(page, nullptr);
    VNConfigEmapWidget* floor0 = openMap(page, QStringLiteral("Floor(0)"));
    ASSERT_NE(floor0, nullptr);
    VNEditEmapWidget* editor = floor0->getEditWidget();
    dropChannel(page, editor, live.channels.at(0), editor->outputRect().center().toPoint());
    ASSERT_EQ(editor->objectWidgets().size(), 1);
    savePoint(live.run.folder(), editor->objectWidgets().at(0)->pos());
    // The live page in front (the next start shows the page that was current); the map stays
    // open behind it until the close.
    VNTab* liveTab = tabOf(live.page);
    ASSERT_NE(liveTab, nullptr);
    QTest::mouseClick(liveTab, Qt::LeftButton);
    ASSERT_TRUE(liveclient::WaitUntil([&] { return live.page->isVisible(); }, kWaitMs));
    ASSERT_EQ(page->findChildren<VNConfigEmapWidget*>().size(), 1) << "the map is still open";
}

// Next start: the hot spot is on the map where it was dropped, and another channel still goes on.
void findTheHotSpotAndDropAnother(Live& live)
{
    VNEmapPage* page = openPage();
    ASSERT_NE(page, nullptr);
    VNConfigEmapWidget* floor0 = openMap(page, QStringLiteral("Floor(0)"));
    ASSERT_NE(floor0, nullptr);
    VNEditEmapWidget* editor = floor0->getEditWidget();
    ASSERT_EQ(editor->objectWidgets().size(), 1) << "the stored hot spot is shown";
    Widget_emap_Object* spot = editor->objectWidgets().at(0);
    EXPECT_EQ(spot->getEmapObject()->ChannelID, live.channels.at(0)->m_nID);
    EXPECT_TRUE(spot->isVisible());
    EXPECT_LE((spot->pos() - readPoint(live.run.folder())).manhattanLength(), 2);
    // The tree lets only channels without a spot on the shown map be dragged.
    VNEMapsModel* maps = Model_ServiceLocator::getEmapmodel();
    EXPECT_TRUE(maps->isExistCurChannel(live.channels.at(0)->m_nID));
    EXPECT_FALSE(maps->isExistCurChannel(live.channels.at(1)->m_nID));
    EXPECT_TRUE(live.channels.at(0)->m_bOnEmap);

    dropChannel(page, editor, live.channels.at(1), editor->outputRect().center().toPoint() + QPoint(80, 40));
    EXPECT_EQ(editor->objectWidgets().size(), 2);
    EXPECT_EQ(databaseRows(live.run.folder(), QStringLiteral("SELECT count(*) FROM TEmapObject WHERE Type = 0")),
              QStringList{QStringLiteral("2")});
    EXPECT_TRUE(maps->isExistCurChannel(live.channels.at(1)->m_nID));
}

TEST(EmapEditorClient, AHotSpotSurvivesAClientClosedWithItsMapOpen)
{
    const std::string phase = env(kPhaseVariable);
    if (!phase.empty()) {
        liveclient::Options options;
        options.folder = QString::fromStdString(env(kFolderVariable));
        liveclient::Run run(options);
        QString error;
        ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
        runClient(run, phase == "drop" ? dropAndCloseWithTheMapOpen : findTheHotSpotAndDropAnother);
        return;
    }
    if (env("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    ASSERT_EQ(runChild(kOpenCloseTest, {std::string(kPhaseVariable) + "=drop", folder}), 0);
    EXPECT_EQ(runChild(kOpenCloseTest, {std::string(kPhaseVariable) + "=find", folder}), 0);
}

// The alarm road needs the simulator in this process (the restart test's phases run in
// children that only reach it over the network): a motion alarm of channel 0 from the device
// lights the hot spot in preview, blinks, goes dark at the alarm's end and clear-alarms hides it.
TEST(EmapEditorClient, AMotionAlarmBlinksTheHotSpotsLightUntilItEnds)
{
    runClient([](Live& live) {
        storeMaps();
        VNEmapPage* page = openPage();
        ASSERT_NE(page, nullptr);
        VNConfigEmapWidget* floor0 = openMap(page, QStringLiteral("Floor(0)"));
        ASSERT_NE(floor0, nullptr);
        VNEditEmapWidget* editor = floor0->getEditWidget();
        dropChannel(page, editor, live.channels.at(0), editor->outputRect().center().toPoint());
        ASSERT_EQ(editor->objectWidgets().size(), 1);
        Widget_emap_Object* object = editor->objectWidgets().at(0);
        QTest::mouseClick(button(floor0, "m_pBtnPreview"), Qt::LeftButton);
        ASSERT_TRUE(button(floor0, "m_pBtnClearAlarm")->isVisible());

        // The motion alarm of channel 0 widens the hot spot and blinks its motion light.
        ASSERT_TRUE(live.run.sim().PushAlarm(kMotionReport, 0, true));
        auto* motion = object->findChild<VNLabelForAlarm*>(QStringLiteral("m_motion"));
        ASSERT_TRUE(liveclient::WaitUntil([&] { return object->width() == 108 && motion->isVisible(); }, kWaitMs));
        bool lit = false;
        bool dark = false;
        liveclient::WaitUntil(
            [&] {
                (motion->pixmap() != nullptr && !motion->pixmap()->isNull() ? lit : dark) = true;
                return lit && dark;
            },
            3000);
        EXPECT_TRUE(lit && dark) << "the light alternates";
        shot(object, "emap-alarm-light");
        ASSERT_TRUE(live.run.sim().PushAlarm(kMotionReport, 0, false));
        EXPECT_TRUE(liveclient::WaitUntil([&] { return !motion->isBlinking(); }, kWaitMs));
        EXPECT_TRUE(motion->pixmap() == nullptr || motion->pixmap()->isNull());
        QTest::mouseClick(button(floor0, "m_pBtnClearAlarm"), Qt::LeftButton);
        EXPECT_FALSE(motion->isVisible());
        EXPECT_EQ(object->width(), 60);
    });
}

// Six live-video dialogs at most, counted by the dialogs' own end: with eight channels on one
// map the seventh does not open; closing one, or leaving the map (its dialogs end with it),
// gives the places back.
TEST(EmapEditorClient, AtMostSixLiveVideosAndTheirPlacesComeBackWhenTheyEnd)
{
    liveclient::Options options;
    options.channels = 8;
    options.analog = 8;
    runClient(
        [](Live& live) {
            storeMaps();
            VNEmapPage* page = openPage();
            ASSERT_NE(page, nullptr);
            VNConfigEmapWidget* floor0 = openMap(page, QStringLiteral("Floor(0)"));
            ASSERT_NE(floor0, nullptr);
            VNEditEmapWidget* editor = floor0->getEditWidget();
            const QRectF O = editor->outputRect();
            for (int i = 0; i < 7; ++i) {
                dropChannel(page, editor, live.channels.at(i), O.topLeft().toPoint() + QPoint(40 + 60 * i, 60));
            }
            ASSERT_EQ(editor->objectWidgets().size(), 7);
            QTest::mouseClick(button(floor0, "m_pBtnPreview"), Qt::LeftButton);
            for (int i = 0; i < 7; ++i) {
                QTest::mouseDClick(editor->objectWidgets().at(i), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            }
            EXPECT_EQ(editor->videoDialogs().size(), 6);
            EXPECT_EQ(VNEditEmapWidget::s_nDialogNums, 6);
            editor->videoDialogs().at(0)->closeDialog();
            ASSERT_TRUE(waitForOpenVideos(5));
            QTest::mouseDClick(editor->objectWidgets().at(6), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            EXPECT_EQ(VNEditEmapWidget::s_nDialogNums, 6);

            QTest::mouseClick(button(floor0, "m_pBtnPreview"), Qt::LeftButton);
            QTest::mouseClick(button(floor0, "m_pBtnBack"), Qt::LeftButton);
            EXPECT_TRUE(waitForOpenVideos(0));
            floor0 = openMap(page, QStringLiteral("Floor(0)"));
            ASSERT_NE(floor0, nullptr);
            QTest::mouseClick(button(floor0, "m_pBtnPreview"), Qt::LeftButton);
            QTest::mouseDClick(floor0->getEditWidget()->objectWidgets().at(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            EXPECT_EQ(floor0->getEditWidget()->videoDialogs().size(), 1);
        },
        options);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
