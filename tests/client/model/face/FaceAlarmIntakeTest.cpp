// The global engine's face-alarm intake: pushes become files, written files wait in path
// order and come back five per show tick, without their heavy keys, as previewFaceAlarm.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include "DiskThreadWrap.h"
#include "FaceAlarmFiles.h"
#include "FaceEngineTestSupport.h"
#include "FaceOperateObj.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNEventTypes.h"

using namespace facetest;

namespace {

// The number n shows up in "EndTime" and "Image2", so elements differ and their order can be
// checked. A negative id makes a face without a match: no name and group -1.
QJsonObject Face(int chn, qint64 id, int n = 0)
{
    QJsonObject face{{"Chn", chn},
                     {"EndTime", 1700000000 + n},
                     {"GrpId", id < 0 ? -1 : 1},
                     {"Name", id < 0 ? "" : "Anna"},
                     {"Similarity", 87.5},
                     {"Image1", "AAAA"},
                     {"Image2", QStringLiteral("BBBB%1").arg(n)},
                     {"Image3", "CCCC"},
                     {"Image4", "DDDD"},
                     {"Feature", "FFFF"}};
    face.insert("Id", id);
    return face;
}

QByteArray Push(const char* array, const QJsonArray& elements)
{
    return QJsonDocument(QJsonObject{{array, elements}}).toJson(QJsonDocument::Compact);
}

class FaceAlarmIntake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearFaceFolder();
        // Ticks are the test's own, one at a time.
        engine.PauseFaceTimer();
        // The alarm is copied as the signal arrives, so the tests never keep the engine's pointer.
        QObject::connect(&engine, &FaceOperateObj::previewFaceAlarm, &engine,
                         [this](QJsonObject* alarm) { shown.append(*alarm); });
    }

    // The length counts the NUL that QByteArray keeps behind its data, so the text is handed over
    // with its terminator.
    void Take(const QByteArray& text) { engine.ParseFaceAlarmData(text.constData(), text.size() + 1, device.dev); }
    // Waits until `n` written files wait to be shown.
    bool Written(int n)
    {
        // The wait ends at n or more and the count is then compared exactly, so a surplus file
        // fails at once instead of running into the time-out.
        return QTest::qWaitFor([this, n] { return engine.pendingFaceFiles() >= n; }, 10000) &&
               engine.pendingFaceFiles() == n;
    }
    // One show tick; waits for what it reads back. Returns how many alarms it showed.
    int Tick()
    {
        // The fence is queued behind the tick's own read job, so its answer means that read has
        // run. Results still queued for this thread are delivered by processEvents before the
        // alarms are counted. A time-out gives -1, which no expected count equals.
        const int before = shown.size();
        engine.onFacePicShow();
        ReadAnswers answers(DiskThreadWrap::getDkWrap());
        if (!answers.drain()) return -1;
        QCoreApplication::processEvents();
        return shown.size() - before;
    }
    // Finds the file through the alarm's "UniquelyId", which is the file name without its ending.
    // A missing or unreadable file gives an empty object.
    QJsonObject File(const QJsonObject& alarm) const
    {
        return QJsonDocument::fromJson(ReadBytes(FaceFolder() + "/" + alarm.value("UniquelyId").toString() + ".face"))
            .object();
    }

    // The number 12 comes back in the tests as the start of each file name and in the device name
    // "Face12".
    FaceDevice device{12};
    FaceOperateObj engine{nullptr};
    QList<QJsonObject> shown;
};

