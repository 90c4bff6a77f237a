// A channel's image settings dialog in the whole client: the operator opens it from a playing
// cell's menu, watches the channel's own picture in it, and changes the channel's colours,
// on-screen display and light on the simulated device. What the device received, byte by
// byte, and what the dialog shows are the evidence.
//
// Each test starts its own client (one process each) and shares it between the steps of one
// tab. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QOpenGLWidget>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "Dialog_Base.h"
#include "ImageSettingsClient.h"
#include "LiveClientSupport.h"
#include "MediaTools.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "VNAppSettings.h"
#include "VNVideoScreen.h"
#include "VNWidgetAction.h"
#include "VideoScreen.h"
#include "PreviewVideoFrame.h"
#include "ScratchDir.h"
#include "SimBytes.h"
#include "SimChannelModel.h"
#include "VideoViewProbe.h"
#include "XmlLanguage.h"

namespace {

using namespace liveview_client;
using namespace image_settings;

// Zero-based: it picks the channel's record out of a set of four and appears in the device's log
// as "channel 1". The second half of the OSD test uses channel 2 and the camera test channel 0.
constexpr uint32_t kChannel = 1;
// The type of the message that brings the answer to a parameter query; the colour test counts
// these among the arrivals its watcher noted.
constexpr int kQueryAnswer = 1027;
// Handed to Refuse as the device's answer to one kind of request for one command. The tests hand
// over 0 in the same place once the refusal is no longer wanted.
constexpr int kNoRightAck = 50;
// The dialog's texts are compared by id, through the client's own string table, so the checks do
// not depend on the wording or the language.
constexpr int kTextTitle = 311;
constexpr int kTextSaved = 18;
constexpr int kTextNotSaved = 17;
constexpr int kTextNotRead = 51;
constexpr int kTextNoVideo = 165;

// Reads the text field that starts at byte `at` and is `width` bytes wide; the callers pass 40 for
// the short name and 128 for the long one.
std::string text(const Bytes& record, std::size_t at, std::size_t width)
{
    return devsim::SimFieldText(record, at, width);
}

devsim::SimParamValue held(devsim::CDevSim& sim, uint16_t command)
{
    // The result of Get is not looked at: a command the device holds nothing for gives back
    // whatever a fresh value contains. Callers notice through a size check or through at(), which
    // throws when the channel's record is not there.
    devsim::SimParamValue value;
    sim.Params().Get(command, value);
    return value;
}

// Whether the dialog's picture comes to show the simulator's test pattern.
bool showsThePattern(const Dialog& d)
{
    // A missing picture widget fails at once. Otherwise the widget is drawn anew into an image on
    // each try, because the stream needs time to start and the first tries may find no picture
    // yet.
    auto* picture = d.get<QWidget>("PictureStream");
    return picture != nullptr &&
           liveclient::WaitUntil([&] { return vntest::ImageShowsThePattern(picture->grab().toImage()); }, kPictureWaitMs);
}

// A recorder of the given kind whose four channels all carry the three pages, and channel 1
// a white light.
liveclient::Options recorder(devsim::SimDeviceKind kind, unsigned analog)
{
    liveclient::Options options;
    options.kind = kind;
    // With 0 the recorder has digital channels only. The hybrid test passes 4, which makes channel
    // 1 an analog one, and the dialog then hides the date and time format rows.
    options.analog = analog;
    options.abilities = {{kChannel, devsim::SimChannel::kLight}};
    return options;
}

// Triggers the record entry of the cell's menu, as the operator does after a right click.
bool clickRecordEntry(Live& live, PreviewVideoFrame* cell)
{
    // The same entry starts and stops a recording, so this call only toggles; callers check
    // m_bRecord afterwards to know which way it went.
    QTest::mouseClick(cell, Qt::RightButton, Qt::NoModifier, cell->rect().center());
    if (!liveclient::WaitUntil([&] { return live.grid->cellMenu()->isVisible(); }, 2000)) return false;
    // The menu is put away by hand because the action is triggered directly and not clicked in the
    // menu, so nothing else would close the popup before the test goes on.
    live.grid->cellMenu()->hide();
    // A disabled QAction ignores trigger() without a word, so this is turned into a false result
    // that the caller's ASSERT can catch.
    if (!live.grid->m_pActRecord->isEnabled()) return false;
    live.grid->m_pActRecord->trigger();
    return true;
}

// One recording has to survive the dialog being opened and closed. The evidence comes from three
// sides: the file grows while the dialog is open, the cell keeps the same session and file name,
// and the finished file is as long as the whole time measured.
TEST(LiveClientImageSettings, ARecordingGoesOnThroughTheDialogAndThePictureComesBackAtItsClose)
{
    liveclient::Run run(recorder(devsim::SimDeviceKind::Nvr, 0));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    // The records have to be on the device before the dialog asks for them. Without them the OSD
    // and colour parts count as not read and stay disabled, as the last test in this file shows.
    seed(run.sim(), 4, [](uint32_t) { return Osd(); });

    runClient(run, [](Live& live) {
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        settings->m_bCompleteVersion = true;
        settings->fileRecordType.setValue(2);  // MP4, which ffprobe reads
        PreviewVideoFrame* cell = playingCell(live, kChannel);
        ASSERT_NE(cell, nullptr);
        PreviewVideo* video = cell->m_pVideo;
        ASSERT_TRUE(clickRecordEntry(live, cell));
        ASSERT_TRUE(video->m_bRecord);
        // Started just after the recording began and read just after it was stopped, so it differs
        // from the file's length by the small delays at both ends. The tolerance of 2 seconds at
        // the end takes these in.
        QElapsedTimer recorded;
        recorded.start();
        const QString file = video->m_recordFile;
        ASSERT_FALSE(file.isEmpty());
        // Kept for comparison only. The pointer must be the same while the dialog is open; another
        // value would mean that the cell had dropped its stream and opened a new one.
        void* session = video->m_pSession;

        // Counted from the start of the recording, not from the opening of the dialog. It makes
        // the recording long enough for a cut to show in the file's duration.
        constexpr qint64 kOpenMs = 6000;
        // The body runs while the dialog is open, and what follows the call looks at the cell
        // after the close. An ASSERT that fails inside the body leaves only the body, so the
        // checks after the dialog still run.
        inDialog(live, cell, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            // The cell paints nothing while its recording file keeps growing.
            auto* view = video->m_pVideoWidget->findChild<QOpenGLWidget*>();
            // The view is created by the player inside the cell's video widget, so it is looked up
            // there. The pause is then checked twice: on the view, which must be hidden, and on
            // the flag of the widget that holds it.
            ASSERT_NE(view, nullptr);
            EXPECT_FALSE(view->isVisible()) << "the cell's view paints on under the dialog";
            EXPECT_TRUE(video->m_pVideoWidget->paintingPaused());
            // Taken after the dialog has loaded, so that the growth measured next belongs to the
            // time the dialog was open and not to what had been written before.
            const qint64 sizeAtOpen = QFileInfo(file).size();
            // Both conditions must hold in the same try: six seconds of recording in all and more
            // than 4096 new bytes in the file. The time limit is longer than kOpenMs so that a
            // slow write after the sixth second does not fail the test.
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return recorded.elapsed() >= kOpenMs && QFileInfo(file).size() > sizeAtOpen + 4096; },
                kOpenMs + kAnswerWaitMs))
                << "the recording stopped growing while the dialog was open";
            EXPECT_TRUE(video->m_bRecord);
            EXPECT_EQ(video->m_pSession, session) << "the cell's session was replaced";
        });
        EXPECT_TRUE(video->m_bRecord);
        // The same name after the close shows that no second file was begun, so the length
        // measured below is that of the whole recording.
        EXPECT_EQ(video->m_recordFile, file);
        EXPECT_FALSE(video->m_pVideoWidget->paintingPaused());
        EXPECT_TRUE(waitPaints(cell)) << "the cell's picture is back";

        ASSERT_TRUE(clickRecordEntry(live, cell));
        const double seconds = recorded.elapsed() / 1000.0;
        EXPECT_FALSE(video->m_bRecord);
        // "v:0" is ffprobe's name for the first video stream. The file is read only after the
        // recording has stopped, since an MP4 is not complete before it is closed.
        const auto probe = vn::testmedia::ProbeStream(file.toStdString(), "v:0");
        EXPECT_EQ(probe.count("error"), 0u);
        const auto duration = probe.find("duration");
        ASSERT_NE(duration, probe.end());
        // A recording cut off by the dialog would miss this by far: with the dialog opened after 1
        // second and the recording stopped after at least 6, the first file would be at least 5
        // seconds short, against the 2 allowed.
        EXPECT_NEAR(std::atof(duration->second.c_str()), seconds, 2.0) << "one recording over the whole time";
    });
}

