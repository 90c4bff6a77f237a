// Fuzz target of what devices tell a playing cell about its overlays: the first byte picks
// the input's use. Colour answers: the rest is the device's answer to the colour page.
// Alarms and record states: the rest is read as steps of an alarm code, an on/off byte, the
// channel's record state and a disk alarm level, each followed by one frame's drawing at a
// cell size taken from the input. Whatever comes, the cell stays consistent: it shows an
// alarm mark exactly while an alarm is active, the colour mode has two bits, and every mark
// lies inside the cell.
#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DeviceIteminfo.h"
#include "FakeFacade.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "PreviewVideo.h"
#include "VNDevParamWrap.h"
#include "vnChannelData.h"

namespace {

struct OverlayHarness {
    OverlayHarness()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", home.path().toUtf8());
        *GlobalArg::settingConfigPath() = home.path() + QStringLiteral("/vnclient.ini");
        app = new QApplication(argc, argv);
        QImage mark(4, 4, QImage::Format_ARGB32);
        mark.fill(Qt::red);
        for (int i = 0; i < 12; ++i) Model_ServiceLocator::vn_PicForPreviewDraw << mark;
        device = new DeviceIteminfo(false, nullptr);
        device->ID = 1;
        device->m_devType = 4;
        device->m_connState = DeviceIteminfo::kConnLoggedIn;
        device->m_isOnline = true;
        QJsonObject rsp{{QStringLiteral("ChannelNum"), 1}};
        device->m_paramWrap = new VNDevParamWrap(device);
        device->m_paramWrap->init(4, rsp, 0);
        device->m_dev = new livetest::FakeFacade(&log);
        Model_ServiceLocator::vn_nLoginType = 1;
        Model_ServiceLocator::vn_DevForDevLogin = device;
        channel = new vnChannelData(nullptr);
        channel->m_nDeviceID = 1;
        channel->m_nStreamType = 1;
        video = new PreviewVideo(nullptr, nullptr);
        video->setPreviewChannel(channel);
        video->startPreview();
        for (int i = 0; i < 8; ++i) video->m_dravoPicList << reinterpret_cast<void*>(quintptr(0xA000 + i));
    }

    QTemporaryDir home;
    int argc = 1;
    char name[8] = "fuzz";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
    livetest::FacadeLog log;
    DeviceIteminfo* device = nullptr;
    vnChannelData* channel = nullptr;
    PreviewVideo* video = nullptr;
};

void OverlayCheck(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "overlay check failed: %s\n", what);
        std::abort();
    }
}

int32_t ReadInt(const uint8_t*& data, size_t& size)
{
    int32_t value = 0;
    const size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static OverlayHarness* harness = new OverlayHarness;
    if (size < 1) return 0;
    PreviewVideo* video = harness->video;
    OverlayCheck(video->m_pSession != nullptr, "the cell plays");
    const uint8_t mode = data[0];
    ++data;
    --size;
    if ((mode & 1) == 0) {
        video->readRgbAnswer(QByteArray(reinterpret_cast<const char*>(data), int(size)));
        OverlayCheck(video->m_rgb[5] <= 3, "colour mode has two bits");
        return 0;
    }
    // Small cells through large ones, zero sizes included.
    video->resize((mode >> 1) * 9, (mode >> 4) * 41);
    const int w = video->width();
    const int h = video->height();
    while (size > 0) {
        const int code = ReadInt(data, size);
        const int on = size > 0 ? (*data++ & 1) : 0;
        if (size > 0) --size;
        harness->channel->m_nRecordState = ReadInt(data, size);
        video->drawHddAlarmPic(ReadInt(data, size));
        video->updatePreviewPic(code, on);
        OverlayCheck(video->m_bAlarmPic == !video->m_alarmMap.isEmpty(), "a mark exactly while an alarm is active");
        harness->log.pictures.clear();
        video->drawAlarmPicForCh();
        video->drawRecPicForCh();
        video->drawDravoAlarmPicForCh();
        for (const auto& drawn : harness->log.pictures) {
            OverlayCheck(w > 0 && h > 0, "nothing drawn on a cell without an area");
            const vn_rect& r = drawn.area;
            // Marks are placed from the right and bottom edges: tiny cells push them past the
            // left or top, never past the right or bottom.
            OverlayCheck(r.right <= 1.0f && r.bottom <= 1.0f && r.left <= r.right && r.top <= r.bottom,
                         "marks end inside the cell");
            OverlayCheck(drawn.picture != nullptr, "a mark is a picture of the session");
        }
    }
    return 0;
}
