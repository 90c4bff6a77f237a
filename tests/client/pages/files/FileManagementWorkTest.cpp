// The file worker with a fake device facade: copies, removals and searches on its thread
// behind the waiting dialog, saving one record file under another suffix as a conversion
// through the facade of the file's channel, its progress reports, and what the operator is
// told when files could not be copied or removed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DeviceIteminfo.h"
#include "FileManagementWork.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "ToastProbe.h"
#include "VNEquipmentModel.h"
#include "WaitingDialog.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnDev.h"
#include "vnGroupData.h"

namespace {

// Ids of the operator's texts. Text() looks them up in the table that SetUpTestSuite loads, so a
// test checks which message was shown and which files it names, and a new wording in the table
// breaks nothing here.
constexpr int kConvertFailed = 634;
constexpr int kConvertRefused = 635;
constexpr int kRemoved = 636;
constexpr int kNotCopied = 1458;
constexpr int kKept = 1459;
constexpr int kNotRemoved = 1460;
constexpr int kNoWorker = 1461;
constexpr int kConvertEnded = 1791;
constexpr int kNoChannel = 1792;
constexpr int kNotLoggedIn = 1793;
constexpr int kNotWritable = 1794;
constexpr int kNotReadable = 1795;
constexpr int kNotOpened = 1796;
// Compared with LastPopupKind(): a save called with its record flag false expects 1, one with the
// flag true expects 2.
constexpr int kPopupPicture = 1;
constexpr int kPopupRecord = 2;
// 4294967301. Its low 32 bits are 5, the id of a channel on the other device, so an id cut to 32
// bits would send the conversion to nearFacade instead of farFacade.
constexpr quint64 kWideId = (quint64(1) << 32) + 5;

// One report as JSON text, an object whose only member is "progress". The same form serves the
// facades' scripts and the reports that a test posts to the worker itself.
QString Progress(int value)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("progress"), value}}).toJson());
}

// A facade whose conversions report the scripted texts from a thread of their own, as the
// player's converter does.
class ConvertFacade : public vnDev
{
public:
    ConvertFacade() : vnDev(0, nullptr) {}
    // The reporter thread uses members of this object, and a std::thread destroyed while still
    // joinable terminates the program, so it is joined first.
    ~ConvertFacade() override { join(); }

    // The request is recorded before anything can fail, so refused conversions are counted too.
    // The target is made before the refusal, which lets a test set both flags and get a conversion
    // that is refused with its target already on disk.
    void* startConvertFile(const char* json, void (*callback)(const char*, void*), void* user) override
    {
        requests.push_back(QJsonDocument::fromJson(json).object());
        if (writeTarget) {
            // The converter makes its target before the first frame is written.
            QFile target(requests.back().value(QStringLiteral("target file")).toString());
            if (target.open(QIODevice::WriteOnly)) target.write("partial");
        }
        if (refuse) return nullptr;
        // Assigning to a std::thread that is still joinable terminates the program. Joining first
        // also means that no report of the previous conversion can count into delivered after it
        // is reset.
        join();
        delivered = 0;
        // The script is copied into the thread, so a test may set the next one while this one
        // still runs. The callback runs on this thread, not on the one that called
        // startConvertFile.
        m_reporter = std::thread([this, script = script, callback, user] {
            for (const QString& text : script) {
                // The UTF-8 bytes are a temporary that ends with this statement: the receiver has
                // to copy what it wants to keep.
                callback(text.toUtf8().constData(), user);
                // Raised after the callback has returned, so delivered == 3 means that three
                // reports were handed over completely.
                ++delivered;
            }
        });
        // The address of a member serves as the handle. It is never null and differs between the
        // two facades, so a test can tell that the handle given to stopConvertFile is the one
        // returned here.
        return &m_session;
    }
    // Once this returns, no further report of the conversion can come. It must not be called from
    // within the callback, as the thread would then join itself.
    int stopConvertFile(void* handle) override
    {
        join();
        stops.push_back(handle);
        return 0;
    }