// A device that gives a channel one stream at a time (set once the cell plays the main
// stream, as the cell's own switch would be refused too) refuses the dialog's own sub stream: the dialog's picture comes from the cell's stream,
// and the cell's recording goes on.
TEST(LiveClientImageSettings, ARefusedSecondStreamShowsTheCellsPictureAndTheRecordingGoesOn)
{
    // The parameter 0 leaves the recorder without analog channels. The limit of one stream is not
    // part of these options; it is switched on later, while the client runs.
    liveclient::Run run(recorder(devsim::SimDeviceKind::Nvr, 0));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    seed(run.sim(), 4, [](uint32_t) { return Osd(); });

    runClient(run, [](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        settings->m_bCompleteVersion = true;
        settings->fileRecordType.setValue(2);  // MP4, which ffprobe reads
        PreviewVideoFrame* cell = playingCell(live, kChannel);
        ASSERT_NE(cell, nullptr);
        PreviewVideo* video = cell->m_pVideo;

        // A double click fills the grid with the cell, which then plays the main stream.
        const std::size_t before = sim.Openings().size();
        QTest::mouseClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        QTest::mouseDClick(cell, Qt::LeftButton, Qt::NoModifier, cell->rect().center());
        const std::string mainStream = "opening: channel 1 main stream over tcp";
        ASSERT_TRUE(liveclient::WaitUntil(
            [&] {
                // The list is fetched anew on each try, and the entries that were there before the
                // double click are skipped. A main stream opened earlier therefore cannot pass for
                // the one the double click asks for.
                const std::vector<std::string> now = openings(sim);
                return std::find(now.begin() + long(before), now.end(), mainStream) != now.end();
            },
            kPictureWaitMs))
            << "the cell did not open the main stream";
        // The limit set next counts on the main stream being in place, so the cell must be showing
        // its picture before the device starts to refuse further streams.
        ASSERT_TRUE(waitPaints(cell));
        sim.OnePreviewPerChannel(true);

        ASSERT_TRUE(clickRecordEntry(live, cell));
        ASSERT_TRUE(video->m_bRecord);
        QElapsedTimer recorded;
        recorded.start();
        const QString file = video->m_recordFile;
        ASSERT_FALSE(file.isEmpty());
        // Counted after the main stream has opened and the recording has begun. The same number
        // later means that the device accepted no further stream while the dialog was showing its
        // picture.
        const std::size_t openingsBefore = sim.Openings().size();

        inDialog(live, cell, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            // The device turns down a stream of the dialog's own, so the only pictures of this
            // channel that can arrive are those of the stream the cell already has.
            EXPECT_TRUE(showsThePattern(d)) << "the channel's picture from the cell's stream";
            const qint64 sizeAtOpen = QFileInfo(file).size();
            EXPECT_TRUE(liveclient::WaitUntil([&] { return QFileInfo(file).size() > sizeAtOpen + 4096; }, kAnswerWaitMs))
                << "the recording stopped growing while the dialog was open";
            EXPECT_EQ(sim.Openings().size(), openingsBefore) << "the device accepted a second stream";
            EXPECT_TRUE(video->m_bRecord);
            shot(d.content, "image-settings-cell-picture");
        });
        EXPECT_TRUE(waitPaints(cell)) << "the cell's picture is back";

        ASSERT_TRUE(clickRecordEntry(live, cell));
        const double seconds = recorded.elapsed() / 1000.0;
        EXPECT_FALSE(video->m_bRecord);
        const auto probe = vn::testmedia::ProbeStream(file.toStdString(), "v:0");
        EXPECT_EQ(probe.count("error"), 0u);
        const auto duration = probe.find("duration");
        ASSERT_NE(duration, probe.end());
        EXPECT_NEAR(std::atof(duration->second.c_str()), seconds, 2.0) << "one recording over the whole time";
        sim.OnePreviewPerChannel(false);
    });
}

