// The live fisheye window against a recording device facade: its preview, the combination,
// mouse and PTZ texts it hands the facade, the relay limit, and its life inside the live
// cell's modal dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <memory>

#include "CellTestSupport.h"
#include "Dialog_Base.h"
#include "FisheyeWidget.h"
#include "PTZControlWidget.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "SSRadioButton.h"
#include "SSToolButton.h"
#include "VNFisheyeModeWidget.h"
#include "WindowServices.h"

using namespace celltest;

namespace {

// What the window asked of the fisheye calls of the facade.
struct FisheyeLog {
    std::vector<int> modes;
    std::vector<QJsonObject> mice;
    std::vector<QJsonObject> ptz;
};

// Records the three fisheye calls and leaves every other call to FakeFacade, which writes to the
// shared log. Each override returns 0 whatever it is given, so a refusal has to come from the base
// class.
class FisheyeFacade : public FakeFacade
{
public:
    FisheyeFacade(FacadeLog* log, FisheyeLog* fish) : FakeFacade(log), m_fish(fish) {}
    int setFisheyeMode(void*, vnFISHEYE_COMB_TYPE_E mode) override
    {
        m_fish->modes.push_back(mode);
        return 0;
    }
    int mouseCtrFisheye(void*, const char* json) override
    {
        // The text is parsed before it is stored, so comparisons ignore key order and spacing.
        // Text that doesn't parse is stored as an empty object and still counts as a call.
        m_fish->mice.push_back(QJsonDocument::fromJson(json).object());
        return 0;
    }
    int ptzCtrFisheye(void*, const char* json) override
    {
        m_fish->ptz.push_back(QJsonDocument::fromJson(json).object());
        return 0;
    }

private:
    // Not owned: it points at the fixture's record, so what is logged outlives a facade that is
    // replaced or deleted.
    FisheyeLog* m_fish;
};

// Malformed text gives an empty object and no error, so a typo in an expected literal shows up as
// a failed comparison.
QJsonObject Json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

class FisheyeWidgetTest : public CellFixture
{
protected:
    // A camera whose facade also records the fisheye calls; its channel 0 previews on the
    // main stream, as the live cell sets it before it opens the window.
    TestDevice* AddFisheyeDevice(quint64 id = 5)
    {
        TestDevice* device = AddDevice(id, Kind::Camera);
        auto* facade = new FisheyeFacade(&log, &fish);
        // The facade that AddDevice installed is deleted before its pointer is overwritten. The
        // swap has to come before a window or cell opens on the device, or their preview would
        // belong to a deleted facade.
        delete device->dev->m_dev;
        device->dev->m_dev = facade;
        device->facade = facade;
        device->ch(0)->m_nStreamType = 0;
        return device;
    }
    // Building the window is what starts the preview, so stream type, relay mode and refusal must
    // be set before this call. The window has no parent, so the returned pointer is its only
    // owner. The three child pointers are overwritten each time: Mouse, Wheel and the ptz signals
    // act on the window opened last, even while an earlier one still exists.
    std::unique_ptr<FisheyeWidget> Open(vnChannelData* ch)
    {
        auto window = std::make_unique<FisheyeWidget>(ch, nullptr);
        video = window->findChild<QWidget*>(QStringLiteral("m_pVideoWidget"));
        panel = window->findChild<VNFisheyeModeWidget*>(QStringLiteral("m_pFisheyeWidget"));
        ptz = window->findChild<PTZControlWidget*>(QStringLiteral("m_pPtzWidget"));
        return window;
    }
    void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // As in Qt's own events, the buttons still held leave out the one just released, so a
        // release carries NoButton there.
        QMouseEvent event(type, at, video->mapToGlobal(at.toPoint()), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        // Sent straight to the video widget with no hit test, so positions outside it, or that are
        // no numbers, arrive too. Delivery is synchronous, and the record can be checked on
        // return.
        QApplication::sendEvent(video, &event);
    }
    void Wheel(QPointF at, int delta)
    {
        // Only the vertical angle delta is filled in and the pixel delta stays empty. One notch of
        // an ordinary wheel is 120.
        QWheelEvent event(at, video->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(video, &event);
    }
    // Looks the timer up by object name and expects it in a window without a limit too; only its
    // running state tells the two apart.
    static bool RelayTimerRuns(FisheyeWidget* window)
    {
        return window->findChild<QTimer*>(QStringLiteral("relayTimer"))->isActive();
    }

    // Shared by all windows and devices of a test and never emptied by itself, so tests clear the
    // part they are about to count.
    FisheyeLog fish;
    // These three belong to the window opened last and dangle once it is destroyed.
    QWidget* video = nullptr;
    VNFisheyeModeWidget* panel = nullptr;
    PTZControlWidget* ptz = nullptr;
};

TEST_F(FisheyeWidgetTest, OpensOnePreviewOfTheChannelIntoItsVideoArea)
{
    // Type 3 stands for a value with no stream name: the preview still starts, with an empty
    // "stream type".
    const struct {
        quint64 streamType;
        const char* text;
    } cases[] = {{0, "main stream"}, {1, "sub stream"}, {2, "mobile stream"}, {3, ""}};
    TestDevice* device = AddFisheyeDevice();
    // Channel 1, not 0, so that a channel number left at zero would fail the comparison.
    vnChannelData* ch = device->ch(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared before Open because the constructor already starts the preview; clearing later
        // would wipe the entry under test.
        log.starts.clear();
        log.params.clear();
        ch->m_nStreamType = c.streamType;
        auto window = Open(ch);
        ASSERT_EQ(log.startCount(), 1);
        EXPECT_EQ(log.starts[0], Json(QStringLiteral(R"({"channel": 1, "stream type": "%1", "auto connect": true})")
                                          .arg(c.text).toUtf8()));
        // The picture goes to the video child, while the window itself is the receiver.
        EXPECT_EQ(log.params[0].window, video);
        EXPECT_EQ(log.params[0].receiver, window.get());
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("m_pLabInfo"))->text(), ch->itemName());
    }
}

