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
#include "devBase.h"

class DeviceIteminfo;
class PreviewVideoFrame;
class VNVideoScreen;
class vnChannelData;

namespace gridtest {

// A device facade that records the preview calls and opens a session for every start unless
// told to refuse.
class FakeFacade : public devBase
{
public:
    FakeFacade();

    QStringList started;  // request JSON of every startPreview
    QStringList switched; // request JSON of every switchStreamType
    int stops = 0;
    bool refuse = false;

    void* startPreview(const _Stream_Params_& params) override;
    void stopPreview(void* handle) override;
    int switchStreamType(void* handle, const char* json) override;
    QList<void*> uploadPictureFromMemory(void*, QList<QImage>) override { return {}; }
    int deletePicture(void*, void*) override { return 0; }
    int getRemotePlayTime(void*, char*, int) override { return 0; }

    int startConnect(const _Connect_Params_&) override { return 0; }
    int stopConnect() override { return 0; }
    void* searchRecordByMonth(const _Record_Params_&) override { return nullptr; }
    void* searchRecordByDay(const _Record_Params_&) override { return nullptr; }
    void stopRecordSearch(void*) override {}
    void* startRemotePlay(const _Stream_Params_&) override { return nullptr; }
    void stopRemotePlay(void*) override {}
    void* startDownloadByFile(const _Stream_Params_&) override { return nullptr; }
    void* startDownloadByTime(const _Stream_Params_&) override { return nullptr; }
    void stopDownload(void*) override {}
    void* startTalkToDev(const _Stream_Params_&) override { return nullptr; }
    void* startTalkToCh(const _Stream_Params_&) override { return nullptr; }
    void stopTalk(void*) override {}
    int ptzOperator(const char*) override { return 0; }
    int startRecord(void*, const char*) override { return 0; }
    int stopRecord(void*) override { return 0; }
    int switchRecord(void*, const char*) override { return 0; }
    int capturePictureByRemote(const char*) override { return 0; }
    int capturePictureByLocal(void*, const char*) override { return 0; }
    int setPlayMode(void*, const char*) override { return 0; }
    int soundControl(void*, int) override { return 0; }
    int setVolume(void*, int) override { return 0; }
    int getVolume(void*) override { return 0; }
    int switchDispalyScale(void*, const char*) override { return 0; }
    bool getchNums(int&, int&) override { return false; }
    int getDevType() override { return 0; }
    bool getDevRsp(QJsonObject&) override { return false; }
    uint64_t getRemotePlayTimeMillisecond(void*) override { return 0; }
    int switchRemotePlayTime(void*, const char*) override { return 0; }
    int drawRect(void*, vn_color, const vn_rect*, int) override { return 0; }
    int drawLine(void*, vn_color, const vn_rect*, int) override { return 0; }
    int drawSolidRect(void*, vn_color, const vn_rect*, int, float) override { return 0; }
    int drawHollowCircle(void*, vn_color, const vn_rect*, int) override { return 0; }
    int drawText(void*, vn_color, const char*, const vn_rect*) override { return 0; }
    int setFisheyeMode(void*, vnFISHEYE_COMB_TYPE_E) override { return 0; }
    int mouseCtrFisheye(void*, const char*) override { return 0; }
    int ptzCtrFisheye(void*, const char*) override { return 0; }
    void sendSimpleCmd(unsigned, unsigned, void*, int) override {}
    int setViewArea(void*, const vn_rect*) override { return 0; }
    void* startHumanFaceAlarmReport(QObject*) override { return nullptr; }
    int stopHumanFaceAlarmReport(void*) override { return 0; }
    void* startHumanFaceParam(QObject*, QObject*) override { return nullptr; }
    int sendHumanFaceParam(void*, const char*, int) override { return 0; }
    int stopHumanFaceParam(void*) override { return 0; }
    int stopConvertFile(void*) override { return 0; }
    void* startConvertFile(const char*, void (*)(const char*, void*), void*) override { return nullptr; }
    int drawPicture(void*, void*, const vn_rect*, float) override { return 0; }
    void* startSyncPlayback(QList<void*>, _Stream_Params_) override { return nullptr; }
    int startAsyncQueryJson(async_query_json_param*) override { return 0; }
    int startAsyncSetJson(async_set_json_param*) override { return 0; }
    int stopAsyncJson(void*) override { return 0; }

private:
    quintptr m_nextSession = 0x1000;
};

// A logged-in device of the maker with a facade and a capability wrapper; with rights, the
// account the client logged in with may watch every channel.
DeviceIteminfo* MakeDevice(quint64 id, bool rights, FakeFacade* facade, QObject* parent);

// Turns the event loop so that queued work and deferred deletes run.
void Spin();

constexpr quint64 kDevA = 100, kDevB = 200;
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
