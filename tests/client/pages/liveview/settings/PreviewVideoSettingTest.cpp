// The channel image settings dialog against the recording facade: what it asks when it
// opens and for which devices, its own preview and picture path, the dispatch of the
// device's answers, the load and save messages and when it may be closed, the relay limit,
// and the live cell that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <mutex>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "PreviewColourTab.h"
#include "PreviewPicStream.h"
#include "PreviewVideo.h"
#include "VideoScreen.h"
#include "PreviewVideoFrame.h"
#include "PreviewVideoSetting.h"
#include "QDevDataEvent.h"
#include "QPicDataEvent.h"
#include "SettingTestSupport.h"
#include "XmlLanguage.h"
#include "devBase.h"

namespace settingtest {
namespace {

// Runs the whole dialog against a recording facade. setChannel sends the queries and starts the
// dialog's own preview; the tests then deliver answers as events with Answer and look at the
// widgets, at the recorded log and at the doneClose requests caught by a spy. Query and set
// answers come as two event types, and the command number (715 light, 573 OSD, 508 colour) picks
// the tab. Changes leave on a timer, so tests shorten its interval and wait with a generous limit.
// The last test opens the dialog from a live cell instead.
constexpr int kQuery = PreviewVideoSetting::kQueryAnswerEvent;
constexpr int kSet = PreviewVideoSetting::kSetAnswerEvent;
// How long a test waits for what the dialog's timers and posted events bring about.
constexpr int kWaitMs = 15000;

QByteArray Colours(int value)
{
    // All four values are the same, so a test can check whichever slider it likes against one
    // number.
    return Json(QJsonObject{{"Chroma", value}, {"Brightness", value}, {"contrast", value}, {"saturation", value}});
}

QByteArray Light()
{
    return Json(QJsonObject{{"chn", 1}, {"FloodLightMode", 1}, {"FloodLightValue", 50}, {"LineOutVolume", 3}});
}

QByteArray Osd(int channels)
{
    QJsonArray out;
    for (int i = 0; i < channels; ++i) {
        // Has far fewer keys than a device sends; the OSD tab accepts an element without the
        // others.
        out.append(QJsonObject{{"ch", i}, {"ChnName", QStringLiteral("cam %1").arg(i)}, {"ChnNameFlag", 1},
                               {"ChnNamePos_X", 20}, {"ChnNamePos_Y", 40}, {"DateTimePos_X", 200},
                               {"DateTimePos_Y", 400}});
    }
    return Json(out);
}

QByteArray Png(QColor colour)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Counts the picture events posted to it.
class PictureCounter : public QObject
{
public:
    int pictures = 0;
    int lastLength = -1;

protected:
    void customEvent(QEvent* event) override
    {
        // Qt hands events of the user range to customEvent. The length is noted as well, so a test
        // can tell that the bytes arrived whole.
        if (int(event->type()) == PreviewVideoSetting::kPictureEvent) {
            ++pictures;
            lastLength = static_cast<QPicDataEvent*>(event)->len();
        }
    }
};

// Registers a session record as the facade does for a running preview.
struct RegisteredSession {
    // The address of this member is the key under which the session is found, so the object must
    // stay where it is while registered.
    SessionRecord record;
    explicit RegisteredSession(QObject* receiver) : record{receiver, receiver, nullptr, 1003, nullptr}
    {
        // The table of previews is shared with the picture callback, so it is changed only under
        // the exclusive lock.
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        devBase::m_previews.insert(&record, &record);
    }
    ~RegisteredSession() { unregister(); }
    void unregister()
    {
        std::unique_lock<WriterFirstLock> lock(devBase::m_mutex);
        // Removing a key that is gone does nothing, so a test may unregister early and the
        // destructor may do it again.
        devBase::m_previews.remove(&record);
    }
};

class SettingDialogTest : public SettingFixture
{
protected:
    void TearDown() override
    {
        // The dialog stops its preview when it is destroyed, so it has to go while the fixture's
        // services are still up.
        dialog.reset();
        SettingFixture::TearDown();
    }