TEST_F(FisheyeWidgetTest, TheChosenCombinationGoesToTheFacadeWhileThePreviewRuns)
{
    TestDevice* device = AddFisheyeDevice();
    auto window = Open(device->ch(0));
    // The ceiling button announces 3. The wall radio button then announces 25 on its own, as
    // changing the mounting also changes the combination in force.
    window->findChild<SSToolButton*>(QStringLiteral("m_pBtnCeil7"))->click();
    window->findChild<SSRadioButton*>(QStringLiteral("m_pBtnWall"))->click();
    EXPECT_EQ(fish.modes, std::vector<int>({3, 25}));
    window->stopPreview();
    window->findChild<SSToolButton*>(QStringLiteral("m_pBtnWall2"))->click();
    EXPECT_EQ(fish.modes, std::vector<int>({3, 25})) << "nothing after the stop";

    // From here the fake refuses to start previews. The second Open also points ptz and video at
    // the refused window, so the signal and the press below go to it and not to the stopped one.
    log.refuse = true;
    auto refused = Open(device->ch(0));
    refused->findChild<SSToolButton*>(QStringLiteral("m_pBtnCeil2"))->click();
    emit ptz->ptzNormalCtrl(8, true, 50);
    Mouse(QEvent::MouseButtonPress, {10, 10});
    // The two entries are those of the first window.
    EXPECT_EQ(fish.modes.size(), 2u);
    EXPECT_TRUE(fish.ptz.empty());
    EXPECT_TRUE(fish.mice.empty()) << "a refused preview takes no gestures";
}