TEST_F(FaceAlarmIntake, EachElementBecomesAFileAndComesBackWithoutItsHeavyKeys)
{
    // Two of the three faces share channel 1, so the channel alone cannot keep their file names
    // apart.
    const QJsonArray faces{Face(1, -1, 0), Face(1, 7, 1), Face(3, -1, 2)};
    Take(Push("FaceInfo", faces));
    ASSERT_TRUE(Written(3));
    ASSERT_EQ(FaceFolderNames().size(), 3);
    ASSERT_EQ(Tick(), 3);
    EXPECT_EQ(engine.pendingFaceFiles(), 0);

    // Device number, channel and a UUID in braces; the channel is captured to be compared with the
    // element's "Chn".
    const QRegularExpression name(QStringLiteral("^12-(\\d+)-\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                                 "[0-9a-f]{12}\\}$"));
    QStringList ids;
    for (const QJsonObject& alarm : shown) {
        const QString id = alarm.value("UniquelyId").toString();
        const QRegularExpressionMatch match = name.match(id);
        ASSERT_TRUE(match.hasMatch()) << id.toStdString();
        EXPECT_EQ(match.captured(1).toInt(), alarm.value("Chn").toInt());
        ids.append(id);

        // The file holds the element as the device sent it, plus the client's three keys.
        const QJsonObject file = File(alarm);
        // With the client's keys taken out again, what is left must equal one of the elements
        // sent, so a changed or lost value is noticed.
        QJsonObject element = file;
        for (const char* key : {"UniquelyId", "alarmType", "DeviceName"}) element.remove(key);
        EXPECT_TRUE(faces.contains(element));
        EXPECT_EQ(file.value("alarmType"), "FaceInfo");
        EXPECT_EQ(file.value("DeviceName"), "Face12");
        EXPECT_TRUE(file.contains("Image3") && file.contains("Image4") && file.contains("Feature"));

        // The shown alarm must equal the file less these three keys, which also proves that
        // "Image1" and "Image2" stay in it.
        QJsonObject light = file;
        for (const char* key : {"Image3", "Image4", "Feature"}) light.remove(key);
        EXPECT_EQ(alarm, light);
    }
    // removeDuplicates returns how many entries it dropped, so 0 means that all ids differ.
    EXPECT_EQ(ids.removeDuplicates(), 0);
    // Shown in the order the device sent them, whatever their random names.
    ASSERT_EQ(shown.size(), 3);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(shown.at(n).value("EndTime").toInt(), 1700000000 + n);
}

TEST_F(FaceAlarmIntake, AtMostFiveFilesComeBackPerTickInTheOrderTheyCame)
{
    QJsonArray faces;
    // Channels run 0, 1, 2 and start again, so sorting by file name would bring elements 0, 3, 6
    // and 9 together. The check on "EndTime" below therefore tells order of arrival from order of
    // name.
    for (int n = 0; n < 12; ++n) faces.append(Face(n % 3, -1, n));
    Take(Push("FaceInfo", faces));
    ASSERT_TRUE(Written(12));
    EXPECT_EQ(Tick(), 5);
    EXPECT_EQ(Tick(), 5);
    EXPECT_EQ(Tick(), 2);
    EXPECT_EQ(Tick(), 0);
    ASSERT_EQ(shown.size(), 12);
    for (int n = 0; n < 12; ++n) EXPECT_EQ(shown.at(n).value("EndTime").toInt(), 1700000000 + n) << n;
}

// What each kind of element is saved as: its type, the channel in its name and the "Chn" and
// "Id" it keeps.
TEST_F(FaceAlarmIntake, ElementsAreSavedWithTheirTypeChannelAndMatch)
{
    // A face whose "Id" is missing, null or the text "x" is expected to be saved with -1, while
    // the text "9" stays as it is. A channel sent as the text "5" stays in "Chn" but counts as 0
    // in the file name.
    const struct
    {
        const char* name;
        QByteArray push;
        const char* type;
        int nameChannel;
        // A default QJsonValue is null, which is not equal to Undefined: the element without a
        // channel is expected to have a null "Chn" in its file, not to lack the key.
        QJsonValue chn;
        QJsonValue id;  // Undefined: no "Id" in the file
    } cases[] = {
        {"matched face", Push("FaceInfo", {QJsonObject{{"Chn", 2}, {"Id", 7}}}), "FaceInfo", 2, 2, 7},
        {"unmatched face", Push("FaceInfo", {QJsonObject{{"Chn", 2}, {"Id", -1}}}), "FaceInfo", 2, 2, -1},
        {"face without Id is unmatched", Push("FaceInfo", {QJsonObject{{"Chn", 1}}}), "FaceInfo", 1, 1, -1},
        {"face with a null Id", Push("FaceInfo", {QJsonObject{{"Chn", 1}, {"Id", QJsonValue()}}}), "FaceInfo", 1, 1, -1},
        {"face with a text Id", Push("FaceInfo", {QJsonObject{{"Chn", 1}, {"Id", "x"}}}), "FaceInfo", 1, 1, -1},
        {"face with a numeric text Id", Push("FaceInfo", {QJsonObject{{"Chn", 1}, {"Id", "9"}}}), "FaceInfo", 1, 1, "9"},
        {"no channel", Push("FaceInfo", {QJsonObject{{"Id", 3}}}), "FaceInfo", 0, QJsonValue(), 3},
        {"channel as text", Push("FaceInfo", {QJsonObject{{"Chn", "5"}, {"Id", 3}}}), "FaceInfo", 0, "5", 3},
        {"object", Push("SnapedObjInfo", {QJsonObject{{"Chn", 4}, {"Type", 2}}}), "SnapedObjInfo", 4, 4,
         QJsonValue(QJsonValue::Undefined)},
        {"null faces and an object",
         QJsonDocument(QJsonObject{{"FaceInfo", QJsonValue()}, {"SnapedObjInfo", QJsonArray{QJsonObject{{"Chn", 1}}}}})
             .toJson(),
         "SnapedObjInfo", 1, 1, QJsonValue(QJsonValue::Undefined)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one engine, so the list is emptied to make the alarm at index 0 this
        // case's own. Files of earlier cases stay in the folder, which is why the file is looked
        // up by its id.
        shown.clear();
        Take(c.push);
        ASSERT_TRUE(Written(1));
        ASSERT_EQ(Tick(), 1);
        const QJsonObject file = File(shown.at(0));
        EXPECT_EQ(file.value("alarmType"), c.type);
        EXPECT_TRUE(file.value("UniquelyId").toString().startsWith(QStringLiteral("12-%1-{").arg(c.nameChannel)));
        EXPECT_EQ(file.value("Chn"), c.chn);
        EXPECT_EQ(file.value("Id"), c.id);
        EXPECT_EQ(shown.at(0).value("Id"), c.id);
    }
}

// None of these pushes writes a file; the well-formed push after them is the only one shown.
TEST_F(FaceAlarmIntake, BadPushesWriteNothing)
{
    // Covers text that does not parse, a top level that is no object, an unknown key, a value that
    // is no array, elements that are no objects, and arrays that are empty or null.
    const QByteArray pushes[] = {
        QByteArray(""),
        QByteArray("not json"),
        QByteArray("{\"FaceInfo\":[{\"Chn\":1}"),
        QByteArray("[{\"FaceInfo\":[{\"Chn\":1}]}]"),
        QByteArray("{\"Other\":[{\"Chn\":1}]}"),
        QByteArray("{\"FaceInfo\":{\"Chn\":1}}"),
        QByteArray("{\"FaceInfo\":[1,\"x\",[{\"Chn\":1}],null,true]}"),
        QByteArray("{\"FaceInfo\":[]}"),
        QByteArray("{\"FaceInfo\":null}"),
        QByteArray("{\"SnapedObjInfo\":\"x\"}"),
    };
    // Nothing is waited for between the pushes. A file written by one of them would show up below
    // as a second pending file or a second name in the folder.
    for (const QByteArray& push : pushes) Take(push);
    engine.ParseFaceAlarmData(nullptr, 10, device.dev);
    // Without its NUL within the length: read up to the length.
    const QByteArray unterminated = Push("FaceInfo", {QJsonObject{{"Chn", 1}}}) + "garbage";
    // "garbage" has 7 characters, so the length given ends right at the closing brace. Reading
    // past it would spoil the JSON and the alarm would be lost.
    engine.ParseFaceAlarmData(unterminated.constData(), unterminated.size() - 7, device.dev);
    ASSERT_TRUE(Written(1));
    EXPECT_EQ(FaceFolderNames().size(), 1);
    EXPECT_EQ(Tick(), 1);
}

// A picture of megabytes stays out of the file; the alarm is still kept and shown.
TEST_F(FaceAlarmIntake, AHugePictureIsLeftOutOfItsAlarm)
{
    QJsonObject face = Face(1, -1);
    face.insert("Image2", QString(10 * 1024 * 1024, QLatin1Char('A')));
    Take(Push("FaceInfo", {face}));
    ASSERT_TRUE(Written(1));
    ASSERT_EQ(Tick(), 1);
    EXPECT_FALSE(shown.at(0).contains("Image2"));
    EXPECT_EQ(shown.at(0).value("Image1"), "AAAA");
    // The small bound shows that the picture is missing from the file as well, not just from the
    // alarm shown.
    EXPECT_LT(QFileInfo(FaceFolder() + "/" + FaceFolderNames().at(0)).size(), 4096);
}

TEST_F(FaceAlarmIntake, FilesThatCannotBeWrittenOrReadBackAreNotShown)
{
    // The face folder is gone: nothing is written, nothing waits.
    ASSERT_TRUE(QDir(FaceFolder()).removeRecursively());
    Take(Push("FaceInfo", {Face(1, -1)}));
    ReadAnswers answers(DiskThreadWrap::getDkWrap());
    // The fence has answered, so the save queued before it has been tried. Its outcome must reach
    // this thread before the pending count means anything.
    ASSERT_TRUE(answers.drain());
    QCoreApplication::processEvents();
    EXPECT_EQ(engine.pendingFaceFiles(), 0);
    ASSERT_TRUE(QDir().mkpath(FaceFolder()));

    // Written files that are cut, replaced by text, by a folder or removed before the tick.
    QJsonArray faces;
    for (int n = 0; n < 5; ++n) faces.append(Face(1, -1, n));
    Take(Push("FaceInfo", faces));
    ASSERT_TRUE(Written(5));
    // Names are sorted and the UUIDs are random, so an index here says nothing about which element
    // was sent first. The survivor is therefore recognised by its name.
    const QStringList names = FaceFolderNames();
    ASSERT_EQ(names.size(), 5);
    const QString folder = FaceFolder() + "/";
    // Forty bytes end in the middle of the object, so the rest no longer parses.
    WriteBytes(folder + names.at(0), ReadBytes(folder + names.at(0)).left(40));
    WriteBytes(folder + names.at(1), "edited");
    QFile::remove(folder + names.at(2));
    QDir().mkpath(folder + names.at(2));
    QFile::remove(folder + names.at(3));
    // Five files fit in one tick, so all of them are asked for at once and only the untouched one
    // comes back.
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(shown.at(0).value("UniquelyId").toString() + ".face", names.at(4));
}

TEST_F(FaceAlarmIntake, APausedTimerHoldsTheAlarmsUntilItRestarts)
{
    // Set while the timer is paused; the empty list after the wait shows that a new interval does
    // not start it.
    engine.setFaceShowInterval(5);
    QJsonArray faces;
    // Seven alarms need two ticks at five per tick, so seeing them all also proves that the
    // restarted timer fires repeatedly.
    for (int n = 0; n < 7; ++n) faces.append(Face(2, -1, n));
    Take(Push("FaceInfo", faces));
    ASSERT_TRUE(Written(7));
    QTest::qWait(50);
    EXPECT_TRUE(shown.isEmpty());
    engine.RestartFaceTimer();
    EXPECT_TRUE(QTest::qWaitFor([this] { return shown.size() == 7; }, 10000));
    engine.PauseFaceTimer();
}

TEST_F(FaceAlarmIntake, ADevicesOwnEngineTakesNoPushes)
{
    const QByteArray push = Push("FaceInfo", {Face(1, -1)});
    // The device's own engine gets the push first. A save queued by it would come before the
    // global engine's and leave a second file in the folder.
    device.engine->ParseFaceAlarmData(push.constData(), push.size() + 1, device.dev);
    Take(push);
    ASSERT_TRUE(Written(1));
    EXPECT_EQ(FaceFolderNames().size(), 1);
    EXPECT_EQ(device.engine->pendingFaceFiles(), 0);
}

// A read-back that ends after its engine has gone reaches nothing.
TEST_F(FaceAlarmIntake, ReadBacksOutliveTheirEngine)
{
    // Held by pointer so that it can be destroyed in the middle of the test, while its read may
    // still be under way.
    auto other = std::make_unique<FaceOperateObj>(nullptr);
    other->PauseFaceTimer();
    // Both engines hear every write outcome of the disk thread.
    Take(Push("FaceInfo", {Face(1, -1, 0)}));
    const QByteArray push = Push("FaceInfo", {Face(1, -1, 1)});
    other->ParseFaceAlarmData(push.constData(), push.size() + 1, device.dev);
    // Each engine took one push, yet two files must be pending here, because the outcome of the
    // other engine's save is counted too.
    ASSERT_TRUE(QTest::qWaitFor([&other] { return other->pendingFaceFiles() == 2; }, 10000));
    other->onFacePicShow();
    other.reset();
    ReadAnswers answers(DiskThreadWrap::getDkWrap());
    ASSERT_TRUE(answers.drain());
    // Delivers whatever the read-back left for this thread, now that its engine no longer exists.
    QCoreApplication::processEvents();
    // The fixture's engine has its own list of the same two files, so the other engine's tick took
    // nothing away from it.
    EXPECT_EQ(Tick(), 2);
}

// The device's face-alarm event reaches the global engine while the face switch is on.
TEST_F(FaceAlarmIntake, TheDevicesFaceAlarmEventReachesTheGlobalEngine)
{
    FaceOperateObj* const before = Model_ServiceLocator::vn_faceOperateObj;
    Model_ServiceLocator::vn_faceOperateObj = &engine;
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const QByteArray push = Push("FaceInfo", {Face(1, 7)});
    // The same push is sent with the switch off and then on, so the single file expected below can
    // only stem from one of the two rounds.
    for (const bool on : {false, true}) {
        settings->m_bFaceFeature = on;
        QCoreApplication::postEvent(device.dev,
                                    new QDevDataEvent(VNEvent::FaceAlarm, push.constData(), push.size() + 1, device.dev));
        // A posted event is handled only here, so it must be processed before the next round
        // changes the switch.
        QCoreApplication::processEvents();
    }
    settings->m_bFaceFeature = true;
    // Put back before the ASSERT lines, which leave the test on failure and would otherwise leave
    // the static pointer on an engine that dies with the fixture.
    Model_ServiceLocator::vn_faceOperateObj = before;
    ASSERT_TRUE(Written(1));
    ASSERT_EQ(Tick(), 1);
    EXPECT_EQ(shown.at(0).value("DeviceName"), "Face12");
    EXPECT_EQ(shown.at(0).value("Id"), 7);
}

}  // namespace