    QStringList script;
    bool refuse = false;
    bool writeTarget = false;
    // Atomic because the reporter thread raises it while the test's thread polls it.
    std::atomic<int> delivered{0};
    std::vector<QJsonObject> requests;
    std::vector<void*> stops;
    void* session() { return &m_session; }

private:
    void join()
    {
        // The check makes join() repeatable: a stop, the next start and the destructor may follow
        // one another, and no thread may have been started at all.
        if (m_reporter.joinable()) m_reporter.join();
    }
    int m_session = 0;
    std::thread m_reporter;
};

using vntest::LastToast;
using vntest::LastPopupKind;
// Counts only visible dialogs. One that is closed but not yet deleted is still a top-level widget
// and must not count as open.
int OpenDialogs()
{
    int open = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<WaitingDialog*>(w) != nullptr && w->isVisible()) ++open;
    }
    return open;
}

// The expected toast. With files, their paths in native form, joined by ", ", take the place of
// the text's marker; without files the text is returned unchanged.
QString Text(int id, const QStringList& files = {})
{
    QStringList shown;
    for (const QString& f : files) shown << QDir::toNativeSeparators(f);
    return files.isEmpty() ? LoadStringFromID(id) : LoadStringFromID(id).arg(shown.join(QStringLiteral(", ")));
}

class FileWorker : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE)); }
    static void TearDownTestSuite() { UnInitXmlLanguage(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Model_ServiceLocator::vn_nLoginType = 0;
        Model_ServiceLocator::vn_equipmentModel = &devices;
        // Devices 7 and 8 carry the two facades. Group 1 holds channel 5 on device 7, the wide id
        // on device 8 and channel 11 on device 12, which has no facade; its sub-group 2 holds
        // channel 9, again on device 7.
        near = addDevice(7, &nearFacade);
        far = addDevice(8, &farFacade);
        group.m_nID = 1;
        addChannel(&group, 5, near);
        addChannel(&group, kWideId, far);
        auto* sub = new vnGroupData;
        sub->m_nID = 2;
        group.appendChild(sub);
        addChannel(sub, 9, near);
        addChannel(&group, 11, addDevice(12, nullptr));
        work = std::make_unique<FileManagementWork>();
        work->setGroupData(&group);
        // Each test reads only its own toasts.
        Msg()->toast(ToastKind::Notice, QStringLiteral("-"));
        // A dialog that would never end fails the test instead of hanging it.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<WaitingDialog*>(w) != nullptr && w->isVisible()) {
                    ADD_FAILURE() << "the waiting dialog did not end";
                    w->close();
                }
            }
        });
        // The timer also fires in the event loop of the dialog, which is what lets it end a call
        // that blocks the test. 20 s is longer than the 10 s for which the progress test may poll
        // inside such a dialog.
        watchdog.start(20000);
    }
    void TearDown() override
    {
        // The worker goes first, while the devices, the facades and the group it was given still
        // exist.
        work.reset();
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        // The facades are members of the fixture, not heap objects of the devices. Taking them out
        // first keeps the deletion of a device from reaching them.
        for (DeviceIteminfo* d : devices.m_devList) d->m_dev = nullptr;
        qDeleteAll(devices.m_devList);
        // List and map hold the same pointers: the devices are deleted through the list alone,
        // then both are emptied.
        devices.m_devList.clear();
        devices.m_devMap.clear();
    }

    // Enters the device in the map under its id and in the list; TearDown deletes it through the
    // list. A null facade stands for a device that is not logged in.
    DeviceIteminfo* addDevice(quint64 id, devBase* facade)
    {
        auto* device = new DeviceIteminfo(false, nullptr);
        device->ID = id;
        device->m_dev = facade;
        devices.m_devMap.insert(id, device);
        devices.m_devList.append(device);
        return device;
    }
    static void addChannel(vnGroupData* parent, quint64 id, DeviceIteminfo* device)
    {
        auto* channel = new vnChannelData;
        channel->m_nID = id;
        // The channel carries only the id of its device, so the way from a file name to a facade
        // leads over the channel id and then this device id.
        channel->m_nDeviceID = device->ID;
        channel->setTreeItemType(vnItemData::kTypeChannel);
        parent->appendChild(channel);
    }
    // The default content ends in a random number, so two files of a test are unlikely to be equal
    // and a comparison shows which one was copied. Empty content is replaced by "x": the files
    // made here are never empty.
    QString file(const QString& name, const QByteArray& bytes = QByteArray("data of ") + QByteArray::number(qrand()))
    {
        const QString path = dir.filePath(name);
        // Makes missing folders, so "v/a.mp4" needs no preparation, and a name such as
        // "x.mp4/inside" makes x.mp4 itself a folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.isEmpty() ? QByteArray("x") : bytes);
        return path;
    }
    // A file that cannot be opened gives an empty array. As file() never writes an empty one, a
    // target equal to such a source also exists.
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Runs fn from the event loop of the dialog the next call opens.
    static void duringWait(std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); }

    QTemporaryDir dir;
    VNEquipmentModel devices;
    ConvertFacade nearFacade;
    ConvertFacade farFacade;
    DeviceIteminfo* near = nullptr;
    DeviceIteminfo* far = nullptr;
    vnGroupData group;
    // A pointer, so that a test can destroy the worker in the middle of a job and make a new one.
    std::unique_ptr<FileManagementWork> work;
    QTimer watchdog;
};