TEST_F(FisheyeWidgetTest, WithoutAChannelOrAFacadeTheWindowIsInert)
{
    TestDevice* device = AddFisheyeDevice();
    vnChannelData* ch = device->ch(0);
    // Goes through the window's entry points one after another. It reads ptz and video through the
    // fixture when called, so it must run before another window is opened.
    auto act = [this](FisheyeWidget* window) {
        window->findChild<SSToolButton*>(QStringLiteral("m_pBtnCeil2"))->click();
        window->findChild<SSToolButton*>(QStringLiteral("m_pBtnSound"))->click();
        emit ptz->ptzNormalCtrl(8, true, 50);
        Mouse(QEvent::MouseButtonPress, {10, 10});
        btnStatus_s status;
        window->setBtnStatus(status);
        window->getBtnStatus(status);
        window->stopPreview();
    };
    auto none = Open(nullptr);
    act(none.get());
    // "TextLabel" is the text Qt Designer gives a new label, so it shows that no channel name was
    // written.
    EXPECT_EQ(none->findChild<QLabel*>(QStringLiteral("m_pLabInfo"))->text(), "TextLabel");
    device->unlink();
    auto unlinked = Open(ch);
    act(unlinked.get());
    EXPECT_EQ(log.startCount(), 0);
    EXPECT_TRUE(log.sounds.empty());
    EXPECT_TRUE(fish.modes.empty() && fish.mice.empty() && fish.ptz.empty());

    // The device logs in again with a new facade while a window previews on the old one:
    // the sessions of the old facade ended with it, so nothing reaches either facade.
    device->link(&log);
    auto window = Open(ch);
    // The count is 1 because neither window above started a preview.
    ASSERT_EQ(log.startCount(), 1);
    // Replaces the facade under an open window; the stop inside act must then not be sent with a
    // session the new facade never opened.
    device->link(&log);
    act(window.get());
    EXPECT_EQ(log.stopCount(), 0);
    EXPECT_TRUE(fish.modes.empty() && fish.mice.empty() && fish.ptz.empty());
}