// The steps build on each other. Each expected record is the last one the device accepted with the
// new bytes changed: the drag, then the pair of clicks, then the restore. A step put in between or
// left out also changes what the later ones must compare with.
TEST(LiveClientImageSettings, ColourTabShowsTheDevicesColoursAndSendsEachChangeAndTheRestore)
{
    liveclient::Run run(recorder(devsim::SimDeviceKind::Nvr, 0));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    seed(run.sim(), 4, [](uint32_t) { return Osd(); });
    vntest::ScratchDir dir("vn-image-settings");
    // The channel streams a picture of four coloured quarters, so that four sampled pixels are
    // enough to tell that this channel's picture is shown, the right way round.
    ASSERT_TRUE(streamQuadrants(run.sim(), kChannel, dir.file("quadrants.png")));

    runClient(run, [](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        PreviewVideoFrame* cell = playingCell(live, kChannel);
        ASSERT_NE(cell, nullptr);
        // These three counts mark where the dialog's own traffic begins. The cell has already
        // caused requests and openings by now, and the helpers take the count as the place to
        // start reading from.
        const std::size_t queriesBefore = sim.Requests(kQuery).size();
        const std::size_t writesBefore = sim.Params().Writes().size();
        const std::size_t openingsBefore = sim.Openings().size();

        const bool opened = inDialog(live, cell, [&](Dialog& d) {
            // The title is looked for among all labels of the frame, since it is known by its text
            // and not by an object name.
            bool titled = false;
            for (QLabel* label : d.frame->findChildren<QLabel*>()) titled |= label->text() == LoadStringFromID(kTextTitle);
            EXPECT_TRUE(titled) << "the frame's title";
            auto* tabs = d.get<QTabWidget>("tabWidget");
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->count(), 3);
            const char* const pages[] = {"tab", "tab_2", "tab_3"};
            // Text ids in the order of the pages above, so title and page are checked together and
            // a swapped pair of tabs fails on both.
            const int titles[] = {761, 862, 863};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(tabs->widget(i)->objectName().toStdString(), pages[i]) << "tab " << i;
                EXPECT_EQ(tabs->tabText(i).toStdString(), textOf(titles[i])) << "tab " << i;
            }
            EXPECT_EQ(tabs->currentIndex(), 0);

            // The three queries leave light, OSD, colour, once each; closing stays off until
            // the last answer, and loading the values sends nothing.
            ASSERT_TRUE(loaded(d));
            // Comparing the whole list checks the order and, at the same time, that no query was
            // sent twice.
            EXPECT_EQ(requests(sim, kQuery, queriesBefore), (std::vector<uint16_t>{kLight, kOsd, kColour}));
            EXPECT_EQ(d.watch->count(kQueryAnswer), 3);
            // The watcher noted the state of the dialog as each answer arrived, so this can be
            // checked after the loading is over. The last answer is included: closing must still
            // have been off when it came in.
            for (const AnswerWatch::Arrival& a : d.watch->arrivals()) {
                if (a.type != kQueryAnswer) continue;
                EXPECT_FALSE(a.closeEnabled) << "closing was on before every answer came";
                EXPECT_EQ(a.writes, writesBefore) << "a set left while loading";
            }
            EXPECT_EQ(d.info(), "") << "no load failure";

            // The picture is the channel's own sub stream, not the cell's.
            auto* picture = d.get<QWidget>("PictureStream");
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->size(), QSize(352, 288));
            // Samples the middle of each quarter, far from the borders where video coding mixes
            // the colours. near() allows for the small shifts that coding and conversion leave in
            // a plain area.
            const auto showsQuadrants = [&] {
                const QImage shown = picture->grab().toImage();
                for (int q = 0; q < 4; ++q) {
                    if (!near(shown.pixelColor(quadrantMiddle(q, shown.size())), kQuadrants[q])) return false;
                }
                return true;
            };
            EXPECT_TRUE(liveclient::WaitUntil(showsQuadrants, kPictureWaitMs)) << "the channel's picture";
            // The cell's stream goes on under the dialog; the device sees at most the
            // channel's sub stream opened for the dialog's picture (none when the cell's own
            // stream is that sub stream and the link is shared).
            const std::vector<std::string> now = openings(sim);
            for (auto it = now.begin() + long(openingsBefore); it != now.end(); ++it) {
                EXPECT_EQ(*it, "opening: channel 1 sub stream over tcp");
            }
            // Either no new stream or one. Together with the loop above this excludes a second
            // attempt as well as a main stream opened for the small picture.
            EXPECT_LE(now.size(), openingsBefore + 1);
            shot(d.content, "image-settings-osd-tab");

            clickTab(tabs, 1);
            ASSERT_EQ(tabs->currentIndex(), 1);
            struct Row {
                const char* slider;
                const char* spin;
                int value;
            };
            // Four different values, so that a control tied to the wrong field of the record shows
            // up. The object names are matched exactly: "mSaturationSpinbox" has a small b, unlike
            // the other three.
            const Row rows[] = {{"mColorSlider", "mColorSpinBox", 21},
                                {"mBrightnessSlider", "mBrightnessSpinBox", 41},
                                {"mContrastSlider", "mContrastSpinBox", 61},
                                {"mSaturationSlider", "mSaturationSpinbox", 81}};
            for (const Row& row : rows) {
                auto* slider = d.get<QSlider>(row.slider);
                auto* spin = d.get<QSpinBox>(row.spin);
                ASSERT_TRUE(slider != nullptr && spin != nullptr) << row.slider;
                EXPECT_EQ(slider->value(), row.value) << row.slider;
                EXPECT_EQ(spin->value(), row.value) << row.spin;
                EXPECT_EQ(slider->maximum(), 255) << row.slider;
                EXPECT_EQ(spin->maximum(), 255) << row.spin;
            }
            EXPECT_TRUE(d.get<QGroupBox>("groupBox_rgb")->isEnabled());
            // Changes are sent with a delay, so the absence of a set means something only after a
            // wait. The same wait follows the first set in the later steps, to catch a second one.
            liveclient::Spin(700);
            EXPECT_EQ(sim.Params().Writes().size(), writesBefore) << "showing the values sent a set";
            shot(d.content, "image-settings-colour-tab");

            // A drag of the brightness handle goes out as one set of brightness alone; the
            // device's sunrise and sunset stay.
            auto* brightness = d.get<QSlider>("mBrightnessSlider");
            auto* contrast = d.get<QSlider>("mContrastSlider");
            auto* saturation = d.get<QSlider>("mSaturationSlider");
            // The drag starts at the pixel for 100 and goes 8 steps of 5 pixels, 40 in all, to the
            // right. How many values that makes depends on the slider's width, so the result is
            // read back and only required to be above 100.
            const QPoint from = sliderPixel(brightness, 100);
            press(brightness, from);
            for (int step = 1; step <= 8; ++step) moveTo(brightness, from + QPoint(step * 5, 0));
            release(brightness, from + QPoint(40, 0));
            const int dragged = brightness->value();
            EXPECT_GT(dragged, 100);
            EXPECT_EQ(d.get<QSpinBox>("mBrightnessSpinBox")->value(), dragged);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !writes(sim, kColour, writesBefore).empty(); }, kAnswerWaitMs));
            liveclient::Spin(700);
            // Read again after the wait and not taken from the loop above, which stops at the
            // first set; only now would a second set for the same drag be in the list.
            auto sent = writes(sim, kColour, writesBefore);
            ASSERT_EQ(sent.size(), 1u) << "one set for the whole drag";
            ASSERT_EQ(sent[0].records.size(), 1u);
            // The full record as the device was given it, with one byte replaced. differences()
            // returns the offsets of unequal bytes, so a failure names the bytes that are wrong.
            // The cast loses nothing, since the slider ends at 255.
            Bytes expected = colourRecord(kChannel);
            expected[kBrightness] = uint8_t(dragged);
            EXPECT_EQ(differences(sent[0].records[0], expected), std::vector<std::size_t>{})
                << "brightness alone changes; the times stay the device's";
            EXPECT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs));

            // Brightness, then contrast within one tick: both reach the device, in order.
            const std::size_t beforePair = sim.Params().Writes().size();
            clickSliderAt(brightness, 200);
            clickSliderAt(contrast, 210);
            // The slider still takes the press itself after the jump, and may step once more
            // when its handle does not cover the pressed pixel.
            const int newBrightness = brightness->value(), newContrast = contrast->value();
            EXPECT_NEAR(newBrightness, 200, 1);
            EXPECT_NEAR(newContrast, 210, 1);
            // Checked before anything waits for the device, while both changes are still pending.
            // Closing at this moment would have to drop them or send them late.
            EXPECT_FALSE(d.closeEnabled()) << "closing is off while changes wait";
            ASSERT_TRUE(liveclient::WaitUntil([&] { return writes(sim, kColour, beforePair).size() >= 2; }, kAnswerWaitMs));
            liveclient::Spin(700);
            sent = writes(sim, kColour, beforePair);
            ASSERT_EQ(sent.size(), 2u) << "one set per changed value";
            // The second set carries the first change too. With the seeded contrast of 61, the
            // first record holds a brightness of about 200 and a contrast of 61, the second about
            // 200 and 210. A second record built from the values first loaded would undo the
            // brightness.
            Bytes first = expected;
            first[kBrightness] = uint8_t(newBrightness);
            Bytes second = first;
            second[kContrast] = uint8_t(newContrast);
            EXPECT_EQ(differences(sent[0].records.at(0), first), std::vector<std::size_t>{});
            EXPECT_EQ(differences(sent[1].records.at(0), second), std::vector<std::size_t>{});
            EXPECT_EQ(held(sim, kColour).elements.at(kChannel), second) << "the device holds both";
            EXPECT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs));
            EXPECT_TRUE(d.closeEnabled());

            // Default: the restore request, then a fresh read shows the factory colours.
            auto* restore = d.tableButton(864);
            ASSERT_NE(restore, nullptr);
            // The button leads to a write followed by a read, so both counts are taken to check
            // one of each.
            const std::size_t beforeRestore = sim.Params().Writes().size();
            const std::size_t queriesBeforeRestore = sim.Requests(kQuery).size();
            QTest::mouseClick(restore, Qt::LeftButton);
            // The button is off from the click on, so that the restore cannot be asked for twice.
            // It comes back with the new values, which the next wait checks together.
            EXPECT_FALSE(restore->isEnabled());
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] {
                    return restore->isEnabled() && brightness->value() == 128 && contrast->value() == 128 &&
                           saturation->value() == 128 && d.get<QSlider>("mColorSlider")->value() == 128;
                },
                kAnswerWaitMs))
                << "the sliders show the device's defaults and the button is back";
            sent = writes(sim, kColour, beforeRestore);
            ASSERT_EQ(sent.size(), 1u);
            // The request repeats the colours the device already holds and sets only the restore
            // byte. The values of 128 are not sent by the client; they come from the device with
            // the read that follows.
            Bytes asked = second;
            asked[kRestore] = 1;
            EXPECT_EQ(differences(sent[0].records.at(0), asked), std::vector<std::size_t>{}) << "the restore request";
            EXPECT_EQ(requests(sim, kQuery, queriesBeforeRestore), std::vector<uint16_t>{kColour}) << "then one read";
            EXPECT_EQ(d.info(), textOf(kTextSaved));
            liveclient::Spin(700);
            // Moving the sliders to the values read must not count as a change by the operator, or
            // each restore would be followed by sets of the same values.
            EXPECT_EQ(writes(sim, kColour, beforeRestore).size(), 1u) << "showing the defaults sent nothing";

            // A set the device refuses reports the failure; the slider keeps the choice.
            sim.Params().Refuse(kWrite, kColour, kNoRightAck);
            // The restore left saturation at 128, so 90 is a real change. After the refusal the
            // slider stays at 90 as the operator's choice, and the text alone tells that it was
            // not saved.
            clickSliderAt(saturation, 90);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextNotSaved); }, kAnswerWaitMs))
                << d.info();
            EXPECT_EQ(saturation->value(), 90);
            shot(d.content, "image-settings-colour-refused");
            sim.Params().Refuse(kWrite, kColour, 0);
        });
        // Without a dialog nothing was taken from the cell, so there is no return of its picture
        // to look at.
        if (!opened) return;
        // The cell has its picture back.
        EXPECT_TRUE(waitPaints(cell));
    });
}

