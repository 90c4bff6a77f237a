/*
 * Builds the surroundings a local play window needs in a test and drives it from there. A World
 * sets the global login, user and settings, writes a day of recordings into its own folder, and
 * then makes the channels, the timeline and the window. Its load() fills a window's list from the
 * index and waits for the repair, and play() adds playback and waits for the first title time.
 * Waiting is done by running the Qt event loop, so these helpers belong on the GUI thread. The
 * remaining functions read the title labels back or give the expected texts.
 */
#include "LocalVideoTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdlib>
#include <ctime>

#include "DeviceIteminfo.h"
#include "GlobalArg.h"
#include "LocalRecordFixture.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlayLibraryEnvironment.h"
#include "TestParts.h"
#include "VNAppSettings.h"
#include "VNLocalRecordFileInfo.h"
#include "VNUser.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

namespace lpvtest {

// The variable exists only to run the lambda during static initialisation, so that the zone is set
// before the tests convert any time.
const bool kZoneSet = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}();

namespace {

// The player library, started once for the program as the client does at start-up.
VN_TEST_ENVIRONMENT(new vntest::PlayLibraryEnvironment);

// The English string table, read before any window exists as the client's start-up reads
// the operator's: the windows' titles and toasts are then the texts the operator reads.
class EnglishStrings : public ::testing::Environment
{
public:
    void SetUp() override { InitXmlLanguage(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml")); }
    void TearDown() override { UnInitXmlLanguage(); }
};

VN_TEST_ENVIRONMENT(new EnglishStrings);

constexpr quint64 kDeviceId = 41;
constexpr int kPlayWindows = 16;
constexpr int kFirstShownMs = 20000;

}  // namespace

QDate FileDay()
{
    return localrecfixture::FixtureDay();
}

QString At(int hour, int minute, int second)
{
    // UTC has no summer time gap, so the digits come out as given: At(8, 0, 4) ends in "08:00:04".
    // The fixed width lets callers compare these texts with >= and <= as times.
    return QDateTime(FileDay(), QTime(hour, minute, second), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString Text(int id)
{
    return LoadStringFromID(id);
}

void MarkToasts()
{
    *Msg() << ToastKind::Notice << QStringLiteral("marker toast");
}

void Drain()
{
    QCoreApplication::sendPostedEvents();
    // Outside a running event loop, deferred deletes are delivered only when asked for by type.
    // They come second because a handler run by the first call may use deleteLater().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The condition is tested before any event is processed and once more at the end, so it must bear
// repeated calls. A condition that stays false simply runs events for the whole timeout.
bool Pump(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

World::World()
{
    *GlobalArg::supportPlayBackWnd() = kPlayWindows;
    device = std::make_unique<DeviceIteminfo>(false, nullptr);
    device->ID = kDeviceId;
    device->FactoryType = 0;
    Model_ServiceLocator::vn_nLoginType = 1;
    Model_ServiceLocator::vn_DevForDevLogin = device.get();
    auto* user = new VNUser;
    user->m_nType = VNUser::kTypeSuper;
    Model_ServiceLocator::setCurUser(user);
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    settings->fileDeviceVideo.setValue(folder.path() + QStringLiteral("/video"));
    settings->fileDevicePicture.setValue(folder.path() + QStringLiteral("/picture"));
    settings->fileRecordType.setValue(2);
    settings->fileCaptureType.setValue(2);
    indexFile = folder.path() + QStringLiteral("/index.db");
    QString error;
    if (!localrecfixture::WriteDay(indexFile, folder.path() + QStringLiteral("/video"), &error)) {
        // The ASSERT macros cannot be used in a constructor, so the failure is recorded and
        // construction goes on.
        ADD_FAILURE() << error.toStdString();
    }

    for (int i = 0; i < 2; ++i) {
        channels[i] = std::make_unique<vnChannelData>(nullptr);
        channels[i]->m_nID = localrecfixture::ChannelId(i);
        channels[i]->m_nDeviceID = kDeviceId;
        channels[i]->m_nChannelNo = quint64(i);
        channels[i]->setTreeItemName(QStringLiteral("Gate %1").arg(i));
    }
    timeline = std::make_unique<Widget_LocalPlayback_TimeCtrl>(nullptr);
    timeline->setSearchChlNum(4);
    // Four rows of 25 pixels below a 30 pixel header need the height of 130.
    timeline->resize(1200, 130);
    timeline->show();
    window = makeWindow(0);
    window->resize(463, 338);
    window->show();
    QApplication::processEvents();
}

World::~World()
{
    // The window goes before the timeline and channels it was given as raw pointers, and the
    // device only after the global pointer to it is cleared.
    window.reset();
    timeline.reset();
    for (auto& channel : channels) {
        channel.reset();
    }
    Model_ServiceLocator::setCurUser(nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    Model_ServiceLocator::vn_nLoginType = 0;
    device.reset();
    Drain();
}

std::unique_ptr<Widget_LocalPlayback_Video> World::makeWindow(int index)
{
    // The caller owns the window but must destroy it before the World, whose holder and timeline
    // it points to.
    auto made = std::make_unique<Widget_LocalPlayback_Video>(nullptr, &holder);
    made->setWndIndex(index);
    made->setTimeControl(timeline.get());
    return made;
}

bool World::load(Widget_LocalPlayback_Video* target, int channel)
{
    const QList<localrecfixture::Row> rows = localrecfixture::Rows(indexFile, channel);
    if (rows.isEmpty()) {
        return false;
    }
    target->resetRecordFileLs();
    target->setCurChannel(channels[channel].get());
    target->setSearchTimeInterval(QDateTime(FileDay(), QTime(0, 0, 0)), QDateTime(FileDay(), QTime(23, 59, 59)));
    for (const localrecfixture::Row& row : rows) {
        auto* file = new VNLocalRecordFileInfo;
        file->ChannelId = channels[channel]->m_nID;
        file->filePath = row.path;
        file->StartTime = row.start;
        file->EndTime = row.end;
        // A row lacking either time stays incomplete, which leaves it for the repair to fill in
        // from the file.
        file->bComplete = row.start.isValid() && row.end.isValid();
        target->recordFiles().append(file);
    }
    bool repaired = false;
    // Connected before the request below, so that a finish signalled during that call is not
    // missed.
    QObject::connect(target, &Widget_LocalPlayback_Video::repairFileFinish, target, [&] { repaired = true; });
    target->resetTimeCtrlBarRespone();
    const bool done = Pump([&] { return repaired; });
    // The lambda refers to a local variable, so it must not outlive this call, even when the wait
    // timed out.
    QObject::disconnect(target, &Widget_LocalPlayback_Video::repairFileFinish, target, nullptr);
    return done;
}

bool World::play(Widget_LocalPlayback_Video* target, int channel)
{
    if (!load(target, channel)) {
        return false;
    }
    target->play(false);
    return Pump([&] { return !TitleTime(target).isEmpty(); }, kFirstShownMs);
}

QWidget* VideoArea(Widget_LocalPlayback_Video* window)
{
    return window->findChild<QWidget*>(QStringLiteral("video"));
}

QString TitleTime(Widget_LocalPlayback_Video* window)
{
    const auto labels = window->findChildren<QLabel*>(QStringLiteral("datetime"));
    // Empty both when the label is missing and when no time is shown, which play() reads as not
    // started yet.
    return labels.isEmpty() ? QString() : labels.first()->text();
}

QString TitleSpeed(Widget_LocalPlayback_Video* window)
{
    // Both title texts are named "datetime"; the speed is the second one.
    const auto labels = window->findChildren<QLabel*>(QStringLiteral("datetime"));
    return labels.size() < 2 ? QString() : labels.at(1)->text();
}

}  // namespace lpvtest