TEST_F(FisheyeWidgetTest, MouseGesturesOverTheVideoBecomeFractionsOfItsArea)
{
    TestDevice* device = AddFisheyeDevice();
    auto window = Open(device->ch(0));
    // resize() never goes below the minimum size, so that is lifted first to get exactly 800 by
    // 400.
    video->setMinimumSize(0, 0);
    video->resize(800, 400);
    // The rows run in order on one window and build on each other. Positions are rounded to whole
    // pixels: 200.4 and 99.6 become 200 / 800 = 0.25 and 100 / 400 = 0.25. Only press and move set
    // the position; release, double click and wheel at {1, 1} repeat the last one, here 0.75.
    // Fractions are held to 0..1, so {-50, 9000} gives 0 and 1, and a huge wheel delta is cut to
    // 1200. A middle double click is sent without a flag.
    const struct {
        QEvent::Type type;
        QPointF at;
        Qt::MouseButton button;
        int delta;
        const char* sent;  // null: nothing sent
    } cases[] = {
        {QEvent::MouseButtonPress, {200.4, 99.6}, Qt::LeftButton, 0,
         R"({"mouse flag": "mouse lbutton down", "mouse x": 0.25, "mouse y": 0.25})"},
        {QEvent::MouseMove, {600, 300}, Qt::LeftButton, 0, R"({"mouse flag": "mouse move", "mouse x": 0.75, "mouse y": 0.75})"},
        {QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, 0,
         R"({"mouse flag": "mouse lbutton up", "mouse x": 0.75, "mouse y": 0.75})"},
        {QEvent::MouseButtonDblClick, {1, 1}, Qt::LeftButton, 0,
         R"({"mouse flag": "mouse lbutton dbclick", "mouse x": 0.75, "mouse y": 0.75})"},
        {QEvent::MouseButtonDblClick, {1, 1}, Qt::RightButton, 0,
         R"({"mouse flag": "mouse rbutton dbclick", "mouse x": 0.75, "mouse y": 0.75})"},
        {QEvent::MouseButtonDblClick, {1, 1}, Qt::MiddleButton, 0, R"({"mouse x": 0.75, "mouse y": 0.75})"},
        {QEvent::Wheel, {1, 1}, Qt::NoButton, 120,
         R"({"mouse flag": "mouse wheel", "mouse x": 0.75, "mouse y": 0.75, "mouse delta": 120})"},
        {QEvent::Wheel, {1, 1}, Qt::NoButton, -240,
         R"({"mouse flag": "mouse wheel", "mouse x": 0.75, "mouse y": 0.75, "mouse delta": -240})"},
        // A drag goes on past the video's edges.
        {QEvent::MouseMove, {-50, 9000}, Qt::LeftButton, 0, R"({"mouse flag": "mouse move", "mouse x": 0, "mouse y": 1})"},
        {QEvent::Wheel, {1, 1}, Qt::NoButton, 1 << 30,
         R"({"mouse flag": "mouse wheel", "mouse x": 0, "mouse y": 1, "mouse delta": 1200})"},
        // Positions that are no numbers are refused and leave the last one as it was.
        {QEvent::MouseMove, {qInf(), 5}, Qt::LeftButton, 0, nullptr},
        {QEvent::MouseButtonPress, {std::nan(""), 5}, Qt::LeftButton, 0, nullptr},
        {QEvent::MouseButtonRelease, {1, 1}, Qt::LeftButton, 0,
         R"({"mouse flag": "mouse lbutton up", "mouse x": 0, "mouse y": 1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent != nullptr ? c.sent : "nothing");
        // Emptied for each row, so a size of 1 proves that the row sent exactly one text.
        fish.mice.clear();
        if (c.type == QEvent::Wheel) {
            Wheel(c.at, c.delta);
        } else {
            Mouse(c.type, c.at, c.button);
        }
        if (c.sent == nullptr) {
            EXPECT_TRUE(fish.mice.empty());
            continue;
        }
        ASSERT_EQ(fish.mice.size(), 1u);
        EXPECT_EQ(fish.mice[0], Json(c.sent)) << QJsonDocument(fish.mice[0]).toJson().toStdString();
    }
}

TEST_F(FisheyeWidgetTest, AVideoAreaWithoutSizeSendsNoGestures)
{
    TestDevice* device = AddFisheyeDevice();
    auto window = Open(device->ch(0));
    // Zero width and zero height are tried separately as well as together, since either alone
    // leaves a fraction without a divisor.
    for (const QSize size : {QSize(0, 0), QSize(0, 300), QSize(300, 0)}) {
        video->setMinimumSize(0, 0);
        video->resize(size);
        // Makes sure the area really has no extent; otherwise the test would fail for the wrong
        // reason.
        ASSERT_EQ(video->size(), size);
        Mouse(QEvent::MouseButtonPress, {0, 0});
        Mouse(QEvent::MouseMove, {3, 3});
        Wheel({0, 0}, 120);
    }
    EXPECT_TRUE(fish.mice.empty());
}

TEST_F(FisheyeWidgetTest, PtzPanelCommandsBecomePtzTexts)
{
    // Indexed by type - 1: type 1 is "up", type 8 "left", type 15 "iris close".
    const char* const operations[] = {"up",      "up right", "right",      "down right", "auto scan",
                                      "down",    "down left", "left",      "up left",    "zoom in",
                                      "zoom out", "focus near", "focus far", "iris open", "iris close"};
    TestDevice* device = AddFisheyeDevice();
    auto window = Open(device->ch(0));
    window->show();

    // The operator's "left" on the disc, pressed and released.
    auto* disc = ptz->findChild<QWidget*>(QStringLiteral("PtzDisc"));
    ASSERT_NE(disc, nullptr);
    // The pixel near the left edge of the disc is what makes this "left"; a change to the disc's
    // geometry may need another point.
    QTest::mousePress(disc, Qt::LeftButton, Qt::NoModifier, {10, 72});
    QTest::mouseRelease(disc, Qt::LeftButton, Qt::NoModifier, {10, 72});
    ASSERT_EQ(fish.ptz.size(), 2u);
    EXPECT_EQ(fish.ptz[0], Json(R"({"flag": "start", "operation": "left", "speed": 50})"));
    EXPECT_EQ(fish.ptz[1], Json(R"({"flag": "stop", "operation": "left", "speed": 50})"));

    for (int type = 1; type <= 15; ++type) {
        fish.ptz.clear();
        // Even types start and odd ones stop, and the speed differs per type, so mixed-up
        // arguments show. Type 8 must give "start", "left", 24. The highest speed, 45, stays clear
        // of the upper limit of 100.
        emit ptz->ptzNormalCtrl(type, type % 2 == 0, type * 3);
        ASSERT_EQ(fish.ptz.size(), 1u) << type;
        EXPECT_EQ(fish.ptz[0].value("operation").toString(), operations[type - 1]);
        EXPECT_EQ(fish.ptz[0].value("flag").toString(), type % 2 == 0 ? "start" : "stop");
        EXPECT_EQ(fish.ptz[0].value("speed").toInt(), type * 3);
    }
    fish.ptz.clear();
    // 0 and 16 lie just outside the valid range of 1 to 15.
    for (int type : {0, 16, -1, 1 << 30}) emit ptz->ptzNormalCtrl(type, true, 50);
    EXPECT_TRUE(fish.ptz.empty()) << "types without an operation send nothing";
    for (int speed : {-5, 1 << 30}) emit ptz->ptzNormalCtrl(3, true, speed);
    ASSERT_EQ(fish.ptz.size(), 2u);
    EXPECT_EQ(fish.ptz[0].value("speed").toInt(), 0);
    EXPECT_EQ(fish.ptz[1].value("speed").toInt(), 100) << "held to the panel's range";
}

TEST_F(FisheyeWidgetTest, ARelayedPreviewStopsAtTheLimitWithAToast)
{
    // The limit needs all three: an ID starting with VNV in either case, fewer than 20 characters,
    // and relay mode 1. Each unlimited row breaks just one of them.
    const struct {
        const char* id;
        int relay;
        bool limited;
    } cases[] = {
        {"vnv1234", 1, true},
        {"VNV0123456789ABCDEF", 1, true},    // 19 characters
        {"VNV0123456789ABCDEFG", 1, false},  // 20
        {"VNX1234", 1, false},
        {"VNV1234", 0, false},
        {"", 1, false},
    };
    TestDevice* device = AddFisheyeDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        device->dev->P2PID = QString::fromLatin1(c.id);
        device->dev->m_relayMode = c.relay;
        log.stops.clear();
        fish.mice.clear();
        auto window = Open(device->ch(0));
        EXPECT_EQ(RelayTimerRuns(window.get()), c.limited);
        if (!c.limited) continue;
        // Shortens the limit of the timer already running, so the test need not wait for the real
        // one.
        window->setRelayLimitInterval(10);
        // Comes before the wait: the timer can only fire once QTRY_COMPARE runs the event loop, so
        // its toast falls after the mark.
        MarkToasts();
        QTRY_COMPARE(log.stopCount(), 1);
        EXPECT_EQ(LastToast(), Text(996));
        Mouse(QEvent::MouseButtonPress, {5, 5});
        EXPECT_TRUE(fish.mice.empty()) << "the window stays without a picture and takes no gestures";
        // The timeout has already ended the preview, so an explicit stop must not send a second
        // one.
        window->stopPreview();
        EXPECT_EQ(log.stopCount(), 1);
    }
}