// Saving sends the records of all four channels in one set, so a careless save could overwrite the
// other channels. Both halves of the test therefore compare every record byte by byte: first with
// an edit of the short name and the positions on channel 1, then with an edit of the long name on
// channel 2.
TEST(LiveClientImageSettings, OsdTabPlacesTheCaptionsAndSavesEveryChannelWithOnlyTheEditedFieldsChanged)
{
    liveclient::Run run(recorder(devsim::SimDeviceKind::Nvr, 0));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    // Each channel gets names of its own, so a record saved under the wrong channel is noticed.
    // Channel 2 alone carries the flag that makes the dialog show and edit the long name in place
    // of the short one.
    const auto osdOf = [](uint32_t c) {
        Osd osd;
        osd.name = "Gate " + std::to_string(c);
        osd.longName = "Gate " + std::to_string(c) + ", the long name";
        if (c == 2) osd.newNameFlag = 165;
        return osd;
    };
    seed(run.sim(), 4, osdOf);

    runClient(run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        // What the device holds before the save, the base for all comparisons. It is not const
        // because it is read again before the second dialog.
        std::vector<Bytes> device = held(sim, kOsd).elements;
        ASSERT_EQ(device.size(), 4u);

        PreviewVideoFrame* cell = playingCell(live, kChannel);
        inDialog(live, cell, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            EXPECT_EQ(d.info(), "");
            EXPECT_TRUE(d.get<QGroupBox>("groupBox_name")->isEnabled());
            auto* name = d.get<QLineEdit>("lineEdit_name");
            auto* showName = d.get<QCheckBox>("m_pChkShowName");
            auto* showTime = d.get<QCheckBox>("m_pChkShowTime");
            auto* dateFormat = d.get<QComboBox>("combox_dateFormat");
            auto* timeFormat = d.get<QComboBox>("combox_timeFormat");
            auto* apply = d.tableButton(853);
            ASSERT_TRUE(name && showName && showTime && dateFormat && timeFormat && apply);
            EXPECT_EQ(name->text().toStdString(), "Gate 1");
            EXPECT_TRUE(showName->isChecked());
            EXPECT_TRUE(showTime->isChecked());
            // Index 1 is the date with the year first and index 0 the time in 24 hours; the
            // caption on the picture is checked for the same form below.
            EXPECT_EQ(dateFormat->currentIndex(), 1);
            EXPECT_EQ(timeFormat->currentIndex(), 0);
            EXPECT_TRUE(dateFormat->isVisible()) << "a digital channel shows the format rows";

            // Device positions in the 704 x 576 frame, halved on the 352 x 288 picture.
            auto* picture = d.get<QWidget>("PictureStream");
            ASSERT_NE(picture, nullptr);
            QLabel* nameLabel = nameCaption(picture, QStringLiteral("Gate 1"));
            QLabel* timeLabel = timeCaption(picture, QStringLiteral("Gate 1"));
            ASSERT_TRUE(nameLabel != nullptr && timeLabel != nullptr);
            // The seeded x of the name is 101, and halving it in whole numbers gives 50. The odd
            // unit is lost here, which is why the save further down expects 100 and not 101.
            EXPECT_EQ(nameLabel->pos(), QPoint(50, 20));
            EXPECT_EQ(timeLabel->pos(), QPoint(150, 250));
            EXPECT_TRUE(QDateTime::fromString(timeLabel->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
                << "date mode 1: " << timeLabel->text().toStdString();
            shot(d.content, "image-settings-osd-loaded");

            // Dragging the date-time caption: a move that would leave the picture is refused
            // whole, and the caption follows again when the mouse comes back.
            const QPoint grab = timeLabel->geometry().center();
            const QPoint start = timeLabel->pos();
            // The mouse events go to the picture and not to the label: the picture finds the
            // caption under the pointer and moves it.
            press(picture, grab);
            // From x 150 this would lead to -50, outside the picture, while y would go from 250 to
            // 255, which is allowed. The whole move is refused, so y must not change either.
            moveTo(picture, grab + QPoint(-200, 5));
            EXPECT_EQ(timeLabel->pos(), start) << "out to the left in x only: no slide along the edge";
            // The position follows from the distance to the point first grabbed, not from the last
            // move. The refused move before has no effect, and the caption lands at (162, 256).
            moveTo(picture, grab + QPoint(12, 6));
            EXPECT_EQ(timeLabel->pos(), start + QPoint(12, 6));
            moveTo(picture, grab + QPoint(1000, 6));
            EXPECT_EQ(timeLabel->pos(), start + QPoint(12, 6)) << "stopped at the right edge";
            // The caption ends at (170, 256), which is doubled for the device to 340 and 512 in
            // the record checked after Apply.
            moveTo(picture, grab + QPoint(20, 6));
            EXPECT_EQ(timeLabel->pos(), start + QPoint(20, 6));
            release(picture, grab + QPoint(20, 6));
            // The name caption pushed up against the top stops there.
            const QPoint nameGrab = nameLabel->geometry().center();
            press(picture, nameGrab);
            // The name stands at y 20, so 30 up would give -10 and is refused, while 20 up gives
            // exactly 0 and is accepted: the edge itself belongs to the picture.
            moveTo(picture, nameGrab + QPoint(0, -30));
            EXPECT_EQ(nameLabel->pos(), QPoint(50, 20));
            moveTo(picture, nameGrab + QPoint(0, -20));
            EXPECT_EQ(nameLabel->pos(), QPoint(50, 0));
            release(picture, nameGrab + QPoint(0, -20));

            // A new name and the time hidden; typing leaves the caption as it was.
            name->setFocus();
            // Selects the old name first, so that the typed text replaces it and is not added to
            // it.
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QStringLiteral("Gate east"));
            EXPECT_EQ(nameLabel->text().toStdString(), "Gate 1");
            showTime->click();
            EXPECT_FALSE(showTime->isChecked());
            liveclient::Spin(400);
            EXPECT_TRUE(writes(sim, kOsd).empty()) << "nothing is sent before Apply";

            apply->click();
            // Looked at straight after the click, before the answer can have been handled. Both
            // come back once the device has answered.
            EXPECT_FALSE(apply->isEnabled());
            EXPECT_FALSE(d.closeEnabled());
            ASSERT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs))
                << d.info();
            EXPECT_TRUE(apply->isEnabled());
            EXPECT_TRUE(d.closeEnabled());
            // The caption changes only now, with the device's consent; while typing it still
            // showed "Gate 1".
            EXPECT_EQ(nameLabel->text().toStdString(), "Gate east") << "the accepted name on the picture";
            const auto sent = writes(sim, kOsd);
            ASSERT_EQ(sent.size(), 1u);
            ASSERT_EQ(sent[0].records.size(), 4u) << "every channel's record";
            for (uint32_t c = 0; c < 4; ++c) {
                ASSERT_EQ(sent[0].records[c].size(), kOsdBytes);
                // The dialog edits one channel but sends the whole table, so the other three
                // records must go back exactly as they were read.
                if (c != kChannel) {
                    EXPECT_EQ(differences(sent[0].records[c], device[c]), std::vector<std::size_t>{}) << c;
                }
            }
            const Bytes& mine = sent[0].records[kChannel];
            // Each pair is a range of offsets whose end is not included. The first runs from the
            // name's x to the end of the time's y, hence the + 2 for a 16-bit value; the others
            // are the 40 bytes of the short name and the one byte of the preview flag.
            EXPECT_TRUE(onlyWithin(differences(mine, device[kChannel]),
                                   {{kNamePosX, kTimePosY + 2}, {kChnName, kChnName + 40}, {kPreviewTimeFlag, kPreviewTimeFlag + 1}}));
            EXPECT_EQ(devsim::SimGet<uint16_t>(mine, kNamePosX), 100) << "101 shown at 50 is saved as 100";
            EXPECT_EQ(devsim::SimGet<uint16_t>(mine, kNamePosY), 0);
            // Twice the final caption position: 170 gives 340 here, and 256 gives 512 below.
            EXPECT_EQ(devsim::SimGet<uint16_t>(mine, kTimePosX), 340);
            EXPECT_EQ(devsim::SimGet<uint16_t>(mine, kTimePosY), 512);
            EXPECT_EQ(text(mine, kChnName, 40), "Gate east");
            EXPECT_EQ(mine[kPreviewTimeFlag], 0);
            EXPECT_EQ(mine[kRecTimeFlag], 1) << "a recorder of UiType 0 keeps its recording flag";
            EXPECT_EQ(text(mine, kNewChName, 128), "Gate 1, the long name") << "the long name the dialog did not edit";
            EXPECT_EQ(held(sim, kOsd).elements, sent[0].records) << "the device holds what was sent";
            shot(d.content, "image-settings-osd-saved");
        });
        // Taken again because the first dialog changed channel 1. Compared with the old copy, the
        // second save would seem to have altered that channel.
        device = held(sim, kOsd).elements;

        // A channel whose name is the long one: the dialog edits "NewChName".
        PreviewVideoFrame* second = playingCell(live, 2);
        const std::size_t writesBefore = sim.Params().Writes().size();
        inDialog(live, second, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            auto* name = d.get<QLineEdit>("lineEdit_name");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text().toStdString(), "Gate 2, the long name");
            EXPECT_NE(nameCaption(d.get<QWidget>("PictureStream"), QStringLiteral("Gate 2, the long name")), nullptr);
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, QStringLiteral("Gate two renamed"));
            d.tableButton(853)->click();
            ASSERT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs));
            const auto sent = writes(sim, kOsd, writesBefore);
            ASSERT_EQ(sent.size(), 1u);
            ASSERT_EQ(sent[0].records.size(), 4u);
            for (uint32_t c = 0; c < 4; ++c) {
                if (c != 2) {
                    EXPECT_EQ(differences(sent[0].records[c], device[c]), std::vector<std::size_t>{}) << c;
                }
            }
            const Bytes& mine = sent[0].records.at(2);
            // The positions may differ although nothing was dragged: they pass through the halved
            // picture, and an odd value such as 101 comes back as 100. The short name is not among
            // the ranges, so a change there fails.
            EXPECT_TRUE(onlyWithin(differences(mine, device[2]), {{kNamePosX, kTimePosY + 2}, {kNewChName, kNewChName + 128}}));
            EXPECT_EQ(text(mine, kNewChName, 128), "Gate two renamed");
            EXPECT_EQ(text(mine, kChnName, 40), "Gate 2") << "the short name the dialog did not edit";
        });
    });
}

