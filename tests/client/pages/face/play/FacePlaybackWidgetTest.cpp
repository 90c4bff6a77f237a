// The event playback beside a face result: the remote playback it opens over the event's
// span, the play-mode operations it sends and the state it keeps from them, and every way a
// session ends (the operator, the device's statuses, its logout, the relay limit, the
// attendance stop timer, a new result), over the live view's recording device facade.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include "DeviceItemTestSupport.h"
#include "DeviceIteminfo.h"
#include "FakeFacade.h"
#include "LiveTestSupport.h"
#include "QDevDataEvent.h"
#include "SSToolButton.h"
#include "TestMedia.h"
#include "VNEventTypes.h"
#include "VNFacePicWidget.h"
#include "VNFacePlaybackWidget.h"
#include "Widget_Video.h"
#include "vnChannelData.h"

namespace faceplaytest {

using livetest::FacadeLog;
using livetest::FakeFacade;
using livetest::LastToast;
using livetest::MarkToasts;
using livetest::Text;

// The same layout serves to parse the test times and matches the time texts expected in the play
// requests.
const QString kFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// A text that does not fit the format gives an invalid date without any error, so test times must
// be written in full.
QDateTime At(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), kFormat);
}

// Builds the exact text a play mode is sent as; Mode("pause") is {"operation type":"pause"}. It is
// compared as a string, so spacing counts.
QString Mode(const char* operation)
{
    return QStringLiteral("{\"operation type\":\"%1\"}").arg(QLatin1String(operation));
}

// The raw JPEG bytes, not base64: the widget takes its picture as plain data. They are copied out
// of the vector before it goes.
QByteArray Face(int person)
{
    const std::vector<uint8_t> jpeg = vn::testmedia::FacePicture(person);
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
}

// Both colours are read as 0xRRGGBB and each channel may differ by up to 23, since the picture has
// been through JPEG and scaling.
bool Near(QRgb a, uint32_t b)
{
    return std::abs(qRed(a) - int(b >> 16 & 0xFF)) < 24 && std::abs(qGreen(a) - int(b >> 8 & 0xFF)) < 24 &&
           std::abs(qBlue(a) - int(b & 0xFF)) < 24;
}

// A device whose listeners of its logout can be counted.
class CountedDevice : public DeviceIteminfo
{
public:
    CountedDevice() : DeviceIteminfo(false, nullptr) {}
    // receivers is protected in QObject, which is why counting needs a subclass. It counts
    // connections, so connecting the same slot twice shows as 2.
    int logoutListeners() const { return receivers(SIGNAL(DevLogout(qulonglong, int))); }
};

// Gives each test a shown widget and two logged-in devices, 7 and 8, with two channels each. Both
// devices report to one log, so a test sees all calls in a single place whichever device got them.
class FacePlaybackWidgetTest : public ::testing::Test
{
protected:
    // The services come first because AddDevice registers with them, and the widget comes last so
    // that it finds the devices in place.
    void SetUp() override
    {
        services = std::make_unique<devitemtest::Services>(0);
        AddDevice(7);
        AddDevice(8);
        widget = std::make_unique<VNFacePlaybackWidget>();
        widget->resize(400, 232);
        // Children count as visible only while their window is shown, so the isVisible checks
        // depend on this call.
        widget->show();
    }
    void TearDown() override
    {
        // The widget goes first: destroying it with an open session still sends a stop to the
        // device, so devices and log must be alive.
        widget.reset();
        channels.clear();
        devices.clear();
        services.reset();
    }