    // A dialog bound to the channel, with its close-button requests recorded.
    PreviewVideoSetting* Open(TestDevice* device, int ch = 1)
    {
        dialog = std::make_unique<PreviewVideoSetting>();
        // The spy is connected before setChannel, because the request that disables the close
        // button is made while the dialog opens.
        closing = std::make_unique<QSignalSpy>(dialog.get(), &PreviewVideoSetting::doneClose);
        dialog->setChannel(device != nullptr ? device->facade : nullptr, device != nullptr ? device->ch(ch) : nullptr);
        return dialog.get();
    }
    template <typename T>
    T* child(const char* name) const
    {
        // A missing child is reported by name, but the test goes on and the caller gets null.
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A button the style sheet draws as "tablebtn", found by its text, as the operator sees it.
    QPushButton* tableButton(int textId) const
    {
        // Several buttons share this object name, so only the text tells them apart.
        for (QPushButton* button : dialog->findChildren<QPushButton*>(QStringLiteral("tablebtn"))) {
            if (button->text() == LoadStringFromID(textId)) return button;
        }
        ADD_FAILURE() << "no button " << textId;
        return nullptr;
    }
    QString info() const { return child<QLabel>("mInfoLabel")->text(); }
    // The last close-button request: 1 enabled, 0 disabled, -1 none.
    int closeState() const { return closing->isEmpty() ? -1 : int(closing->last().at(0).toBool()); }
    QStringList queryKinds() const
    {
        QStringList out;
        for (const auto& q : log.paramQueries) out << QString::number(q.type);
        return out;
    }
    // Answers every query of a fresh dialog with good values.
    void AnswerAll(int channels = 2)
    {
        // The dialog is on channel 1 by default, so the OSD answer needs at least two elements.
        // Devices without a light tab get the 715 answer too and let it pass.
        Answer(dialog.get(), kQuery, 715, 0, Light());
        Answer(dialog.get(), kQuery, 573, 0, Osd(channels));
        Answer(dialog.get(), kQuery, 508, 0, Colours(30));
    }

    std::unique_ptr<PreviewVideoSetting> dialog;
    std::unique_ptr<QSignalSpy> closing;
};

TEST_F(SettingDialogTest, OpeningAsksLightOsdColourAndStartsASubStreamPictureSession)
{
    Open(AddCamera(7, true));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("Mydialogwidget"));
    // The order is part of the check: light, OSD, colour.
    EXPECT_EQ(queryKinds(), (QStringList{"715", "573", "508"}));
    EXPECT_EQ(ObjectOf(log.paramQueries[0].message), (QJsonObject{{"message", 715}, {"type", 1}, {"data", ""}}));
    EXPECT_EQ(ObjectOf(log.paramQueries[2].message), (QJsonObject{{"message", 508}, {"type", 1}, {"data", ""}}));
    ASSERT_EQ(log.startCount(), 1);
    EXPECT_EQ(log.starts[0],
              (QJsonObject{{"channel", 1}, {"stream type", "sub stream"}, {"auto connect", true}}));
    const _Stream_Params_& params = log.params[0];
    EXPECT_EQ(params.receiver, dialog.get());
    EXPECT_EQ(params.pictureCallback, &PreviewVideoSetting::pictureCb);
    // With no window and no draw callback, the session's pictures can reach the dialog only
    // through pictureCb, which posts them to the receiver.
    EXPECT_EQ(params.window, nullptr);
    EXPECT_EQ(params.drawCallback, nullptr);
    EXPECT_EQ(params.picture, nullptr);
    EXPECT_EQ(child<PreviewPicStream>("PictureStream")->sourceHandle(), dialog->previewHandle());
    EXPECT_EQ(child<PreviewPicStream>("PictureStream")->size(), QSize(352, 288));

    auto* tabs = child<QTabWidget>("tabWidget");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), Text(761));
    EXPECT_EQ(tabs->tabText(1), Text(862));
    EXPECT_EQ(tabs->tabText(2), Text(863));
    for (const char* group : {"groupBox_name", "groupBox_rgb", "groupBox_light"}) {
        EXPECT_FALSE(child<QWidget>(group)->isEnabled()) << group;
    }
    // Closing is held back until the queries are answered.
    EXPECT_EQ(closeState(), 0);