// On this kind of recorder one box stands for two flags: it shows the recording flag and writes
// both. The test then goes on to the light tab, where the recorder offers lists for the level, the
// mode and the strobe frequency.
TEST(LiveClientImageSettings, HybridRecorderShowTimeWritesBothFlagsAndTheStrobeListTheFlashFrequency)
{
    liveclient::Run run(recorder(devsim::SimDeviceKind::Hdvr, 4));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    seed(run.sim(), 4, [](uint32_t) {
        Osd osd;
        // The two flags start out different, so the state of the box tells which of them it shows:
        // unchecked means the recording flag. The click then has to raise that one and leave the
        // preview flag at 1.
        osd.previewTime = 1;
        osd.recTime = 0;
        return osd;
    });

    runClient(run, [](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        const std::vector<Bytes> device = held(sim, kOsd).elements;
        PreviewVideoFrame* cell = playingCell(live, kChannel);
        inDialog(live, cell, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            EXPECT_EQ(d.info(), "");
            auto* showTime = d.get<QCheckBox>("m_pChkShowTime");
            ASSERT_NE(showTime, nullptr);
            EXPECT_FALSE(showTime->isChecked()) << "the box shows the recording flag";
            EXPECT_FALSE(d.get<QComboBox>("combox_dateFormat")->isVisible()) << "an analog channel hides the format rows";
            showTime->click();
            d.tableButton(853)->click();
            ASSERT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs));
            const auto sent = writes(sim, kOsd);
            ASSERT_EQ(sent.size(), 1u);
            const Bytes& mine = sent[0].records.at(kChannel);
            EXPECT_EQ(mine[kPreviewTimeFlag], 1);
            EXPECT_EQ(mine[kRecTimeFlag], 1) << "the box writes both flags";
            // The format rows are hidden on an analog channel, yet their values share this byte of
            // the record. It has to go back as it came and not as the hidden lists happen to
            // stand.
            EXPECT_EQ(mine[kModeByte], device[kChannel][kModeByte]) << "the hidden formats go back as received";

            // The recorder's light rows: switch, level, mode, strobe frequency and siren.
            auto* tabs = d.get<QTabWidget>("tabWidget");
            clickTab(tabs, 2);
            ASSERT_EQ(tabs->currentIndex(), 2);
            EXPECT_TRUE(d.get<QGroupBox>("groupBox_light")->isEnabled());
            for (const char* shown : {"m_pLightControl", "combox_Lightlevel", "combox_lightMode", "combox_StrobeFrequency",
                                      "m_pSirenControl"}) {
                EXPECT_TRUE(d.get<QWidget>(shown)->isVisible()) << shown;
            }
            // These controls exist in the dialog and are hidden, not absent; the camera test finds
            // the two sliders shown and the lists hidden.
            for (const char* hidden : {"m_pSetLightValue", "m_pSetSirenValue", "spinBox_SirenDuration"}) {
                EXPECT_FALSE(d.get<QWidget>(hidden)->isVisible()) << hidden;
            }
            auto* strobe = d.get<QComboBox>("combox_StrobeFrequency");
            EXPECT_EQ(d.get<QComboBox>("m_pLightControl")->currentIndex(), 1);
            EXPECT_EQ(d.get<QComboBox>("combox_Lightlevel")->currentIndex(), 1) << "50 is the middle level";
            EXPECT_EQ(d.get<QComboBox>("combox_lightMode")->currentIndex(), 1);
            EXPECT_EQ(strobe->currentIndex(), 2) << "the device's flash frequency";
            EXPECT_EQ(d.get<QComboBox>("m_pSirenControl")->currentIndex(), 0);
            EXPECT_TRUE(showsThePattern(d)) << "the channel's picture";
            shot(d.content, "image-settings-light-recorder");

            // The lowest frequency: the set carries it with the mode and the level's value.
            strobe->setFocus();
            // Home takes a combo box to its first entry, here from index 2 to 0, as an operator
            // would do with the keyboard.
            QTest::keyClick(strobe, Qt::Key_Home);
            EXPECT_EQ(strobe->currentIndex(), 0);
            // Light sets are recorded apart from the other writes. No count is taken beforehand,
            // because nothing in this test has sent one until now.
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !sim.Params().LiveWrites().empty(); }, kAnswerWaitMs));
            liveclient::Spin(700);
            const auto lights = sim.Params().LiveWrites();
            ASSERT_EQ(lights.size(), 1u);
            EXPECT_EQ(lights[0].first, kChannel);
            // Two bytes differ from the seeded record though only the frequency was chosen. The
            // list knows levels, not exact values: the device's 50 was shown as the middle level,
            // and a set sends that level's own value, 70.
            Bytes expected = lightRecord(kChannel);
            expected[kFlashFrequency] = 0;
            expected[kFloodLightValue] = 70;  // the middle level's value
            EXPECT_EQ(differences(lights[0].second, expected), std::vector<std::size_t>{});
            EXPECT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs));
        });
    });
}