TEST_F(FisheyeWidgetTest, StoppingEndsSoundPreviewAndRelayLimit)
{
    TestDevice* device = AddFisheyeDevice();
    // This ID and relay mode give the window a running limit, without which the timer check below
    // would prove nothing.
    device->dev->P2PID = QStringLiteral("VNV1234");
    device->dev->m_relayMode = 1;
    auto window = Open(device->ch(0));
    auto* sound = window->findChild<SSToolButton*>(QStringLiteral("m_pBtnSound"));
    sound->click();
    sound->click();
    // The third click leaves the sound on, so that stopping has something to switch off: the final
    // 0 in the list below.
    sound->click();
    EXPECT_EQ(log.sounds, std::vector<int>({1, 0, 1}));
    EXPECT_TRUE(sound->styleSheet().contains("preview/sound.png"));
    window->stopPreview();
    EXPECT_EQ(log.sounds, std::vector<int>({1, 0, 1, 0}));
    EXPECT_TRUE(sound->styleSheet().contains("preview/sound_off.png"));
    EXPECT_EQ(log.stopCount(), 1);
    EXPECT_FALSE(RelayTimerRuns(window.get())) << "the limit of a stopped preview no longer runs";
    window->stopPreview();
    window.reset();
    EXPECT_EQ(log.stopCount(), 1) << "a stopped window stops nothing more";

    auto forgotten = Open(device->ch(0));
    forgotten.reset();
    EXPECT_EQ(log.stopCount(), 2) << "a window destroyed while previewing stops its preview";
}