// Only the part after the last dot counts, and its case matters: "1_a.tar.mp4" to "b.mp4" is a
// plain copy, while "1_a.MP4" to "b.mp4" is a conversion. A source without a suffix needs one as
// well.
TEST(FileWorkerSuffix, AConversionIsNeededExactlyWhenTheSuffixesDiffer)
{
    struct Case {
        const char* source;
        const char* target;
        bool convert;
    } cases[] = {
        {"/v/1_a.mp4", "/w/b.mp4", false}, {"/v/1_a.mp4", "/w/b.avi", true}, {"/v/1_a.MP4", "/w/b.mp4", true},
        {"/v/1_a.tar.mp4", "/w/b.mp4", false}, {"/v/noext", "/w/b.mp4", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileManagementWork::needConver(QString::fromLatin1(c.source), QString::fromLatin1(c.target)),
                  c.convert)
            << c.source << " -> " << c.target;
    }
}

TEST_F(FileWorker, TheChannelIdOfAFileNameIsReadInSixtyFourBits)
{
    EXPECT_EQ(FileManagementWork::getChannelIDByName(file(QStringLiteral("4294967301_Gate_20250310080000.mp4"))),
              kWideId);
    // The digits before the first underscore are the id; the dot and the second number further on
    // do not disturb it.
    EXPECT_EQ(FileManagementWork::getChannelIDByName(file(QStringLiteral("5_Gate.x_1.mp4"))), 5u);
    EXPECT_EQ(FileManagementWork::getChannelIDByName(file(QStringLiteral("Gate_5.mp4"))), 0u);
    // The name starts with an id, but no such file was made: the id is read from existing files
    // only, and 0 stands for none.
    EXPECT_EQ(FileManagementWork::getChannelIDByName(dir.filePath(QStringLiteral("5_missing.mp4"))), 0u);
}

TEST_F(FileWorker, SavingOneFileUnderItsOwnSuffixCopiesItAndAnnouncesTheTarget)
{
    struct Case {
        QString name;
        QString target;
        bool record;
        int kind;
    } cases[] = {
        {QStringLiteral("5_Gate_20250310080000.mp4"), QStringLiteral("out/saved.mp4"), true, kPopupRecord},
        {QStringLiteral("5_Gate_20250310080001.jpg"), QStringLiteral("out/saved.jpg"), false, kPopupPicture},
        // Pictures never convert, whatever the suffix.
        {QStringLiteral("5_Gate_20250310080002.jpg"), QStringLiteral("out/saved.png"), false, kPopupPicture},
    };
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    for (const Case& c : cases) {
        const QString source = file(c.name);
        const QString target = dir.filePath(c.target);
        // The list holds the sources first and the target last. The call returns once its dialog
        // has ended, so the results can be read on the next line.
        work->copyFileWorker({source, target}, c.record);
        EXPECT_EQ(bytes(target), bytes(source)) << c.name.toStdString();
        EXPECT_EQ(LastToast(), target);
        EXPECT_EQ(LastPopupKind(), c.kind);
        EXPECT_EQ(OpenDialogs(), 0);
    }
    // Neither an equal suffix nor a picture with a different one reaches the converter.
    EXPECT_TRUE(nearFacade.requests.empty());
}

