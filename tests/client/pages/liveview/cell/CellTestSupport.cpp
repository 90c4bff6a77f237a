/*
 * Builds the world the live cell tests run in: services, devices with a recording facade, their
 * channels, and grids that own the cells. MakeDevice fills a device completely before handing it
 * to the services, and the fixture keeps the owning pointers. Cells refer to devices and devices
 * to services, so both TearDown and UseServices take things down in that order. The fixture also
 * resets the static state that cells share, so one test does not affect the next.
 */
#include "CellTestSupport.h"

#include <QJsonDocument>

#include <cstring>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNDevParamWrap.h"
#include "Widget_Popup.h"

namespace celltest {

TestDevice::~TestDevice()
{
    // The facade is the test's fake: the device deletes it as its own.
    channels.clear();
}

// dev->m_dev and facade name the same object, so both are cleared. Calling it again is harmless,
// since deleting null does nothing.
void TestDevice::unlink()
{
    delete dev->m_dev;
    dev->m_dev = nullptr;
    facade = nullptr;
}

void TestDevice::link(FacadeLog* log)
{
    // The new facade is made before the old one goes, so the two never share an address.
    auto* fresh = new FakeFacade(log);
    unlink();
    facade = fresh;
    dev->m_dev = facade;
}

std::unique_ptr<TestDevice> MakeDevice(devitemtest::Services& services, FacadeLog* log, quint64 id, Kind kind,
                                       int channelCount)
{
    auto out = std::make_unique<TestDevice>();
    out->dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    DeviceIteminfo* dev = out->dev.get();
    dev->ID = id;
    dev->GroupID = 1;
    dev->Name = QStringLiteral("dev%1").arg(id);
    dev->FactoryType = 0;
    dev->m_connState = DeviceIteminfo::kConnLoggedIn;
    dev->m_isOnline = true;
    dev->ChannelNum = quint32(channelCount);
    dev->m_previewLimit = channelCount;
    QJsonObject rsp;
    if (kind == Kind::Recorder) {
        // No channel reports: no auto connect, no mobile stream, channel states unknown.
        rsp.insert(QStringLiteral("ChannelNum"), 0);
        dev->m_devType = 3;
    } else {
        rsp.insert(QStringLiteral("ChannelNum"), channelCount);
        dev->m_devType = 4;
        // The two camera kinds differ only in this value.
        rsp.insert(QStringLiteral("PageControl2"), kind == Kind::CameraNoMobile ? 0x40 : 0);
    }
    dev->m_loginRsp = rsp;
    dev->m_paramWrap = new VNDevParamWrap(dev);
    // Works from the type and login answer, so both must be set before this call.
    dev->m_paramWrap->init(dev->m_devType, rsp, dev->FactoryType);
    out->link(log);
    for (int i = 0; i < channelCount; ++i) {
        auto ch = std::make_unique<vnChannelData>(nullptr);
        // Device 3's channel 1 gets 301; ids stay distinct between devices up to 100 channels
        // each.
        ch->m_nID = id * 100 + quint64(i);
        ch->m_nDeviceID = id;
        ch->m_nChannelNo = quint64(i);
        ch->m_nStreamType = 1;
        ch->m_nPreviewStatus = vnChannelData::kPreviewOnline;
        ch->m_strName = QStringLiteral("ch%1-%2").arg(id).arg(i);
        // The device gets a plain pointer; TestDevice owns the channel.
        dev->m_channels << ch.get();
        out->channels.push_back(std::move(ch));
    }
    services.addDevice(dev);
    return out;
}


void CellFixture::SetUp()
{
    QImage mark(4, 4, QImage::Format_ARGB32);
    mark.fill(Qt::red);
    Model_ServiceLocator::vn_PicForPreviewDraw = {mark, mark};
    UseServices(0);
}

void CellFixture::TearDown()
{
    // Frames are children of their grid, so this destroys the cells too.
    gridA.reset();
    gridB.reset();
    devices.clear();
    services.reset();
    Model_ServiceLocator::setCurUser(nullptr);
    Model_ServiceLocator::vn_PicForPreviewDraw.clear();
    PreviewVideo::s_mainStreamNum = 0;
    // Every cell left the maps with its destruction.
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
    // The checks above do not stop the test, so leftovers are removed here to keep a failure from
    // spreading.
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
}

void CellFixture::UseServices(int loginType)
{
    gridA.reset();
    gridB.reset();
    devices.clear();
    // Resetting first destroys the old services before the new ones are constructed; the reset
    // with new alone would let both exist at once.
    services.reset();
    PreviewVideo::s_mainStreamNum = 0;
    services.reset(new devitemtest::Services(loginType));
    gridA.reset(new QWidget);
    gridB.reset(new QWidget);
    gridA->resize(640, 480);
    gridB->resize(640, 480);
    gridA->show();
    gridB->show();
}

TestDevice* CellFixture::AddDevice(quint64 id, Kind kind, int channelCount)
{
    devices.push_back(MakeDevice(*services, &log, id, kind, channelCount));
    // Stays valid as more devices are added, because the vector holds pointers, but not past
    // UseServices().
    return devices.back().get();
}

PreviewVideoFrame* CellFixture::NewFrame(QWidget* grid)
{
    auto* frame = new PreviewVideoFrame(grid);
    frame->resize(202, 102);
    // A child added to a grid that is already visible stays hidden until it is shown itself.
    frame->show();
    return frame;
}

}  // namespace celltest