TEST_F(FisheyeWidgetTest, SavedButtonsComeBackWithOneAnnouncement)
{
    // The first number is the mounting, the other four the chosen button of each mounting. The
    // announced combination is the mounting's first one plus that choice: {1, 4, 2, 7, 3} is wall
    // with choice 2, so 25 + 2 = 27. In the fourth row mounting 2 has choice -1, which falls back
    // to 0 and announces 13. An unknown mounting, 7, becomes 0 and its choice 1 is announced.
    const struct {
        btnStatus_s saved;
        btnStatus_s restored;
        int announced;
    } cases[] = {
        {{{1, 4, 2, 7, 3}}, {{1, 4, 2, 7, 3}}, 27},
        {{{3, 0, 0, 0, 5}}, {{3, 0, 0, 0, 5}}, 38},
        {{{0, 12, 0, 0, 0}}, {{0, 12, 0, 0, 0}}, 12},
        {{{2, 99, 20, -1, 8}}, {{2, 0, 0, 0, 0}}, 13},  // out of range: the first buttons
        {{{7, 1, 1, 1, 1}}, {{0, 1, 1, 1, 1}}, 1},
    };
    TestDevice* device = AddFisheyeDevice();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.announced);
        // Cleared before Open, so an announcement made by the constructor would also break the
        // single-entry check.
        fish.modes.clear();
        auto window = Open(device->ch(0));
        btnStatus_s saved = c.saved;
        window->setBtnStatus(saved);
        EXPECT_EQ(fish.modes, std::vector<int>{c.announced});
        btnStatus_s out;
        window->getBtnStatus(out);
        // Copied into vectors because plain arrays compare by address.
        EXPECT_EQ(std::vector<int>(out.status, out.status + 5),
                  std::vector<int>(c.restored.status, c.restored.status + 5));
    }
}

// The live cell's fisheye window: the cell pauses, the window previews in a modal dialog,
// and closing the dialog stops the window's preview, restarts the cell's and keeps the
// buttons for the next opening, which announces them once.
TEST_F(FisheyeWidgetTest, TheCellsWindowStopsOnCloseAndReopensWithItsButtons)
{
    PreviewVideo::setFisheyeHook(&WindowServices::runFisheye);
    TestDevice* device = AddFisheyeDevice();
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    frame->setChannel(device->ch(0), true);
    PreviewVideo* cell = frame->m_pVideo;
    ASSERT_EQ(log.startCount(), 1);

    // Must be called before openFisheye(), which blocks until the dialog closes. The zero timer
    // fires inside the dialog's event loop, runs act and rejects the dialog, which lets
    // openFisheye() return. act is captured by copy since whileOpen has returned by then.
    auto whileOpen = [](std::function<void(FisheyeWidget*)> act) {
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            FisheyeWidget* window = dialog->findChild<FisheyeWidget*>();
            ASSERT_NE(window, nullptr);
            act(window);
            dialog->reject();
        });
    };
    // Starts false, so a callback that never ran fails the check below.
    bool intoItsArea = false;
    whileOpen([&](FisheyeWidget* window) {
        // Compared while the dialog is open, as the window's child is only looked up there; the
        // last recorded start is the window's own.
        intoItsArea = log.params.back().window == window->findChild<QWidget*>(QStringLiteral("m_pVideoWidget"));
        window->findChild<SSRadioButton*>(QStringLiteral("m_pBtnDesktop"))->click();
        window->findChild<SSToolButton*>(QStringLiteral("m_pBtnDesktop9"))->click();
    });
    cell->openFisheye();
    EXPECT_TRUE(intoItsArea) << "the window previews into its own video area";
    // 0 comes from opening, 13 from the desktop radio button and 21 from its button with index 8,
    // 13 + 8.
    EXPECT_EQ(fish.modes, std::vector<int>({0, 13, 21})) << "the default buttons announced once on opening";
    ASSERT_EQ(log.startCount(), 3) << "cell, window, cell again";
    ASSERT_EQ(log.stopCount(), 2) << "the cell paused, the window stopped";
    EXPECT_EQ(log.starts[1].value("stream type").toString(), "main stream");
    EXPECT_TRUE(cell->m_bPreview);

    fish.modes.clear();
    whileOpen([&](FisheyeWidget* window) {
        EXPECT_TRUE(window->findChild<SSToolButton*>(QStringLiteral("m_pBtnDesktop9"))->isChecked());
    });
    cell->openFisheye();
    // Just 21, without 13 first: mounting and choice are restored together before anything is
    // announced.
    EXPECT_EQ(fish.modes, std::vector<int>{21}) << "the reopened window announces the kept choice once";
    // The hook is static and would otherwise stay set for later tests in the same process.
    PreviewVideo::setFisheyeHook(nullptr);
}

}  // namespace