// A camera has its light announced by a bit of its page control and not by a channel ability, and
// its tab offers sliders where the recorder has lists. Moving the light slider while the light is
// off must also switch it on, in one and the same set.
TEST(LiveClientImageSettings, CameraLightTabShowsFourRowsAndItsSliderSwitchesTheLightOnAtThatValue)
{
    liveclient::Options options;
    options.ipCamera = true;
    options.pageControl2 = 1u << 27;  // the camera has a light
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    seed(run.sim(), 4, [](uint32_t) { return Osd(); });
    // The light starts switched off, so that the slider has something to switch on. The record is
    // stored after seed, so that it is the one channel 0 ends up with.
    Bytes dark = lightRecord(0);
    dark[kFloodLightMode] = 0;
    run.sim().Params().SetLiveRecord(0, dark);

    runClient(run, [&](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        PreviewVideoFrame* cell = playingCell(live, 0);
        inDialog(live, cell, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            EXPECT_EQ(d.info(), "");
            auto* tabs = d.get<QTabWidget>("tabWidget");
            ASSERT_EQ(tabs->count(), 3);
            clickTab(tabs, 2);

            for (const char* shown : {"m_pLightControl", "m_pSetLightValue", "m_pSirenControl", "m_pSetSirenValue"}) {
                EXPECT_TRUE(d.get<QWidget>(shown)->isVisible()) << shown;
            }
            for (const char* hidden : {"combox_Lightlevel", "combox_lightMode", "combox_StrobeFrequency",
                                       "spinBox_SirenDuration"}) {
                EXPECT_FALSE(d.get<QWidget>(hidden)->isVisible()) << hidden;
            }
            auto* light = d.get<QSlider>("m_pSetLightValue");
            auto* control = d.get<QComboBox>("m_pLightControl");
            // The stored brightness is shown even though the light is off; the switch and the
            // value are separate fields of the record.
            EXPECT_EQ(light->value(), 50);
            EXPECT_EQ(d.get<QLabel>("m_pLabLightValue")->text().toStdString(), "50");
            EXPECT_EQ(d.get<QSlider>("m_pSetSirenValue")->value(), 5);
            EXPECT_EQ(control->currentIndex(), 0);
            EXPECT_TRUE(showsThePattern(d)) << "the camera's picture";
            shot(d.content, "image-settings-light-camera");

            clickSliderAt(light, 30);
            EXPECT_EQ(light->value(), 30);
            // Nobody touched this list: the slider moved it from 0 to 1. The change must not lead
            // to a set of its own, which the count of one below checks.
            EXPECT_EQ(control->currentIndex(), 1) << "the light is switched on";
            EXPECT_EQ(d.get<QLabel>("m_pLabLightValue")->text().toStdString(), "30");
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !sim.Params().LiveWrites().empty(); }, kAnswerWaitMs));
            liveclient::Spin(700);
            const auto lights = sim.Params().LiveWrites();
            ASSERT_EQ(lights.size(), 1u);
            // One record carries the whole change: the mode goes from 0 to 1, the value from 50 to
            // 30, and the button field says 2. The recorder's set above leaves that last field as
            // it was.
            Bytes expected = dark;
            expected[kFloodLightMode] = 1;
            expected[kFloodLightValue] = 30;
            expected[kOperBtn] = 2;
            EXPECT_EQ(differences(lights[0].second, expected), std::vector<std::size_t>{});

            // A camera's colours run to 255 as well.
            EXPECT_EQ(d.get<QSlider>("mBrightnessSlider")->maximum(), 255);
        });
    });
}

