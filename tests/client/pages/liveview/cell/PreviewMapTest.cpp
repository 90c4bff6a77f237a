// The channel-to-cell map: one pair per binding, newest first, lookups by channel object and
// by device channel (16-bit numbers, no entry for a device ID of -1), and removal of one
// cell's pairs only, also after the channel's device left the list.
#include "CellTestSupport.h"
#include "PreviewMap.h"
#include "PreviewVideo.h"
#include "VNEquipmentModel.h"

using namespace celltest;

namespace {

PreviewVideo* Cell(quintptr n)
{
    // The map only stores and compares cells.
    return reinterpret_cast<PreviewVideo*>(n * 0x100);
}

class PreviewMapTest : public CellFixture
{
protected:
    void TearDown() override
    {
        PreviewMap::channelToVideo.clear();
        PreviewMap::chToVideo.clear();
        CellFixture::TearDown();
    }
};

TEST_F(PreviewMapTest, BindingTwiceKeepsOnePairAndLookupsGiveTheNewestFirst)
{
    TestDevice* device = AddDevice(5, Kind::Camera);
    vnChannelData* ch = device->ch(1);
    devch_index key{5, 1};
    PreviewMap::mapChToVideo(ch, Cell(1));
    PreviewMap::mapChToVideo(ch, Cell(1));
    EXPECT_EQ(PreviewMap::channelToVideo.size(), 1);
    EXPECT_EQ(PreviewMap::chToVideo.size(), 1);
    PreviewMap::mapChToVideo(ch, Cell(2));
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), (QList<PreviewVideo*>{Cell(2), Cell(1)}));
    EXPECT_EQ(PreviewMap::getPreviewVideo(key), (QList<PreviewVideo*>{Cell(2), Cell(1)}));
    // Another channel of the same device is another key.
    devch_index other{5, 0};
    EXPECT_TRUE(PreviewMap::getPreviewVideo(device->ch(0)).isEmpty());
    EXPECT_TRUE(PreviewMap::getPreviewVideo(other).isEmpty());

    PreviewMap::breakChToVideoMap(ch, Cell(2));
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo*>{Cell(1)});
    EXPECT_EQ(PreviewMap::getPreviewVideo(key), QList<PreviewVideo*>{Cell(1)});
    PreviewMap::breakChToVideoMap(ch, Cell(3));
    EXPECT_EQ(PreviewMap::channelToVideo.size(), 1);
    PreviewMap::breakChToVideoMap(ch, Cell(1));
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
}

TEST_F(PreviewMapTest, DeviceChannelKeysUseSixteenBitNumbersAndSkipInvalidDevices)
{
    UseServices(1);
    TestDevice* device = AddDevice(9, Kind::Camera);
    vnChannelData* wide = device->ch(0);
    wide->m_nChannelNo = 65536 + 3;
    PreviewMap::mapChToVideo(wide, Cell(1));
    devch_index key{9, 3};
    EXPECT_EQ(PreviewMap::getPreviewVideo(key), QList<PreviewVideo*>{Cell(1)});

    // In device-login mode every channel has the login device; an ID of -1 is still no key.
    vnChannelData* loose = device->ch(1);
    loose->m_nDeviceID = quint64(-1);
    PreviewMap::mapChToVideo(loose, Cell(2));
    EXPECT_EQ(PreviewMap::getPreviewVideo(loose), QList<PreviewVideo*>{Cell(2)});
    EXPECT_EQ(PreviewMap::chToVideo.size(), 1);
    PreviewMap::breakChToVideoMap(loose, Cell(2));
    PreviewMap::breakChToVideoMap(wide, Cell(1));
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
}

TEST_F(PreviewMapTest, ChannelWithoutDeviceIsFoundByObjectOnly)
{
    TestDevice* device = AddDevice(9, Kind::Camera);
    vnChannelData* ch = device->ch(0);
    ch->m_nDeviceID = 77;  // no such device in the list
    PreviewMap::mapChToVideo(ch, Cell(1));
    EXPECT_EQ(PreviewMap::getPreviewVideo(ch), QList<PreviewVideo*>{Cell(1)});
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
    PreviewMap::breakChToVideoMap(ch, Cell(1));
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
    PreviewMap::mapChToVideo(nullptr, Cell(1));
    PreviewMap::breakChToVideoMap(nullptr, Cell(1));
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
}

TEST_F(PreviewMapTest, RemovalAfterTheDeviceLeftTheListTakesTheDeviceChannelEntryToo)
{
    TestDevice* device = AddDevice(9, Kind::Camera);
    vnChannelData* ch = device->ch(1);
    PreviewMap::mapChToVideo(ch, Cell(1));
    ASSERT_EQ(PreviewMap::chToVideo.size(), 1);
    services->devices->m_devMap.remove(9);
    services->devices->m_devList.clear();
    ASSERT_EQ(ch->getDevice(), nullptr);
    PreviewMap::breakChToVideoMap(ch, Cell(1));
    EXPECT_TRUE(PreviewMap::channelToVideo.isEmpty());
    EXPECT_TRUE(PreviewMap::chToVideo.isEmpty());
}

}  // namespace