TEST_F(FileWorker, SeveralFilesGoIntoTheFolderAsTheyAreNeverConverted)
{
    const QString a = file(QStringLiteral("v/5_Gate_20250310080000.mp4"));
    const QString b = file(QStringLiteral("v/5_Gate_20250310090000.avi"));
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString folder = dir.filePath(QStringLiteral("out"));
    // With more than one source the last entry is a folder. Each file keeps its own name there, so
    // .mp4 and .avi can go together although the flag marks them as records.
    work->copyFileWorker({a, b, folder}, true);
    EXPECT_EQ(bytes(folder + QStringLiteral("/5_Gate_20250310080000.mp4")), bytes(a));
    EXPECT_EQ(bytes(folder + QStringLiteral("/5_Gate_20250310090000.avi")), bytes(b));
    // The toast names the first copied file inside the folder, not the folder itself.
    EXPECT_EQ(LastToast(), folder + QStringLiteral("/5_Gate_20250310080000.mp4"));
    EXPECT_EQ(LastPopupKind(), kPopupRecord);
    EXPECT_TRUE(nearFacade.requests.empty());
}

TEST_F(FileWorker, ExistingTargetsAreKeptUnchangedAndFilesNotCopiedAreNamed)
{
    const QString a = file(QStringLiteral("v/5_Gate_20250310080000.mp4"));
    const QString b = file(QStringLiteral("v/5_Gate_20250310090000.mp4"));
    // Bears the same name as a, so copying a into the folder meets it.
    const QString kept = file(QStringLiteral("out/5_Gate_20250310080000.mp4"), "the operator's own file");
    const QString folder = dir.filePath(QStringLiteral("out"));
    const QString missing = dir.filePath(QStringLiteral("v/5_Gate_20250310100000.mp4"));

    // One file onto an existing one, also when the save would convert.
    for (const QString& target : {kept, file(QStringLiteral("out/kept.avi"), "old avi")}) {
        // Read before the call, because the two targets have different contents: the .mp4 would be
        // a copy, the .avi a conversion.
        const QByteArray before = bytes(target);
        work->copyFileWorker({a, target}, true);
        EXPECT_EQ(bytes(target), before);
        EXPECT_EQ(LastToast(), Text(kKept, {target}));
    }
    // An existing target stops the save before the facade is asked.
    EXPECT_TRUE(nearFacade.requests.empty());

    // Into a folder: what can be copied is, the rest is named.
    work->copyFileWorker({a, b, missing, folder}, true);
    EXPECT_EQ(bytes(kept), QByteArray("the operator's own file"));
    EXPECT_EQ(bytes(folder + QStringLiteral("/5_Gate_20250310090000.mp4")), bytes(b));
    // One toast holds both texts: first the file that could not be copied, by its source path,
    // then the one that was kept, by its target path.
    EXPECT_EQ(LastToast(), Text(kNotCopied, {missing}) + QLatin1Char(' ') + Text(kKept, {kept}));

    work->copyFileWorker({missing, dir.filePath(QStringLiteral("out/new.mp4"))}, true);
    EXPECT_EQ(LastToast(), Text(kNotCopied, {missing}));
    // The failed copy does not leave an empty target behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out/new.mp4"))));
}