    AnswerAll();
    for (const char* group : {"groupBox_name", "groupBox_rgb", "groupBox_light"}) {
        EXPECT_TRUE(child<QWidget>(group)->isEnabled()) << group;
    }
    EXPECT_EQ(closeState(), 1);
    EXPECT_TRUE(info().isEmpty());
    EXPECT_EQ(child<QLineEdit>("lineEdit_name")->text(), QStringLiteral("cam 1"));
    EXPECT_EQ(child<QSlider>("mBrightnessSlider")->value(), 30);
    // Loading sent nothing back.
    dialog->setAllInfo();
    EXPECT_TRUE(log.paramSets.empty());
}

TEST_F(SettingDialogTest, WithoutLightSettingsTheLightTabGoesAndTheCheckWaitsForTheOthers)
{
    // The light tab needs both a device that has light settings and login type 0: the second round
    // adds a camera with them and still gets no 715 query.
    for (int loginType : {0, 1}) {
        SCOPED_TRACE(loginType);
        UseServices(loginType);
        // Leaves only this round's queries in the log for the comparison below.
        log.paramQueries.clear();
        Open(AddCamera(7, loginType == 1));
        EXPECT_EQ(queryKinds(), (QStringList{"573", "508"}));
        auto* tabs = child<QTabWidget>("tabWidget");
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->widget(0)->objectName(), QStringLiteral("tab"));
        EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("tab_2"));
        EXPECT_EQ(tableButton(858)->isVisibleTo(dialog.get()), loginType == 0);
        // One of the two answers is not enough, and 715 is not waited for, since it was not asked.
        Answer(dialog.get(), kQuery, 508, 0, Colours(3));
        EXPECT_EQ(closeState(), 0);
        Answer(dialog.get(), kQuery, 573, 0, Osd(2));
        EXPECT_EQ(closeState(), 1);
        // The old dialog goes before the next round sets up other services, as its destructor
        // stops a preview.
        dialog.reset();
    }
}