// Two failures at once, a refused OSD read and a refused stream, must each stay confined to their
// own part: the OSD tab goes off, while colours, light and the picture go on working.
TEST(LiveClientImageSettings, UnansweredOsdAndARefusedSecondStreamLeaveTheRestOfTheDialogWorking)
{
    liveclient::Run run(recorder(devsim::SimDeviceKind::Nvr, 0));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    seed(run.sim(), 4, [](uint32_t) { return Osd(); });

    runClient(run, [](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        PreviewVideoFrame* cell = playingCell(live, kChannel);
        ASSERT_NE(cell, nullptr);
        // Both refusals come after the cell has started to play. Set earlier, the refusal of
        // previews would hit the cell as well, and the dialog would have no stream to borrow.
        sim.Params().Refuse(kQuery, kOsd, kNoRightAck);
        sim.RefusePreviews(11);
        const std::size_t openingsBefore = sim.Openings().size();
        inDialog(live, cell, [&](Dialog& d) {
            // Loading also ends when an answer is a refusal. If the dialog waited for a good
            // answer to each query, it could not be closed here.
            ASSERT_TRUE(loaded(d));
            EXPECT_EQ(d.info(), textOf(kTextNotRead));
            EXPECT_FALSE(d.get<QGroupBox>("groupBox_name")->isEnabled()) << "the OSD tab stays off";
            EXPECT_TRUE(d.get<QGroupBox>("groupBox_rgb")->isEnabled());
            EXPECT_TRUE(d.get<QGroupBox>("groupBox_light")->isEnabled());
            // The colour query comes after the OSD query, so the right value here also shows that
            // the refused one did not stop those behind it.
            EXPECT_EQ(d.get<QSlider>("mBrightnessSlider")->value(), 41);

            // The device refuses another stream: the dialog stays usable, and its picture comes
            // from the stream the cell keeps playing, with the clock running.
            EXPECT_TRUE(d.content->isEnabled());
            // The message about missing video would be wrong here, since the cell's stream
            // supplies the picture.
            EXPECT_NE(lastToast().toStdString(), textOf(kTextNoVideo));
            EXPECT_EQ(sim.Openings().size(), openingsBefore);
            auto* picture = d.get<QWidget>("PictureStream");
            ASSERT_NE(picture, nullptr);
            QLabel* clock = timeCaption(picture, QString());
            ASSERT_NE(clock, nullptr);
            const QString first = clock->text();
            // The caption is compared with its own earlier text, so the test needs no knowledge of
            // the time or the format; three seconds leave room for several ticks.
            EXPECT_TRUE(liveclient::WaitUntil([&] { return clock->text() != first; }, 3000)) << "the clock runs";
            EXPECT_TRUE(showsThePattern(d)) << "the channel's picture from the cell's stream";
            shot(d.content, "image-settings-refused");

            // The colour tab still saves.
            clickTab(d.get<QTabWidget>("tabWidget"), 1);
            clickSliderAt(d.get<QSlider>("mBrightnessSlider"), 90);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return d.info() == textOf(kTextSaved); }, kAnswerWaitMs));
            // Read from the device itself, so the save is proved by what it holds and not just by
            // the text in the dialog.
            EXPECT_EQ(held(sim, kColour).elements.at(kChannel)[kBrightness], 90);
        });
        // Lifted only after the dialog has closed, so that the refusals were in force for its
        // whole life.
        sim.RefusePreviews(0);
        sim.Params().Refuse(kQuery, kOsd, 0);
    });
}

}  // namespace