TEST_F(FileWorker, RemovingRecordFilesTakesTheirCoversAndPicturesOnlyThemselves)
{
    const QString a = file(QStringLiteral("5_Gate_20250310080000.mp4"));
    // Has the base name of a, which makes it the cover of that record. The .avi below has none,
    // and that must not count as a failure.
    const QString aCover = file(QStringLiteral("5_Gate_20250310080000.png"));
    const QString b = file(QStringLiteral("5_Gate_20250310090000.avi"));
    const QString other = file(QStringLiteral("5_Gate_20250310100000.png"));
    const QString picture = file(QStringLiteral("5_Gate_20250310110000.jpg"));
    // Has the base name of the picture, as a cover would. With the record flag false it has to
    // stay.
    const QString pictureTwin = file(QStringLiteral("5_Gate_20250310110000.png"));
    QSignalSpy finished(work.get(), &FileManagementWork::removeFileFinished);

    work->removeFileWorker({a, b}, true);
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(aCover));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(LastToast(), Text(kRemoved));
    // One signal for the job, not one for each of its two files.
    EXPECT_EQ(finished.count(), 1);

    work->removeFileWorker({picture}, false);
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(pictureTwin));
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FileWorker, FilesThatCouldNotBeRemovedAreNamed)
{
    const QString removable = file(QStringLiteral("5_Gate_20250310080000.mp4"));
    // A folder under a record file's name cannot be removed as a file.
    const QString stuck = dir.filePath(QStringLiteral("5_Gate_20250310090000.mp4"));
    // Writing this file makes the folder that stands at the path of stuck.
    file(QStringLiteral("5_Gate_20250310090000.mp4/inside"));
    QSignalSpy finished(work.get(), &FileManagementWork::removeFileFinished);
    work->removeFileWorker({removable, stuck}, true);
    EXPECT_FALSE(QFile::exists(removable));
    EXPECT_TRUE(QFileInfo(stuck).isDir());
    // Only the file that stayed is named; the other one was removed all the same.
    EXPECT_EQ(LastToast(), Text(kNotRemoved, {stuck}));
    // The signal also comes when part of the job failed.
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(FileWorker, ASearchRunsOnTheWorkerThreadAndHandsItsListBack)
{
    QSignalSpy found(work.get(), &FileManagementWork::searchFinishedRequest);
    VNFileSearch request;
    request.addChannelID(kWideId);
    work->searchFileWorker(request);
    // Counted straight after the call, so the answer has to arrive while the call is still
    // waiting.
    EXPECT_EQ(found.count(), 1);
    EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FileWorker, ProgressKeepsTheDialogUntilItEndsAndItsEndAnnouncesTheTarget)
{
    const QString source = file(QStringLiteral("4294967301_Gate_20250310080000.mp4"));
    const QString target = dir.filePath(QStringLiteral("saved.avi"));
    // None of the reports is an end, so the dialog has to stay until the test sends 100.
    farFacade.script = QStringList{Progress(10), Progress(50), Progress(90)};
    int openAfterProgress = -1;
    duringWait([&] {
        // Waits for the facade's thread from inside the dialog's loop. The limit of 10 s turns
        // missing reports into a failed check instead of an endless loop.
        QElapsedTimer clock;
        clock.start();
        while (farFacade.delivered < 3 && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Delivers reports that are still queued for the worker, so that the dialogs are counted
        // after all three have been handled.
        QCoreApplication::sendPostedEvents(work.get());
        // Three outcomes can be told apart: -1 if this function never ran, -2 if the reports did
        // not all come, otherwise the number of open dialogs.
        openAfterProgress = farFacade.delivered == 3 ? OpenDialogs() : -2;
        // Posted by hand rather than scripted, so the conversion cannot end before the dialogs
        // were counted. The event queue takes ownership of the event.
        QCoreApplication::postEvent(work.get(), new QDevDataEvent(QEvent::Type(1035), Progress(100).toUtf8().constData(),
                                                                  work.get()));
    });
    work->copyFileWorker({source, target}, true);

    EXPECT_EQ(openAfterProgress, 1);
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_EQ(LastToast(), Text(kConvertEnded, {target}));
    // The wide id found its own channel, not the channel its low 32 bits name.
    EXPECT_TRUE(nearFacade.requests.empty());
    ASSERT_EQ(farFacade.requests.size(), 1u);
    EXPECT_EQ(farFacade.requests[0],
              (QJsonObject{{QStringLiteral("source file"), source}, {QStringLiteral("target file"), target}}));
    // A conversion that reached its end is also stopped, exactly once and with the handle that its
    // start returned.
    EXPECT_EQ(farFacade.stops, std::vector<void*>{farFacade.session()});
}

TEST_F(FileWorker, ReportsThatAreNoProgressEndTheConversionAsFailed)
{
    // The upper-case suffix makes a save to .mp4 a conversion.
    const QString source = file(QStringLiteral("5_Gate_20250310080000.MP4"));
    // No JSON, an object without the member, an array, and a good report followed by an empty one:
    // the last shows that an earlier progress does not excuse a bad report.
    const QStringList bad[] = {{QStringLiteral("not json")}, {QStringLiteral("{}")}, {QStringLiteral("[1,2]")},
                               {Progress(20), QString()}};
    int round = 0;
    for (const QStringList& script : bad) {
        nearFacade.script = script;
        // Each round saves under a new name, since a target that already exists would be kept and
        // never converted.
        work->copyFileWorker({source, dir.filePath(QStringLiteral("saved%1.mp4").arg(round++))}, true);
        EXPECT_EQ(LastToast(), Text(kConvertFailed)) << script.join('|').toStdString();
        EXPECT_EQ(OpenDialogs(), 0);
        // round was raised inside the call above, so the first pass expects one stop and the
        // fourth expects four.
        EXPECT_EQ(nearFacade.stops.size(), std::size_t(round));
    }
    // A late report of an ended conversion is no one's: it changes nothing.
    Msg()->toast(ToastKind::Notice, QStringLiteral("-"));
    // During a conversion the text "x" would end it as failed, so an unchanged toast shows that
    // the report was ignored.
    QCoreApplication::postEvent(work.get(), new QDevDataEvent(QEvent::Type(1035), "x", work.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(LastToast(), QStringLiteral("-"));
}

// The player reports a failed write, a failed finish or a source without frames as a
// negative progress: the conversion fails and its partial target goes.
TEST_F(FileWorker, NegativeProgressEndsTheConversionAsFailedAndRemovesThePartialTarget)
{
    const QString source = file(QStringLiteral("5_Gate_20250310080000.mp4"));
    nearFacade.writeTarget = true;
    // A failure after some progress, one as the very first report, and one with a value other than
    // -1.
    const QStringList scripts[] = {{Progress(30), Progress(-1)}, {Progress(-1)}, {Progress(-7)}};
    int round = 0;
    for (const QStringList& script : scripts) {
        SCOPED_TRACE(script.join('|').toStdString());
        const QString target = dir.filePath(QStringLiteral("full%1.avi").arg(round++));
        nearFacade.script = script;
        work->copyFileWorker({source, target}, true);
        EXPECT_EQ(LastToast(), Text(kConvertFailed));
        EXPECT_EQ(OpenDialogs(), 0);
        EXPECT_FALSE(QFile::exists(target)) << "the partial target stays";
        // Only the partial target goes; the source must survive the failure.
        EXPECT_TRUE(QFile::exists(source));
        EXPECT_EQ(nearFacade.stops.size(), std::size_t(round));
    }
    // A conversion the facade refuses after making its target leaves nothing either.
    nearFacade.refuse = true;
    const QString refused = dir.filePath(QStringLiteral("refused.avi"));
    work->copyFileWorker({source, refused}, true);
    EXPECT_EQ(LastToast(), Text(kNotOpened, {source}));
    EXPECT_FALSE(QFile::exists(refused));
}

// A job whose worker or conversion reports nothing for the silence limit ends as failed, with
// what it was working on named; the result a stuck worker sends later is no one's, and the
// next job gets its own.
TEST_F(FileWorker, AJobSilentForTheLimitEndsAsFailedAndItsLateResultIsDropped)
{
    FileManagementWork::setSilenceLimitMs(300);
    // The limit is static and would outlast this test. The destructor sets it back to 0 even when
    // a failed ASSERT leaves the function early.
    struct Restore {
        ~Restore() { FileManagementWork::setSilenceLimitMs(0); }
    } restore;

    // A conversion that reported once and then nothing.
    const QString source = file(QStringLiteral("5_Gate_20250310080000.mp4"));
    const QString target = dir.filePath(QStringLiteral("silent.avi"));
    nearFacade.writeTarget = true;
    nearFacade.script = QStringList{Progress(10)};
    QElapsedTimer clock;
    clock.start();
    work->copyFileWorker({source, target}, true);
    // Only the lower bound is checked, as a busy machine may need longer.
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(LastToast(), Text(kConvertFailed));
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_FALSE(QFile::exists(target));
    // A conversion given up for its silence is stopped like one that ended by itself.
    EXPECT_EQ(nearFacade.stops, std::vector<void*>{nearFacade.session()});

    // A copy whose source is a pipe nobody writes: the worker waits in its open.
    const QString pipe = dir.filePath(QStringLiteral("5_Gate_20250310090000.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << errno;
    const QString stuckCopy = dir.filePath(QStringLiteral("stuck.jpg"));
    // Returns through the silence limit while the worker's thread is still blocked on the pipe.
    work->copyFileWorker({pipe, stuckCopy}, false);
    EXPECT_EQ(LastToast(), Text(kNotCopied, {pipe}));
    EXPECT_EQ(OpenDialogs(), 0);

    // The worker comes free and reports the copy: nothing is announced for it. Opening the
    // pipe's other end frees its open; the copy then finds nothing to read, ends and closes
    // its end at once, so nothing is written into the pipe, where it could meet a closed end.
    Msg()->toast(ToastKind::Notice, QStringLiteral("-"));
    // Opening a pipe for writing waits for a reader in its turn. The worker is already there, so
    // both sides go on.
    const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ::close(writer);
    auto* thread = work->findChild<QThread*>();
    ASSERT_NE(thread, nullptr);
    // Waiting here also handles events, so the late result has its chance to show a toast before
    // the last check reads it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread->isFinished(); }, 5000)) << "the late result ends the thread";
    // The late copy did finish and made its target: what is dropped is its result, not its work.
    EXPECT_TRUE(QFile::exists(stuckCopy));
    EXPECT_EQ(LastToast(), QStringLiteral("-"));

    // The next job is reported as its own.
    const QString picture = file(QStringLiteral("5_Gate_20250310100000.jpg"));
    // The same worker starts its thread again after the stuck job.
    work->removeFileWorker({picture}, false);
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(LastToast(), Text(kRemoved));
}

// Each row breaks one step between the file name and a running conversion. Only the row in which
// the facade itself refuses adds a request; in the others the worker gives up before asking it.
TEST_F(FileWorker, AConversionWithoutAFacadeOfItsChannelIsRefused)
{
    struct Case {
        const char* name;
        bool searchIn;
        bool withGroup;
        bool refuse;
        int toast;
        // Tells whether the toast names the target or the source. The row with kConvertRefused
        // names neither, whatever stands here.
        bool namesTarget;
    } cases[] = {
        {"9_Sub_20250310080000.mp4", false, true, false, kNoChannel, false},  // a sub-group's channel
        {"11_Out_20250310080000.mp4", false, true, false, kNotLoggedIn, false},  // its device has no facade
        {"77_None_20250310080000.mp4", false, true, false, kNoChannel, false},
        {"5_Gate_20250310080000.mp4", false, false, false, kNoChannel, false},
        {"5_Gate_20250310080000.mp4", false, true, true, kNotOpened, false},  // the facade refuses
        {"5_Gate_20250310080000.mp4", true, true, false, kConvertRefused, false},
        {"gone/5_Gate_20250310080000.mp4", false, true, false, kNotReadable, false},
        {"5_Gate_20250310080000.mp4", false, true, false, kNotWritable, true},
    };
    for (const Case& c : cases) {
        QString source = file(QString::fromLatin1(c.name));
        if (c.toast == kNotReadable) {
            // The file was made first and is removed now, so its folder exists and only the file
            // is missing.
            QFile::remove(source);
        }
        // The folder "no folder" is never made, so no target can be created in it.
        const QString target = c.toast == kNotWritable ? dir.filePath(QStringLiteral("no folder/saved.avi"))
                                                       : dir.filePath(QStringLiteral("saved.avi"));
        // The rows share one worker, so its settings are set again in each pass.
        work->setSearchInType(c.searchIn);
        work->setGroupData(c.withGroup ? &group : nullptr);
        nearFacade.refuse = c.refuse;
        const std::size_t before = nearFacade.requests.size();
        work->copyFileWorker({source, target}, true);
        const QString expected =
            c.toast == kConvertRefused ? Text(c.toast) : Text(c.toast, {c.namesTarget ? target : source});
        EXPECT_EQ(LastToast(), expected) << c.name;
        EXPECT_FALSE(QFile::exists(target)) << c.name;
        EXPECT_EQ(nearFacade.requests.size(), before + (c.refuse ? 1 : 0)) << c.name;
        EXPECT_EQ(OpenDialogs(), 0);
    }
    // No start returned a handle, so there was nothing to stop.
    EXPECT_TRUE(nearFacade.stops.empty());
}

TEST_F(FileWorker, ASecondWaitWhileOneIsShownDoesNothing)
{
    int inner = -1;
    duringWait([&] {
        // Has to return at once. A second dialog would show as 2 in inner.
        work->startWaitting();
        inner = OpenDialogs();
        // Ends the outer wait from within its own event loop, which lets the call below return.
        work->stopWaitting();
    });
    work->startWaitting();
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FileWorker, AWorkerThreadThatCannotStartIsToldAndNoDialogWaitsForIt)
{
    const QString picture = file(QStringLiteral("5_Gate_20250310080000.jpg"));
    auto* thread = work->findChild<QThread*>();
    ASSERT_NE(thread, nullptr);
    // A stack below the system's least makes the start fail.
    thread->setStackSize(1);
    work->removeFileWorker({picture}, false);
    EXPECT_EQ(LastToast(), Text(kNoWorker));
    // A failed start must not block the next job either: this copy is refused as well, and the
    // picture stays where it is.
    work->copyFileWorker({picture, dir.filePath(QStringLiteral("copy.jpg"))}, false);
    EXPECT_TRUE(QFile::exists(picture));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("copy.jpg"))));
    EXPECT_EQ(OpenDialogs(), 0);

    // 0 stands for the system's default stack size. The same worker has to work again after its
    // failed starts.
    thread->setStackSize(0);
    work->removeFileWorker({picture}, false);
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_EQ(LastToast(), Text(kRemoved));
}

// A quit ends every waiting dialog: the conversion it waited for ends unfinished, says so and
// leaves no partial target.
TEST_F(FileWorker, AWaitEndedFromOutsideEndsItsConversionAndRemovesThePartialTarget)
{
    nearFacade.script = QStringList{Progress(10)};
    nearFacade.writeTarget = true;
    const QString target = dir.filePath(QStringLiteral("quit.avi"));
    bool madeTarget = false;
    duringWait([&] {
        // Read while the dialog is up, when the facade has already made the target. It proves that
        // the file missing later was removed and not simply never made.
        madeTarget = QFile::exists(target);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<WaitingDialog*>(w); dialog != nullptr && dialog->isVisible()) {
                // Its end may close other windows: the list is not read on.
                dialog->done(QDialog::Rejected);
                break;
            }
        }
    });
    work->copyFileWorker({file(QStringLiteral("5_Gate_20250310080000.mp4")), target}, true);
    EXPECT_TRUE(madeTarget);
    EXPECT_FALSE(QFile::exists(target)) << "the partial target stays";
    EXPECT_EQ(nearFacade.stops, std::vector<void*>{nearFacade.session()});
    EXPECT_EQ(LastToast(), Text(kConvertFailed));
    // Carries out pending deleteLater() calls of all objects, so a dialog due for deletion is gone
    // before the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FileWorker, DestroyingTheWorkerDuringAJobWaitsForItsThreadAndStopsTheConversion)
{
    QStringList many;
    // So many files make it likely that the job is still running when its worker is destroyed.
    for (int i = 0; i < 2000; ++i) many << file(QStringLiteral("many/5_Gate_%1.jpg").arg(i));
    // Becomes null when the thread object is deleted, which shows that the thread went together
    // with its worker.
    QPointer<QThread> thread = work->findChild<QThread*>();
    // Destroys the worker from inside the dialog that its own removeFileWorker opened. That call
    // still has to return, although its object is gone.
    duringWait([&] { work.reset(); });
    work->removeFileWorker(many, false);
    EXPECT_TRUE(thread.isNull());
    EXPECT_EQ(OpenDialogs(), 0);

    // The conversion ends unfinished: its partial target goes with it.
    work = std::make_unique<FileManagementWork>();
    // The new worker knows no group yet, and without one no channel and no facade would be found.
    work->setGroupData(&group);
    nearFacade.script = QStringList{Progress(10)};
    nearFacade.writeTarget = true;
    const QString target = dir.filePath(QStringLiteral("s.avi"));
    duringWait([&] {
        // A failed ASSERT leaves only this function, not the test.
        ASSERT_TRUE(QFile::exists(target));
        work.reset();
    });
    work->copyFileWorker({file(QStringLiteral("5_Gate_20250310080000.mp4")), target}, true);
    EXPECT_EQ(nearFacade.stops, std::vector<void*>{nearFacade.session()});
    EXPECT_EQ(OpenDialogs(), 0);
    EXPECT_FALSE(QFile::exists(target)) << "the partial target stays";
}

}  // namespace
