#ifndef VN_TESTS_PAGES_LIVEVIEW_GRID_TEST_SUPPORT_H
#define VN_TESTS_PAGES_LIVEVIEW_GRID_TEST_SUPPORT_H

// A live grid with real cells over a recording device facade, in either login mode:
//   account login: devices 100 (the maker's, every channel right granted) and 200 (the
//   maker's, no right granted), and the tree
//     Top(1) > A(5): channels 10..19 of device 100 (numbers 0..9)
//            > B(6): channels 20, 22 of device 100, 21 of device 200
//            > C(7): channels 100..179 of device 100 (80 channels)
//   every channel online (preview status 1).
// The toast of the run is observed through the message helper's popup.

#include <gtest/gtest.h>

#include <QList>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include <memory>

#include "TreeTestSupport.h"
#include "VNEquipmentModel.h"
#include "FakeFacade.h"
#include "devBase.h"

class DeviceIteminfo;
class PreviewVideoFrame;
class VNVideoScreen;
class vnChannelData;

namespace gridtest {

// A device facade with its own record of the calls (a test holds it by value).
struct FakeFacade : livetest::FacadeLog, livetest::FakeFacade {
    FakeFacade() : livetest::FakeFacade(this) {}
};

// A logged-in device of the maker with a facade and a capability wrapper; with rights, the
// account the client logged in with may watch every channel.
DeviceIteminfo* MakeDevice(quint64 id, bool rights, FakeFacade* facade, QObject* parent);

// Turns the event loop so that queued work and deferred deletes run.
void Spin();
// Turns the event loop until the starts the grid's bulk openers queued have all run.
void DrainStarts(VNVideoScreen* grid);

constexpr quint64 kDevA = 100, kDevB = 200;

// A super user of the client as the logged-in account.
void installSuperUser();
// The devices of an account login in devices: kDevA with every right, kDevB with none.
void AddAccountDevices(VNEquipmentModel& devices, FakeFacade& facadeA, FakeFacade& facadeB, DeviceIteminfo*& devA,
                       DeviceIteminfo*& devB);
// Marks the popup so that the next toast is seen; the text the popup shows.
void MarkToast();
QString ToastText();

constexpr quint64 kTop = 1, kGroupA = 5, kGroupB = 6, kGroupC = 7;

// The grid in an account login, laid out in the four-cell layout and shown.
class GridTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new grid in the four-cell layout, shown; the old one (and its cells) is destroyed.
    void newGrid();
    vnChannelData* ch(quint64 id);
    vnItemData* group(quint64 id);
    // Channels first .. last of the tree, in order.
    QList<vnChannelData*> chs(quint64 first, quint64 last);
    PreviewVideoFrame* cell(int i);
    // Indices of the cells that are not hidden, ascending.
    QList<int> shown();
    // Index of the cell bound to ch, or -1.
    int cellOf(vnChannelData* channel);
    // Marks the popup so that the next toast is seen; the text the popup shows.
    void markToast();
    QString toastText();

    treetest::CheckedTree tree;
    VNEquipmentModel devices;
    FakeFacade facadeA;
    FakeFacade facadeB;
    DeviceIteminfo* devA = nullptr;
    DeviceIteminfo* devB = nullptr;
    std::unique_ptr<VNVideoScreen> grid;
};

// The grid in a login straight to one device with `count` channels 0 .. count - 1, each
// online; the channels are the device's list (no tree).
class DeviceGridTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    void makeChannels(int count, int channelNum);

    FakeFacade facade;
    DeviceIteminfo* dev = nullptr;
    QList<vnChannelData*> channels;
    std::unique_ptr<VNVideoScreen> grid;
};

} // namespace gridtest

#endif