TEST_F(SettingDialogTest, AFailedLoadShowsItsMessageOnceAndLeavesThatTabDisabled)
{
    Open(AddCamera(7, true));
    Answer(dialog.get(), kQuery, 715, -1, "err");
    Answer(dialog.get(), kQuery, 573, 0, Osd(1));  // no element for channel 1
    // Two failures are in, but the colour answer is still due, so there is neither a message nor a
    // way to close yet.
    EXPECT_EQ(closeState(), 0);
    Answer(dialog.get(), kQuery, 508, 0, Colours(9));
    EXPECT_EQ(info(), Text(51));
    // A failed load does not lock the operator in: what counts is that the answers came, not that
    // they were good.
    EXPECT_EQ(closeState(), 1);
    EXPECT_FALSE(child<QWidget>("groupBox_light")->isEnabled());
    EXPECT_FALSE(child<QWidget>("groupBox_name")->isEnabled());
    EXPECT_TRUE(child<QWidget>("groupBox_rgb")->isEnabled());

    // The re-read after a restore does not report the load again.
    dialog->setSaveInterval(5);
    QTest::mouseClick(tableButton(864), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(int(log.paramSets.size()), 1, kWaitMs);
    EXPECT_EQ(info(), Text(19));
    Answer(dialog.get(), kSet, 508, 0);
    EXPECT_EQ(info(), Text(18));
    EXPECT_EQ(queryKinds().last(), QStringLiteral("508"));
    Answer(dialog.get(), kQuery, 508, 0, "not json");
    // The load's outcome was reported when the third answer came. This later bad answer must not
    // replace the success text of the restore.
    EXPECT_EQ(info(), Text(18));
    EXPECT_TRUE(tableButton(864)->isEnabled());
}

TEST_F(SettingDialogTest, NoDeviceOrChannelDisablesTheDialogAndAsksNothing)
{
    TestDevice* device = AddCamera(7, true);
    MarkToasts();
    dialog = std::make_unique<PreviewVideoSetting>();
    // Open passes null for both arguments or for neither, so each one missing alone is set up by
    // hand.
    dialog->setChannel(nullptr, device->ch(0));
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_EQ(LastToast(), Text(166));
    dialog = std::make_unique<PreviewVideoSetting>();
    dialog->setChannel(device->facade, nullptr);
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_TRUE(log.paramQueries.empty());
    EXPECT_EQ(log.startCount(), 0);
}

TEST_F(SettingDialogTest, ARefusedPreviewDisablesTheDialogButTheAnswersStillArrive)
{
    // The facade now refuses to start a preview, which leaves the dialog without a handle.
    log.refuse = true;
    MarkToasts();
    Open(AddCamera(7, false));
    EXPECT_FALSE(dialog->isEnabled());
    EXPECT_EQ(LastToast(), Text(165));
    EXPECT_EQ(dialog->previewHandle(), nullptr);
    // Queries and preview are independent: the slider still takes 44 although the dialog as a
    // whole is disabled.
    Answer(dialog.get(), kQuery, 508, 0, Colours(44));
    EXPECT_EQ(child<QSlider>("mContrastSlider")->value(), 44);
    dialog.reset();
    // There was no session, so the destructor has nothing to stop.
    EXPECT_EQ(log.stopCount(), 0);
}

TEST_F(SettingDialogTest, ChangesGoOutOnTheTickAndTheLastAnswerReportsTheOutcome)
{
    Open(AddCamera(7, true));
    AnswerAll();
    dialog->setSaveInterval(5);
    child<QSlider>("mBrightnessSlider")->setValue(60);
    child<QSlider>("mContrastSlider")->setValue(70);
    child<QSlider>("m_pSetSirenValue")->setValue(5);
    // Closing is blocked from the moment a slider moves, not from the later tick; otherwise a
    // change still waiting for the tick could be lost.
    EXPECT_EQ(closeState(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->pendingSets(), 3, kWaitMs);
    ASSERT_EQ(log.paramSets.size(), 3u);
    // The two colour changes go out as sets of their own, told apart by their key. The second set
    // also carries Brightness 60, so the values are sent together and the key names the changed
    // one.
    EXPECT_EQ(ObjectOf(log.paramSets[0].data).value("key").toInt(), 1);
    EXPECT_EQ(ObjectOf(log.paramSets[1].data).value("key").toInt(), 2);
    EXPECT_EQ(ObjectOf(log.paramSets[1].data).value("Brightness").toInt(), 60);
    EXPECT_EQ(log.paramSets[2].type, 715);
    EXPECT_EQ(info(), Text(19));

    Answer(dialog.get(), kSet, 508, 0);
    Answer(dialog.get(), kSet, 508, -2);
    // Two of three answers are in and one of them failed, but the text stays at 19 until none is
    // outstanding.
    EXPECT_EQ(info(), Text(19));
    EXPECT_EQ(closeState(), 0);
    Answer(dialog.get(), kSet, 715, 0);
    // The last answer succeeded, yet the failure is reported: one bad answer in the round decides
    // its outcome.
    EXPECT_EQ(info(), Text(17));
    EXPECT_TRUE(child<QLabel>("mInfoLabel")->property("failure").toBool()) << "a failure has the failure look";
    EXPECT_EQ(closeState(), 1);
    EXPECT_EQ(dialog->pendingSets(), 0);
    // The sliders keep what the operator chose; the next outcome starts afresh.
    EXPECT_EQ(child<QSlider>("mContrastSlider")->value(), 70);
    // Starts a new round. A failure remembered from the last one would make this single good
    // answer report text 17 again.
    child<QSlider>("mSaturationSlider")->setValue(1);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->pendingSets(), 1, kWaitMs);
    Answer(dialog.get(), kSet, 508, 0);
    EXPECT_EQ(info(), Text(18));
    EXPECT_FALSE(child<QLabel>("mInfoLabel")->property("failure").toBool());
}

TEST_F(SettingDialogTest, AnswersToNoOutstandingSetChangeNothing)
{
    Open(AddCamera(7, true));
    AnswerAll();
    dialog->setMessage(QStringLiteral("idle"));
    const int requests = closing->count();
    // The list has the three commands the dialog knows and two it does not, each with success and
    // failure: ten answers, none of which was asked for. The counter must not fall below zero
    // through them, as a later round would then end too early.
    for (int command : {508, 715, 573, 999, -1}) {
        for (int result : {0, -1}) Answer(dialog.get(), kSet, command, result);
    }
    EXPECT_EQ(info(), QStringLiteral("idle"));
    EXPECT_EQ(closing->count(), requests);
    EXPECT_EQ(dialog->pendingSets(), 0);
    // Unknown events and query answers of other pages pass quietly.
    Answer(dialog.get(), kQuery, 999, 0, "{}");
    QDevDataEvent status(QEvent::Type(1003), "{\"status\":\"open stream failed\"}", nullptr);
    QCoreApplication::sendEvent(dialog.get(), &status);
    EXPECT_EQ(info(), QStringLiteral("idle"));
}

TEST_F(SettingDialogTest, AnOsdSaveKeepsTheDialogOpenUntilItsAnswer)
{
    Open(AddCamera(7, false));
    AnswerAll();
    dialog->setSaveInterval(5);
    QTest::mouseClick(tableButton(853), Qt::LeftButton);
    // Unlike the sliders, the OSD save goes out with the click and does not wait for the tick.
    ASSERT_EQ(log.paramSets.size(), 1u);
    EXPECT_EQ(log.paramSets[0].type, 573);
    EXPECT_EQ(closeState(), 0);
    EXPECT_FALSE(tableButton(853)->isEnabled());
    // A colour set answered meanwhile does not report while the save is outstanding.
    child<QSlider>("mColorSlider")->setValue(12);
    // The count is 1 although two answers are due, so the OSD save is not part of pendingSets. The
    // dialog has to look at both before it reports or lets itself be closed.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->pendingSets(), 1, kWaitMs);
    Answer(dialog.get(), kSet, 508, 0);
    EXPECT_EQ(closeState(), 0);
    EXPECT_EQ(info(), Text(19));
    Answer(dialog.get(), kSet, 573, 0);
    EXPECT_EQ(closeState(), 1);
    EXPECT_EQ(info(), Text(18));
    EXPECT_TRUE(tableButton(853)->isEnabled());
}

TEST_F(SettingDialogTest, PicturesArePostedAtMostEveryTwoHundredMillisecondsAndOnlyForALiveSession)
{
    PictureCounter counter;
    // The callback posts only for a registered session; the counter stands in for the dialog as
    // its receiver.
    RegisteredSession session(&counter);
    const QByteArray bytes = Png(Qt::red);
    // Only points at the picture, so bytes has to live until the last call below.
    VNPlayPictureInfo info{reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), 42};
    // The gap is measured from just before the first call, which is the one that posts the
    // first picture (the gate is open at the start); the calls the wait repeats while a loaded
    // machine hands that picture over are refused by the gate and must not restart the clock.
    QElapsedTimer since;
    since.start();
    // The comma runs the callback, then delivers the posted events, and only the last part is the
    // condition that is waited for.
    QTRY_VERIFY_WITH_TIMEOUT((PreviewVideoSetting::pictureCb(&info, &session.record), livetest::Drain(),
                              counter.pictures == 1),
                             kWaitMs);
    EXPECT_EQ(counter.lastLength, bytes.size());
    QTRY_VERIFY_WITH_TIMEOUT((PreviewVideoSetting::pictureCb(&info, &session.record), livetest::Drain(),
                              counter.pictures == 2),
                             kWaitMs);
    EXPECT_GE(since.elapsed(), PreviewVideoSetting::kPictureGapMs);
    // A stopped session's pictures and a missing picture reach nobody, and do not hold the
    // gate shut: it opens for the next picture as if they had not come.
    session.unregister();
    // The gate is asked directly, since no picture can tell whether it opened. If the two useless
    // calls took the slot, each retry would shut the gate again just before it is asked.
    QTRY_VERIFY_WITH_TIMEOUT((PreviewVideoSetting::pictureCb(&info, &session.record),
                              PreviewVideoSetting::pictureCb(nullptr, &session.record), livetest::Drain(),
                              PreviewVideoSetting::takePictureSlot(PreviewVideoSetting::monotonicMs())),
                             kWaitMs);
    EXPECT_EQ(counter.pictures, 2);
}