namespace {

// Nothing seeded: the device delivers no colour or OSD record for the channel. Both parts stay
// disabled (no zeros offered for a save), the dialog says a read failed, and nothing is sent.
TEST(LiveClientImageSettings, PartsWhoseReadFailedStayDisabledAndSendNothing)
{
    liveclient::Run run(recorder(devsim::SimDeviceKind::Nvr, 0));
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();

    runClient(run, [](Live& live) {
        devsim::CDevSim& sim = live.run.sim();
        PreviewVideoFrame* cell = playingCell(live, kChannel);
        ASSERT_NE(cell, nullptr);
        // Counted before the dialog opens, so a set sent during loading would be noticed too.
        const std::size_t writesBefore = sim.Params().Writes().size();
        inDialog(live, cell, [&](Dialog& d) {
            ASSERT_TRUE(loaded(d));
            EXPECT_EQ(d.info(), textOf(kTextNotRead));
            EXPECT_FALSE(d.get<QGroupBox>("groupBox_name")->isEnabled());
            EXPECT_FALSE(d.get<QGroupBox>("groupBox_rgb")->isEnabled()) << "colours of zeros offered";
            // A set would go out with a delay, so the count is compared only after this wait.
            liveclient::Spin(700);
            EXPECT_EQ(sim.Params().Writes().size(), writesBefore);

            // The selected tab is drawn apart from the others.
            auto* tabs = d.get<QTabWidget>("tabWidget");
            ASSERT_NE(tabs, nullptr);
            QTabBar* bar = tabs->findChild<QTabBar*>();
            ASSERT_NE(bar, nullptr);
            const QImage drawn = bar->grab().toImage();
            // Takes the colour 3 pixels inside the tab's top left corner, which is past the border
            // line and clear of the title text.
            const auto fill = [&](int i) { return drawn.pixelColor(bar->tabRect(i).topLeft() + QPoint(3, 3)); };
            ASSERT_EQ(tabs->currentIndex(), 0);
            EXPECT_NE(fill(0), fill(1)) << "the selected tab looks like the others";
            // The two tabs not selected must look alike. This ties the difference found above to
            // the selection and not to tabs that each have a colour of their own.
            EXPECT_EQ(fill(1), fill(2));
        });
    });
}

}  // namespace