    void AddDevice(quint64 id)
    {
        auto dev = std::make_unique<CountedDevice>();
        dev->ID = id;
        dev->GroupID = 1;
        dev->Name = QStringLiteral("dev%1").arg(id);
        dev->m_connState = DeviceIteminfo::kConnLoggedIn;
        dev->ChannelNum = 2;
        dev->m_dev = new FakeFacade(&log);  // the device deletes it
        for (int i = 0; i < 2; ++i) {
            auto ch = std::make_unique<vnChannelData>(nullptr);
            // Identifiers are made from the device: device 7 gets channels 700 and 701. The
            // channel number stays 0 or 1, and that number is what a request carries.
            ch->m_nID = id * 100 + quint64(i);
            ch->m_nDeviceID = id;
            ch->m_nChannelNo = quint64(i);
            ch->m_strName = QStringLiteral("ch%1-%2").arg(id).arg(i);
            // The device's list holds plain pointers; the fixture's channels vector owns the
            // objects.
            dev->m_channels << ch.get();
            channels.push_back(std::move(ch));
        }
        services->addDevice(dev.get());
        devices.push_back(std::move(dev));
    }
    // The argument is a position, not a device ID: Dev(0) is device 7 and Dev(1) is device 8. Ch
    // counts the same way, two channels per device.
    CountedDevice* Dev(int i) const { return devices.at(size_t(i)).get(); }
    // Channel c of device i.
    vnChannelData* Ch(int i, int c) const { return channels.at(size_t(i * 2 + c)).get(); }