TEST_F(SettingDialogTest, ThePictureShowsWhatDecodesAndTheClockRunsWithoutPictures)
{
    Open(AddCamera(7, false));
    auto* picture = child<PreviewPicStream>("PictureStream");
    const QByteArray green = Png(Qt::green);
    QPicDataEvent good(QEvent::Type(1037), const_cast<char*>(green.constData()), green.size(), 1, dialog.get());
    QCoreApplication::sendEvent(dialog.get(), &good);
    EXPECT_EQ(picture->image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(dialog->lastImage().pixelColor(0, 0), QColor(Qt::green));
    // Starts like a PNG, so recognising the header is not enough to accept it. This event and the
    // empty one after it must leave both the shown picture and lastImage green.
    QByteArray junk("\x89PNG but not really");
    QPicDataEvent bad(QEvent::Type(1037), junk.data(), junk.size(), 2, dialog.get());
    QCoreApplication::sendEvent(dialog.get(), &bad);
    QPicDataEvent empty(QEvent::Type(1037), nullptr, 0, 3, dialog.get());
    QCoreApplication::sendEvent(dialog.get(), &empty);
    EXPECT_EQ(picture->image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(dialog->lastImage().pixelColor(0, 0), QColor(Qt::green));

    // With no picture coming the last one is drawn again with the clock running.
    dialog->setRedrawInterval(20);
    const QString shown = picture->timeLabel()->text();
    QTRY_VERIFY_WITH_TIMEOUT(picture->timeLabel()->text() != shown, kWaitMs);
    EXPECT_EQ(picture->image().pixelColor(0, 0), QColor(Qt::green));
}

// A device that refuses the dialog's own stream: the picture comes from the cell's session
// while that stream stays silent, and the stream's own pictures take over when they come.
TEST_F(SettingDialogTest, ARefusedStreamShowsTheCellsPictureUntilItsOwnPicturesCome)
{
    TestDevice* device = AddCamera(7, false);
    // Only its address is used, as a session handle to compare with; nothing reads the number.
    int cellSession = 0;
    dialog = std::make_unique<PreviewVideoSetting>();
    // Set before setChannel, so the handle is known by the time the stream's statuses arrive.
    dialog->setCellSession(&cellSession);
    dialog->setChannel(device->facade, device->ch(1));
    auto* picture = child<PreviewPicStream>("PictureStream");
    log.bufferPicture = Png(Qt::blue);
    const auto status = [&](const char* text) {
        // sendEvent returns only after the event was handled, so the local JSON text lives long
        // enough.
        const QByteArray json = Json(QJsonObject{{"status", text}});
        QDevDataEvent event(QEvent::Type(1003), json.constData(), dialog.get());
        QCoreApplication::sendEvent(dialog.get(), &event);
    };

    // Statuses of a stream that opens ask nothing of the cell.
    status("start open stream");
    status("open stream success");
    EXPECT_TRUE(log.bufferCaptures.empty());
    EXPECT_FALSE(dialog->showsCellPictures());

    status("open stream failed");
    // The cell is asked at once when the refusal comes, before the redraw timer has been
    // shortened. That one capture already shows blue.
    ASSERT_EQ(log.bufferCaptures, std::vector<void*>{&cellSession});
    EXPECT_EQ(picture->image().pixelColor(0, 0), QColor(Qt::blue));

    // The cell's pictures keep coming on the redraw tick.
    dialog->setRedrawInterval(20);
    log.bufferPicture = Png(Qt::red);
    QTRY_COMPARE_WITH_TIMEOUT(picture->image().pixelColor(0, 0), QColor(Qt::red), kWaitMs);

    // The dialog's own stream opens after all: its pictures are drawn and the cell is left.
    const QByteArray green = Png(Qt::green);
    const auto own = [&] {
        QPicDataEvent event(QEvent::Type(1037), const_cast<char*>(green.constData()), green.size(), 1, dialog.get());
        QCoreApplication::sendEvent(dialog.get(), &event);
    };
    // Only the pictures decide here, not how fast a loaded machine hands them over: a
    // silence limit no pause reaches.
    dialog->setSilentInterval(60 * 60 * 1000);
    own();
    // Counted after the first picture of the dialog's own stream, so the captures made on earlier
    // ticks do not matter.
    const std::size_t asked = log.bufferCaptures.size();
    // Five waits of 60 ms leave room for many redraw ticks of 20 ms. Each of them could ask the
    // cell, and none may while the dialog's own stream delivers.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(60);
        own();
    }
    EXPECT_EQ(picture->image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(log.bufferCaptures.size(), asked) << "the cell was asked while the own pictures came";
}

// Without a cell session (or with a cell that shows nothing yet) a refusal leaves the picture
// as it was.
TEST_F(SettingDialogTest, ARefusedStreamWithoutACellPictureKeepsThePicture)
{
    Open(AddCamera(7, false));
    auto* picture = child<PreviewPicStream>("PictureStream");
    const QImage before = picture->image();
    const QByteArray json = Json(QJsonObject{{"status", "open stream failed"}});
    QDevDataEvent event(QEvent::Type(1003), json.constData(), dialog.get());
    QCoreApplication::sendEvent(dialog.get(), &event);
    EXPECT_TRUE(log.bufferCaptures.empty());
    EXPECT_EQ(picture->image(), before);
}

TEST_F(SettingDialogTest, TheBlackStartPictureIsDrawnUntilTheFirstPicture)
{
    Open(AddCamera(7, false));
    // The dialog has an image from the start, but the widget gets it only on a redraw tick, hence
    // the wait below.
    ASSERT_FALSE(dialog->lastImage().isNull());
    dialog->setRedrawInterval(20);
    auto* picture = child<PreviewPicStream>("PictureStream");
    QTRY_VERIFY_WITH_TIMEOUT(!picture->image().isNull(), kWaitMs);
    EXPECT_EQ(picture->image(), dialog->lastImage());
}

TEST_F(SettingDialogTest, ARelayedSessionStopsAtTheRelayLimit)
{
    struct Case {
        // The limit needs a relayed connection and an id that starts with VNV, in upper or lower
        // case, and is 19 characters long. 3 + 16 = 19 is limited, 3 + 17 = 20 is not, nor is
        // another prefix or a relay mode of 0.
        QString id;
        int relay;
        bool limited;
    } cases[] = {
        {QStringLiteral("VNV") + QString(16, QLatin1Char('A')), 1, true},
        {QStringLiteral("vnv") + QString(16, QLatin1Char('A')), 1, true},
        {QStringLiteral("VNV") + QString(17, QLatin1Char('A')), 1, false},
        {QStringLiteral("XNV") + QString(16, QLatin1Char('A')), 1, false},
        {QStringLiteral("VNV") + QString(16, QLatin1Char('A')), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        UseServices(0);
        TestDevice* device = AddCamera(7, false);
        device->dev->P2PID = c.id;
        device->dev->m_relayMode = c.relay;
        dialog = std::make_unique<PreviewVideoSetting>();
        // Has to be set before setChannel, which starts the timer.
        dialog->setRelayLimitInterval(10);
        MarkToasts();
        // Read after the new dialog has replaced the previous one, because destroying that one
        // stops its preview and adds to the count.
        const int stops = log.stopCount();
        dialog->setChannel(device->facade, device->ch(0));
        ASSERT_NE(dialog->previewHandle(), nullptr);
        bool limitRunning = false;
        for (QTimer* timer : dialog->findChildren<QTimer*>()) {
            // The limit is the single-shot timer among the dialog's timers. No events have run
            // since setChannel, so even a 10 ms timer is still active here.
            if (timer->isSingleShot() && timer->isActive()) limitRunning = true;
        }
        EXPECT_EQ(limitRunning, c.limited);
        if (!c.limited) continue;
        QTRY_COMPARE_WITH_TIMEOUT(dialog->previewHandle(), nullptr, kWaitMs);
        // The session is stopped once and its handle cleared, with a toast to tell the operator
        // why the picture ended.
        EXPECT_EQ(log.stopCount(), stops + 1);
        EXPECT_EQ(LastToast(), Text(996));
    }
}

TEST_F(SettingDialogTest, ClosingTheDialogStopsItsPreview)
{
    Open(AddCamera(7, false));
    void* handle = dialog->previewHandle();
    ASSERT_NE(handle, nullptr);
    dialog.reset();
    ASSERT_EQ(log.stopCount(), 1);
    EXPECT_EQ(log.stops[0], handle);
}

TEST_F(SettingDialogTest, ALeftClickPutsAColourSliderUnderThePointer)
{
    Open(AddCamera(7, false));
    AnswerAll();
    dialog->resize(743, 316);
    dialog->show();
    // The slider is on the second tab and has its real width only when that tab is laid out and on
    // screen.
    child<QTabWidget>("tabWidget")->setCurrentIndex(1);
    auto* slider = child<QSlider>("mColorSlider");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const int x = slider->width() / 2;
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    // The expected value comes from the same function as in the dialog: the range 0 to 255, the
    // pointer's x and the slider's width. A plain QSlider would commonly move by a page step
    // instead.
    EXPECT_EQ(slider->value(), PreviewColourValues::clickValue(0, 255, x, slider->width()));
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    // Press and release together leave one pending change, under the key of this slider.
    EXPECT_EQ(dialog->colourTab()->pendingKeys(), QList<int>{PreviewColourValues::kKeyChroma});
    // Other buttons do not move it.
    const int before = slider->value();
    QTest::mouseClick(slider, Qt::RightButton, Qt::NoModifier, QPoint(2, slider->height() / 2));
    EXPECT_EQ(slider->value(), before);
}

TEST_F(SettingDialogTest, TheCaptionsShowOnlyOnTheOsdTab)
{
    Open(AddCamera(7, true));
    AnswerAll();
    // isVisible is true only when the parents are shown as well.
    dialog->show();
    auto* picture = child<PreviewPicStream>("PictureStream");
    auto* tabs = child<QTabWidget>("tabWidget");
    EXPECT_TRUE(picture->nameLabel()->isVisible());
    for (int index : {1, 2}) {
        tabs->setCurrentIndex(index);
        EXPECT_FALSE(picture->nameLabel()->isVisible());
        EXPECT_FALSE(picture->timeLabel()->isVisible());
    }
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(picture->nameLabel()->isVisible());
    EXPECT_TRUE(picture->timeLabel()->isVisible());
}

// While the dialog is open its cell only stops painting: the cell's session and its sound go
// on, and the picture comes back at the close.
TEST_F(SettingDialogTest, TheCellStopsOnlyPaintingWhileTheDialogIsOpen)
{
    TestDevice* device = AddCamera(7, false);
    PreviewVideoFrame* frame = NewFrame(gridA.get());
    frame->setChannel(device->ch(1), true);
    PreviewVideo* video = frame->m_pVideo;
    void* session = video->m_pSession;
    ASSERT_NE(session, nullptr);
    video->openSound();
    ASSERT_TRUE(video->m_bSound);
    // Taken after the sound was opened, so any later difference would come from the dialog.
    const std::size_t soundCalls = log.sounds.size();
    bool seen = false;
    // openLightAndRGBSetting does not return while the dialog is open, so the checks are queued
    // beforehand and run inside the dialog's own event loop. They must end with done(), or the
    // call below would keep waiting.
    QTimer::singleShot(0, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* frameDialog = qobject_cast<Dialog_Base*>(top);
            if (frameDialog == nullptr || !frameDialog->isVisible()) continue;
            auto* content = frameDialog->findChild<PreviewVideoSetting*>(QStringLiteral("Mydialogwidget"));
            if (content == nullptr) continue;
            seen = true;
            EXPECT_EQ(frameDialog->getDialogTitle()->findChild<QLabel*>()->text(), Text(311));
            // Nothing has answered yet: the dialog cannot be closed.
            EXPECT_FALSE(frameDialog->getDialogTitle()->closeStatus());
            EXPECT_EQ(video->m_pSession, session) << "the cell's session goes on";
            EXPECT_TRUE(video->m_pVideoWidget->paintingPaused());
            EXPECT_TRUE(video->m_bSound);
            // The first start is the cell's own session and the second the dialog's, which takes
            // the sub stream.
            EXPECT_EQ(log.startCount(), 2);
            EXPECT_EQ(log.starts[1].value("stream type").toString(), QStringLiteral("sub stream"));
            EXPECT_EQ(log.stopCount(), 0);
            // Ends the dialog from code, which works although its close button is still disabled.
            frameDialog->done(-1);
        }
    });
    video->openLightAndRGBSetting();
    // Without this a dialog that was not found would let the test pass with none of the checks
    // above made.
    EXPECT_TRUE(seen);
    // Only the dialog's preview ended; the cell paints its own again.
    EXPECT_EQ(log.startCount(), 2);
    // The one stop belongs to the dialog's preview; the cell's session pointer is the same as
    // before.
    EXPECT_EQ(log.stopCount(), 1);
    EXPECT_EQ(video->m_pSession, session);
    EXPECT_FALSE(video->m_pVideoWidget->paintingPaused());
    EXPECT_TRUE(video->m_bSound);
    EXPECT_EQ(log.sounds.size(), soundCalls) << "the sound was not switched";
    // Ends the cell's own preview before the fixture is taken down.
    frame->stopPreview(false);
}

}  // namespace
}  // namespace settingtest
