/*
 * Builds live grids on top of recording device facades and process-wide service state, and takes
 * both down again. Set-up publishes a super user and the devices in Model_ServiceLocator before
 * the grid is created, since the grid is the last thing made. Tear-down goes the other way: the
 * grid is destroyed, the event loop is turned so that deferred deletes finish, and only then are
 * the facades detached and the globals cleared. The two fixtures differ in login type and in where
 * channels come from, a loaded tree or the device's own list.
 */
#include "GridTestSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNAppSettings.h"
#include "VNDevParamWrap.h"
#include "VNPreview.h"
#include "VNUser.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayoutManager.h"
#include "Widget_Popup.h"

namespace gridtest {

namespace {
// The view editor tests compare against this same text as a literal, so both have to change
// together.
const char kToastMark[] = "no toast since the mark";
} // namespace

void installSuperUser()
{
    auto* user = new VNUser;
    user->m_nID = 1;
    user->m_nType = VNUser::kTypeSuper;
    user->m_strName = QStringLiteral("admin");
    Model_ServiceLocator::setCurUser(user);
}

void AddAccountDevices(VNEquipmentModel& devices, FakeFacade& facadeA, FakeFacade& facadeB, DeviceIteminfo*& devA,
                       DeviceIteminfo*& devB)
{
    // The global holds the address of the fixture's own model, so TearDown has to reset it before
    // that model is destroyed.
    Model_ServiceLocator::vn_equipmentModel = &devices;
    devA = MakeDevice(kDevA, true, &facadeA, &devices);
    devB = MakeDevice(kDevB, false, &facadeB, &devices);
    for (DeviceIteminfo* dev : {devA, devB}) {
        devices.m_devMap.insert(dev->ID, dev);
        devices.m_devList.append(dev);
    }
}

void MarkToast()
{
    *Msg() << ToastKind::Success << QString::fromLatin1(kToastMark);
}

QString ToastText()
{
    // A missing or hidden popup gives an empty string, which differs from the mark.
    Widget_Popup* popup = Msg()->popup();
    return popup != nullptr && popup->isVisible() ? popup->text() : QString();
}

DeviceIteminfo* MakeDevice(quint64 id, bool rights, FakeFacade* facade, QObject* parent)
{
    auto* dev = new DeviceIteminfo(false, parent);
    dev->ID = id;
    dev->FactoryType = Model_ServiceLocator::kFactoryOwn;
    dev->m_connState = DeviceIteminfo::kConnLoggedIn;
    dev->m_isOnline = true;
    dev->m_dev = facade;
    dev->m_paramWrap = new VNDevParamWrap(dev);
    // Without rights none of these keys is written to the login response.
    if (rights) {
        QJsonArray all;
        // JSON numbers are doubles, and the cast keeps 4294967295 exact; as a 32-bit int the full
        // mask would become -1.
        for (int i = 0; i < 8; ++i) {
            all.append(double(0xFFFFFFFFu));
        }
        dev->m_loginRsp.insert(QStringLiteral("UserPreview"), true);
        dev->m_loginRsp.insert(QStringLiteral("PreviewChannel"), double(0xFFFFFFFFu));
        dev->m_loginRsp.insert(QStringLiteral("PreviewChannel_EX"), all);
        dev->m_loginRsp.insert(QStringLiteral("UserPlayBack"), true);
        dev->m_loginRsp.insert(QStringLiteral("PlayBackChannel"), double(0xFFFFFFFFu));
        dev->m_loginRsp.insert(QStringLiteral("PlayBackChannel_EX"), all);
    }
    return dev;
}

void GridTest::SetUp()
{
    qRegisterMetaType<PreviewVideoFrame*>();
    Model_ServiceLocator::vn_nLoginType = 0;
    Model_ServiceLocator::getSettings()->m_bLive64Windows = false;
    Model_ServiceLocator::getSettings()->genLiveDefaultStream.setValue(1);
    installSuperUser();
    AddAccountDevices(devices, facadeA, facadeB, devA, devB);

    QList<treetest::ChannelRow> rows;
    // Channel numbers on device 100 run on across the groups so that none repeats: 0 to 9 here, 10
    // and 11 in B, then 12 to 91 in C, where ID 179 gives 179 - 100 + 12 = 91.
    for (quint64 id = 10; id <= 19; ++id) {
        rows.append({id, kGroupA, kDevA, id - 10});
    }
    rows.append({20, kGroupB, kDevA, 10});
    rows.append({21, kGroupB, kDevB, 0});
    rows.append({22, kGroupB, kDevA, 11});
    for (quint64 id = 100; id < 180; ++id) {
        rows.append({id, kGroupC, kDevA, id - 100 + 12});
    }
    tree.load({{kTop, 0, "Top"}, {kGroupA, kTop, "A"}, {kGroupB, kTop, "B"}, {kGroupC, kTop, "C"}}, rows);
    for (const treetest::ChannelRow& row : qAsConst(rows)) {
        ch(row.id)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
    }

    newGrid();
}

void GridTest::newGrid()
{
    // The old grid is destroyed before the new one exists. Its started cells send their stops to
    // the facade on the way out, so a test that counts calls clears the log after newGrid, not
    // before.
    grid.reset();
    Spin();
    grid = std::make_unique<VNVideoScreen>();
    grid->resize(800, 600);
    grid->setLayout(*VNVideoScreenLayoutManager::instance()->getLayout(1));
    grid->show();
}

void GridTest::TearDown()
{
    grid.reset();
    Spin();
    // The facades belong to the fixture, not to the devices.
    devA->m_dev = nullptr;
    devB->m_dev = nullptr;
    Model_ServiceLocator::vn_equipmentModel = nullptr;
    Model_ServiceLocator::setCurUser(nullptr);
    Model_ServiceLocator::getSettings()->m_bLive64Windows = false;
}

vnChannelData* GridTest::ch(quint64 id)
{
    return tree->getChForID(id);
}

vnItemData* GridTest::group(quint64 id)
{
    return tree->getGroupByGrpID(id);
}

QList<vnChannelData*> GridTest::chs(quint64 first, quint64 last)
{
    QList<vnChannelData*> out;
    for (quint64 id = first; id <= last; ++id) {
        out << ch(id);
    }
    return out;
}

PreviewVideoFrame* GridTest::cell(int i)
{
    return i >= 0 && i < grid->m_videos.size() ? grid->m_videos[i] : nullptr;
}

QList<int> GridTest::shown()
{
    QList<int> out;
    for (int i = 0; i < grid->m_videos.size(); ++i) {
        // isHidden asks about the cell alone, whereas isVisible would also depend on the grid
        // being shown.
        if (!grid->m_videos[i]->isHidden()) {
            out << i;
        }
    }
    return out;
}

int GridTest::cellOf(vnChannelData* channel)
{
    for (int i = 0; i < grid->m_videos.size(); ++i) {
        if (grid->m_videos[i]->m_pChannel == channel) {
            return i;
        }
    }
    return -1;
}

void GridTest::markToast()
{
    MarkToast();
}

QString GridTest::toastText()
{
    return ToastText();
}

void Spin()
{
    // processEvents on its own can leave deferred deletes pending, so they are delivered
    // explicitly first. A delete requested during the second call may wait for the next Spin.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives up after kWindowLimitLarge + 1 turns, so a queue that never empties cannot hang the run.
void DrainStarts(VNVideoScreen* grid)
{
    // One start per turn: a turn for each cell a bulk opening can fill is always enough.
    for (int turn = 0; turn <= VNVideoScreen::kWindowLimitLarge && grid->queuedStarts() > 0; ++turn) {
        QCoreApplication::processEvents();
    }
}

void DeviceGridTest::SetUp()
{
    Model_ServiceLocator::vn_nLoginType = 1;
    installSuperUser();
    dev = MakeDevice(kDevA, true, &facade, nullptr);
    Model_ServiceLocator::vn_DevForDevLogin = dev;
    VNPreview::s_streamType = 1;
    grid = std::make_unique<VNVideoScreen>();
    grid->resize(800, 600);
    grid->setLayout(*VNVideoScreenLayoutManager::instance()->getLayout(1));
    grid->show();
}

void DeviceGridTest::makeChannels(int count, int channelNum)
{
    // IDs begin at 1000 and numbers at 0 on each call, so a second call in one test would append
    // duplicates.
    for (int i = 0; i < count; ++i) {
        auto* channel = new vnChannelData(dev);
        channel->m_nID = quint64(1000 + i);
        channel->m_nDeviceID = dev->ID;
        channel->m_nChannelNo = quint64(i);
        channel->m_strName = QStringLiteral("D%1").arg(i);
        channel->m_nPreviewStatus = vnChannelData::kPreviewOnline;
        channels << channel;
    }
    dev->m_channels = channels;
    dev->ChannelNum = quint32(channelNum);
}

void DeviceGridTest::TearDown()
{
    grid.reset();
    Spin();
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    dev->m_dev = nullptr;
    // The device was made without a parent, so the fixture deletes it, after the grid whose cells
    // point at its channels.
    delete dev;
    Model_ServiceLocator::setCurUser(nullptr);
    Model_ServiceLocator::vn_nLoginType = 0;
}

} // namespace gridtest