    // Finds a child by object name and type. A name that fits nothing is reported with that name,
    // since the null pointer alone would not say which one.
    template <typename T = SSToolButton>
    T* Child(const char* name) const
    {
        T* child = widget->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // A real mouse click, so a disabled button ignores it. Tests that must reach a handler behind
    // a disabled button call the handler directly.
    void Click(const char* name) { QTest::mouseClick(Child(name), Qt::LeftButton); }
    bool Enabled(const char* name) const { return Child(name)->isEnabled(); }
    // Looked up as a plain QWidget and then cast without a check, so the widget of this name has
    // to be a VNFacePicWidget.
    VNFacePicWidget* Picture() const { return static_cast<VNFacePicWidget*>(Child<QWidget>("m_pWidgetPic")); }
    Widget_Video* Video() const { return Child<Widget_Video>("m_pWidgetVideo"); }
    QString Speed() const { return Child<QLabel>("faceCtrSpeed")->text(); }

    // Delivers a device status the way the widget receives it, as a posted event. Qt owns and
    // deletes the event; the drain makes sure it is handled before the caller checks anything.
    void Status(const char* text)
    {
        QCoreApplication::postEvent(widget.get(), new QDevDataEvent(VNEvent::RemotePlay, text, nullptr));
        livetest::Drain();
    }
    // Event mode on channel 1 of device 7 at 10:00:00, then Play.
    void Playing()
    {
        // Uses channel 1, not 0, so a request or logout that falls back to the first channel is
        // noticed.
        widget->setPlaybackParam(Ch(0, 1), At("2026-12-12 10:00:00"), Face(2));
        Click("m_pBtnPlay");
        ASSERT_TRUE(widget->m_bPlaying);
    }
    // What must hold after any end of a session: nothing open, picture back in place of the video,
    // session buttons off. Play is not checked here, as it depends on the result shown; callers
    // check it.
    void ExpectIdle(const char* why)
    {
        SCOPED_TRACE(why);
        EXPECT_FALSE(widget->m_bPlaying);
        EXPECT_EQ(widget->session(), nullptr);
        EXPECT_FALSE(widget->isRelayTimerActive());
        EXPECT_TRUE(Picture()->isVisible());
        EXPECT_FALSE(Video()->isVisible());
        EXPECT_FALSE(Video()->isRender());
        for (const char* name : {"m_pBtnPause", "m_pBtnStop", "m_pBtnSingle", "m_pBtnSound"}) {
            EXPECT_FALSE(Enabled(name)) << name;
        }
    }

    std::unique_ptr<devitemtest::Services> services;
    // Declared before devices, so it is destroyed after them; their facades keep its address.
    FacadeLog log;
    std::vector<std::unique_ptr<CountedDevice>> devices;
    std::vector<std::unique_ptr<vnChannelData>> channels;
    std::unique_ptr<VNFacePlaybackWidget> widget;
};

TEST_F(FacePlaybackWidgetTest, PlayOpensOneSessionOverTheEventSpanAndASecondPlayOnlyResumes)
{
    widget->setPlaybackParam(Ch(0, 1), At("2026-12-12 10:00:00"), Face(2));
    EXPECT_TRUE(Enabled("m_pBtnPlay"));
    EXPECT_TRUE(Enabled("m_pBtnFullScreen"));
    EXPECT_FALSE(Enabled("m_pBtnStop"));
    EXPECT_TRUE(Child("m_pBtnSlow")->isHidden()) << "the widget offers no speed change";
    EXPECT_TRUE(Child("m_pBtnFast")->isHidden());
    // Before Play the snapped picture is shown.
    const QImage shown = Picture()->grab().toImage();
    // The same spot the picture's background is known to show: middle column, 45 percent down.
    EXPECT_TRUE(Near(shown.pixel(shown.width() / 2, shown.height() * 45 / 100), vn::testmedia::FaceColour(2)));

    Click("m_pBtnPlay");
    ASSERT_EQ(log.remotePlays.size(), 1u);
    const QJsonObject request = log.remotePlays.front();
    // The channel's number on its device, not its identifier 701.
    EXPECT_EQ(request.value(QStringLiteral("channel")).toInt(), 1);
    // 4294967295 is the largest unsigned 32-bit value. It does not fit an int, so it is read as a
    // double.
    EXPECT_EQ(request.value(QStringLiteral("record type")).toDouble(), 4294967295.0);
    EXPECT_EQ(request.value(QStringLiteral("stream type")).toString(), QStringLiteral("main stream"));
    EXPECT_EQ(request.value(QStringLiteral("begin time")).toString(), QStringLiteral("2026-12-12 10:00:00"));
    // The event's span is five minutes from its time: 10:00:00 to 10:05:00.
    EXPECT_EQ(request.value(QStringLiteral("end time")).toString(), QStringLiteral("2026-12-12 10:05:00"));
    // The default of -1 tells a missing key from a real 0.
    EXPECT_EQ(request.value(QStringLiteral("sync play")).toInt(-1), 0);
    // Cast to QWidget first, because the address of the QWidget part can differ from that of the
    // whole Widget_Video, and a void pointer keeps no type to correct it later.
    EXPECT_EQ(log.remotePlayWindows.front(), static_cast<void*>(static_cast<QWidget*>(Video())));
    EXPECT_TRUE(widget->m_bPlaying);
    EXPECT_TRUE(Video()->isVisible());
    EXPECT_TRUE(Video()->isRender()) << "the session paints the video view";
    EXPECT_FALSE(Picture()->isVisible());
    EXPECT_FALSE(Enabled("m_pBtnPlay"));
    for (const char* name : {"m_pBtnPause", "m_pBtnStop", "m_pBtnSingle", "m_pBtnSound"}) {
        EXPECT_TRUE(Enabled(name)) << name;
    }
    EXPECT_FALSE(widget->isRelayTimerActive()) << "no relay device";

    // Called directly, since Play is disabled now and a click would do nothing. With a session
    // open the handler sends "normal" instead of opening another.
    widget->OnPlayBtnClick();
    EXPECT_EQ(log.remotePlays.size(), 1u) << "no second session";
    EXPECT_EQ(log.playModes, QStringList{Mode("normal")});

    // Taken before the stop, which leaves the widget with no session to ask for.
    void* session = widget->session();
    Click("m_pBtnStop");
    ExpectIdle("stop");
    EXPECT_EQ(log.remotePlayStops, std::vector<void*>{session});
    EXPECT_TRUE(Enabled("m_pBtnPlay"));
}

TEST_F(FacePlaybackWidgetTest, WithoutChannelOrSessionNothingIsSent)
{
    widget->setPlaybackParam(nullptr, QDateTime(), Face(1));
    EXPECT_FALSE(Enabled("m_pBtnPlay"));
    EXPECT_FALSE(Enabled("m_pBtnFullScreen"));
    EXPECT_TRUE(Picture()->hasImage());
    // The handlers are called past their disabled buttons, so it is their own checks that must
    // hold back every call.
    widget->OnPlayBtnClick();
    widget->OnPauseBtnClick();
    widget->OnSingleBtnClick();
    widget->OnSoundBtnClick();
    EXPECT_TRUE(log.remotePlays.empty());
    EXPECT_TRUE(log.playModes.isEmpty());
    EXPECT_TRUE(log.sounds.empty());

    // A device that refuses the session leaves the widget without one and without a message.
    log.refuseRemotePlay = true;
    widget->setPlaybackParam(Ch(0, 0), At("2026-12-12 10:00:00"), Face(1));
    MarkToasts();
    Click("m_pBtnPlay");
    // The request did reach the device; it is the answer that leaves the widget idle.
    EXPECT_EQ(log.remotePlays.size(), 1u);
    EXPECT_FALSE(widget->m_bPlaying);
    // The marker is still the last toast, so nothing was shown in between.
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
}

// The paused flag is what the device was last told, so Pause switches the buttons whenever
// it was sent, also after a single frame or a resume.
TEST_F(FacePlaybackWidgetTest, ThePausedFlagFollowsTheOperationSent)
{
    Playing();
    struct Step {
        const char* what;
        std::function<void()> act;
        int result;               // the device's answer to the play mode
        const char* sent;         // nullptr: nothing sent
        bool paused;
        bool playEnabled;
        bool pauseEnabled;
    };
    // The steps run in one session, each from the state the last one left, so their order matters.
    // A refused pause leaves flag and buttons alone. After a single frame or a speed change both
    // Play and Pause are enabled: Play goes back to normal speed, Pause holds the picture.
    const Step steps[] = {
        {"pause", [this] { Click("m_pBtnPause"); }, 0, "pause", true, true, false},
        {"resume", [this] { Click("m_pBtnPlay"); }, 0, "normal", false, false, true},
        {"single frame", [this] { Click("m_pBtnSingle"); }, 0, "single frame", false, true, true},
        {"resume after single frame", [this] { Click("m_pBtnPlay"); }, 0, "normal", false, false, true},
        {"pause after the resume", [this] { Click("m_pBtnPause"); }, 0, "pause", true, true, false},
        {"resume again", [this] { Click("m_pBtnPlay"); }, 0, "normal", false, false, true},
        {"faster", [this] { widget->OnFastBtnClick(); }, 0, "2 times faster", false, true, true},
        {"pause after a speed change", [this] { Click("m_pBtnPause"); }, 0, "pause", true, true, false},
        {"resume", [this] { Click("m_pBtnPlay"); }, 0, "normal", false, false, true},
        {"refused pause", [this] { Click("m_pBtnPause"); }, -1, "pause", false, false, true},
        {"pause", [this] { Click("m_pBtnPause"); }, 0, "pause", true, true, false},
        {"refused resume", [this] { Click("m_pBtnPlay"); }, -3, "normal", true, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Cleared per step, so the comparison below also shows that exactly one operation was
        // sent.
        log.playModes.clear();
        log.playModeResult = step.result;
        step.act();
        EXPECT_EQ(log.playModes, QStringList{Mode(step.sent)});
        EXPECT_EQ(widget->isPaused(), step.paused);
        EXPECT_EQ(Enabled("m_pBtnPlay"), step.playEnabled);
        EXPECT_EQ(Enabled("m_pBtnPause"), step.pauseEnabled);
    }
    log.playModeResult = 0;
    // All those resumes went through the first session.
    EXPECT_EQ(log.remotePlays.size(), 1u);
    Click("m_pBtnStop");
    // Stop clears the flag, so the next session does not start out as paused.
    EXPECT_FALSE(widget->isPaused());
}

TEST_F(FacePlaybackWidgetTest, SpeedStepsSingleFrameAndSound)
{
    Playing();
    struct Step {
        const char* what;
        bool fast;
        int result;
        const char* sent;  // nullptr: nothing sent
        int step;
        const char* label;
    };
    // Step 5 is normal speed and each step above it doubles: 6 is 2 times, 7 is 4, 9 is 16. A
    // refused change keeps step and label, and at 9 Fast sends nothing. The last row goes down one
    // step only, from 16 to 8 times.
    const Step steps[] = {
        {"faster", true, 0, "2 times faster", 6, "2"},
        {"faster", true, 0, "4 times faster", 7, "4"},
        {"refused", true, -1, "8 times faster", 7, "4"},
        {"faster", true, 0, "8 times faster", 8, "8"},
        {"fastest", true, 0, "16 times faster", 9, "16"},
        {"beyond the fastest", true, 0, nullptr, 9, "16"},
        {"back to normal", false, 0, "8 times faster", 8, "8"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        log.playModes.clear();
        log.playModeResult = step.result;
        step.fast ? widget->OnFastBtnClick() : widget->OnSlowBtnClick();
        EXPECT_EQ(log.playModes, step.sent ? QStringList{Mode(step.sent)} : QStringList());
        EXPECT_EQ(widget->speedStep(), step.step);
        EXPECT_EQ(Speed(), QLatin1String(step.label));
    }
    log.playModeResult = 0;
    // From step 8 three slower steps pass 7 and 6 and end at 5, normal speed.
    for (int i = 0; i < 3; ++i) widget->OnSlowBtnClick();
    EXPECT_EQ(widget->speedStep(), 5);
    EXPECT_EQ(Speed(), QString()) << "normal speed shows no label";
    // At normal speed Play has nothing left to resume, so it is disabled again.
    EXPECT_FALSE(Enabled("m_pBtnPlay"));

    // A single frame, then Fast, jumps to four times; Slow from a single frame to a quarter.
    Click("m_pBtnSingle");
    EXPECT_TRUE(widget->isSingleFrame());
    EXPECT_EQ(Speed(), Text(247));
    widget->OnFastBtnClick();
    // From normal speed Fast would send 2 times; out of a single frame it skips that and lands on
    // step 7.
    EXPECT_EQ(log.playModes.last(), Mode("4 times faster"));
    EXPECT_EQ(widget->speedStep(), 7);
    EXPECT_FALSE(widget->isSingleFrame());
    Click("m_pBtnSingle");
    widget->OnSlowBtnClick();
    EXPECT_EQ(log.playModes.last(), Mode("4 times slower"));
    EXPECT_EQ(Speed(), QStringLiteral("1/4"));
    // A refused single frame changes nothing.
    log.playModeResult = 1;
    Click("m_pBtnSingle");
    EXPECT_FALSE(widget->isSingleFrame());
    EXPECT_EQ(Speed(), QStringLiteral("1/4"));
    log.playModeResult = 0;

    // Sound on, and Stop switches it off again.
    Click("m_pBtnSound");
    EXPECT_TRUE(widget->isSoundOn());
    Click("m_pBtnStop");
    EXPECT_FALSE(widget->isSoundOn());
    // The second entry, 0, was sent by Stop and not by the sound button.
    EXPECT_EQ(log.sounds, (std::vector<int>{1, 0}));
    // Stop also resets the speed, here from a quarter back to step 5.
    EXPECT_EQ(widget->speedStep(), 5);
}

// Every way a session ends, and the events that must leave it running.
TEST_F(FacePlaybackWidgetTest, SessionsEndByStatusLogoutAndStopOnly)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        bool stops;
        int toast;  // 0: none
    };
    // The second argument of DevLogout is a channel number, or -1 for the whole device. Channel 1
    // of device 7 is playing, so -1 and 1 end the session, while 0 or device 8 do not. A status
    // that cannot be read shows text 154 but leaves the session running.
    const Case cases[] = {
        {"stop button", [this] { Click("m_pBtnStop"); }, true, 0},
        {"end of the data", [this] { Status("{\"status\":\"file play end\"}"); }, true, 0},
        {"stream failed", [this] { Status("{\"status\":\"open stream failed\"}"); }, true, 154},
        {"device logout", [this] { emit Dev(0)->DevLogout(7, -1); }, true, 0},
        {"channel removed", [this] { emit Dev(0)->DevLogout(7, 1); }, true, 0},
        {"other channel removed", [this] { emit Dev(0)->DevLogout(7, 0); }, false, 0},
        {"other device logs out", [this] { emit Dev(1)->DevLogout(8, -1); }, false, 0},
        {"another status", [this] { Status("{\"status\":\"normal frame\"}"); }, false, 0},
        {"unreadable status", [this] { Status("not json"); }, false, 154},
        {"status without text", [this] { Status(""); }, false, 154},
        {"destruction", [this] { widget.reset(); }, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case may destroy the widget, so a new one is built when needed and the rows can stand
        // in any order.
        if (!widget) {
            widget = std::make_unique<VNFacePlaybackWidget>();
            widget->show();
        }
        Playing();
        // Read before the act, because the destruction case leaves no widget to ask.
        void* session = widget->session();
        log.remotePlayStops.clear();
        MarkToasts();
        c.act();
        // Stopped exactly once with the right session, or not at all.
        EXPECT_EQ(log.remotePlayStops, c.stops ? std::vector<void*>{session} : std::vector<void*>{});
        EXPECT_EQ(LastToast(), c.toast != 0 ? Text(c.toast) : QStringLiteral("marker toast"));
        if (widget && c.stops) {
            ExpectIdle(c.what);
            EXPECT_TRUE(Enabled("m_pBtnPlay"));
        }
        // Cases that leave the session running end it here, so that the next one opens its own.
        if (widget && widget->m_bPlaying) {
            Click("m_pBtnStop");
        }
    }
    // A status of a session already closed changes nothing.
    widget = std::make_unique<VNFacePlaybackWidget>();
    log.remotePlayStops.clear();
    MarkToasts();
    // The fresh widget has no session, so even the status that would show text 154 passes without
    // stop or message.
    Status("{\"status\":\"open stream failed\"}");
    EXPECT_TRUE(log.remotePlayStops.empty());
    EXPECT_EQ(LastToast(), QStringLiteral("marker toast"));
}

// The widget is given the same device again and again, with either channel. A connection per call
// would run the logout handler several times for one logout.
TEST_F(FacePlaybackWidgetTest, TheLogoutIsConnectedOncePerDevice)
{
    EXPECT_EQ(Dev(0)->logoutListeners(), 0);
    for (int i = 0; i < 3; ++i) {
        widget->setPlaybackParam(Ch(0, i % 2), At("2026-12-12 10:00:00"), Face(1));
    }
    EXPECT_EQ(Dev(0)->logoutListeners(), 1);
    // The attendance entry shares the connection the event entry made.
    widget->setAttendancePlaybackParam(Ch(0, 0), At("2026-12-12 10:00:00"), false);
    EXPECT_EQ(Dev(0)->logoutListeners(), 1);
    widget->setPlaybackParam(Ch(1, 0), At("2026-12-12 10:00:00"), Face(1));
    EXPECT_EQ(Dev(1)->logoutListeners(), 1);
}

TEST_F(FacePlaybackWidgetTest, ANewResultClosesTheOpenSessionOnItsOwnDevice)
{
    // The cast gives both entries one type, which the braced list needs. Null stands for a result
    // without a channel, the other for a result on device 8.
    for (vnChannelData* next : {static_cast<vnChannelData*>(nullptr), Ch(1, 0)}) {
        SCOPED_TRACE(next == nullptr ? "reset" : "other device");
        Playing();
        void* session = widget->session();
        log.remotePlayStops.clear();
        widget->setPlaybackParam(next, At("2026-12-12 11:00:00"), QByteArray());
        // The stop names the old session, although the widget has been handed a new channel in the
        // same call.
        EXPECT_EQ(log.remotePlayStops, std::vector<void*>{session});
        EXPECT_FALSE(widget->m_bPlaying);
        // Play follows the new result: usable with a channel, disabled without one.
        EXPECT_EQ(Enabled("m_pBtnPlay"), next != nullptr);
    }
}

TEST_F(FacePlaybackWidgetTest, OnlyOurRelayedP2PDevicesGetThePlayLimit)
{
    struct Case {
        const char* id;
        int relay;
        bool limited;
    };
    // The limit needs all three: a relayed device, an ID that starts with VNV in either case, and
    // fewer than 20 characters. Each later row breaks one of them.
    const Case cases[] = {
        {"vnv1234567890123456", 1, true},   // 19 characters, lower case
        {"VNV12345678901234567", 1, false}, // 20 characters
        {"VNV123", 0, false},               // not relayed
        {"ABC123", 1, false},
        {"", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // ID and relay mode are set before the session opens, since the timer is checked right
        // after Play.
        Dev(0)->P2PID = QLatin1String(c.id);
        Dev(0)->m_relayMode = c.relay;
        Playing();
        EXPECT_EQ(widget->isRelayTimerActive(), c.limited);
        Click("m_pBtnStop");
    }

    // The limit stops the session with a notice.
    Dev(0)->P2PID = QStringLiteral("VNV123");
    Dev(0)->m_relayMode = 1;
    // Shortened so that the limit runs out within the test; it must be set before the session
    // starts.
    widget->setRelayLimitMs(30);
    Playing();
    void* session = widget->session();
    log.remotePlayStops.clear();
    ASSERT_TRUE(devitemtest::WaitUntil([this] { return !widget->m_bPlaying; }, 5000));
    EXPECT_EQ(log.remotePlayStops, std::vector<void*>{session});
    EXPECT_EQ(LastToast(), Text(996));

    // Stop ends the limit: a later session of a device outside relay mode plays on.
    Playing();
    Click("m_pBtnStop");
    Dev(0)->m_relayMode = 0;
    Playing();
    // Five times the 30 ms limit, so a timer left over from the stopped session would have ended
    // this one by now.
    devitemtest::Spin(150);
    EXPECT_TRUE(widget->m_bPlaying);
}

TEST_F(FacePlaybackWidgetTest, AttendancePlaybackStopsByItselfAndStaysDisabled)
{
    // Set before Play, so that the stop comes after 40 ms instead of the usual time.
    widget->setAttendanceStopMs(40);
    widget->setAttendancePlaybackParam(Ch(0, 0), At("2026-12-12 08:00:00"), true);
    // In attendance mode the span comes from these two fields and is sent as it stands: 08:00 to
    // 09:30, not five minutes from the given time.
    widget->m_beginTime = At("2026-12-12 08:00:00");
    widget->m_endTime = At("2026-12-12 09:30:00");
    Click("m_pBtnPlay");
    ASSERT_EQ(log.remotePlays.size(), 1u);
    EXPECT_EQ(log.remotePlays[0].value(QStringLiteral("begin time")).toString(), QStringLiteral("2026-12-12 08:00:00"));
    EXPECT_EQ(log.remotePlays[0].value(QStringLiteral("end time")).toString(), QStringLiteral("2026-12-12 09:30:00"));
    EXPECT_TRUE(widget->m_bPlaying);
    EXPECT_FALSE(widget->isRelayTimerActive());
    // Nobody presses Stop here; the session must end by its own timer.
    ASSERT_TRUE(devitemtest::WaitUntil([this] { return !widget->m_bPlaying; }, 5000));
    EXPECT_EQ(log.remotePlayStops.size(), 1u);
    // Unlike an event session, which enables Play again after a stop, a finished attendance
    // playback cannot be started again from its buttons.
    EXPECT_FALSE(Enabled("m_pBtnPlay"));
    EXPECT_FALSE(Enabled("m_pBtnFullScreen"));
}

TEST_F(FacePlaybackWidgetTest, FullScreenIsAskedByTheButtonAndADoubleClickOnAPicture)
{
    QSignalSpy spy(widget.get(), &VNFacePlaybackWidget::OnFullScreenReq);
    widget->setPlaybackParam(Ch(0, 0), At("2026-12-12 10:00:00"), QByteArray());
    // An empty picture leaves the area blank, and a double click on it must ask for nothing.
    QTest::mouseDClick(Picture(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0) << "no picture";
    widget->setPlaybackParam(Ch(0, 0), At("2026-12-12 10:00:00"), Face(3));
    QTest::mouseDClick(Picture(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 1);
    Click("m_pBtnFullScreen");
    // The count goes from 1 to 2, so the button asks exactly once per click.
    EXPECT_EQ(spy.count(), 2);
}

}  // namespace faceplaytest
