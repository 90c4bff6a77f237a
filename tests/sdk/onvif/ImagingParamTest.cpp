// Colour values (508) and camera image modes (587) read from and written to the imaging
// settings of a simulated camera through the parameter exports.

#include <cmath>

#include "MapperTestSupport.h"
#include "VNParamColor.h"
#include "VNParamImageControl.h"

using namespace onviftest;
using onvifsim::SimFloatRange;
using onvifsim::SimImagingRanges;
using onvifsim::SimImagingSettings;

namespace {

using Strings = std::vector<std::string>;

// A GetImagingSettings answer without its ImagingSettings element.
constexpr const char* kNoSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:timg=\"http://www.onvif.org/ver20/imaging/wsdl\"><e:Body><timg:GetImagingSettingsResponse>"
    "</timg:GetImagingSettingsResponse></e:Body></e:Envelope>";

class ImagingParamTest : public MapperSimTest {
protected:
    void* OnlineWith(const SimImagingSettings& settings, const SimImagingRanges& ranges)
    {
        void* handle = Online();
        m_sim->Imaging().SetSettings(settings);
        m_sim->Imaging().SetRanges(ranges);
        return handle;
    }
};

SimImagingRanges Ranges(float brightnessMax, float saturationMax, float contrastMax, float sharpnessMax)
{
    SimImagingRanges r;
    r.brightness = SimFloatRange{0, brightnessMax};
    r.saturation = SimFloatRange{0, saturationMax};
    r.contrast = SimFloatRange{0, contrastMax};
    r.sharpness = SimFloatRange{0, sharpnessMax};
    return r;
}

TEST_F(ImagingParamTest, ColourReadsPercentagesOfTheOfferedRanges)
{
    struct Case {
        const char* name;
        float value;
        float max;
        uint8_t percent;
    };
    const Case cases[] = {
        {"truncated", 128, 255, 50},
        {"whole range", 255, 255, 100},
        {"zero", 0, 100, 0},
        {"no range: maximum 0", 42, 0, 0},
        {"beyond the range is capped", 1000, 100, 255},
        {"negative", -5, 100, 0},
    };
    void* handle = Online();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimImagingSettings settings;
        settings.brightness = c.value;
        settings.saturation = 100.0f;
        settings.contrast = 25.0f;
        settings.sharpness = std::nullopt; // not reported: stays 0
        m_sim->Imaging().SetSettings(settings);
        SimImagingRanges ranges = Ranges(c.max, 200, 100, 10);
        if (c.max == 0) {
            ranges.brightness = SimFloatRange{0, 0};
        }
        m_sim->Imaging().SetRanges(ranges);
        m_delivered.records.clear();
        VNNetQueryParamParam query = ListQuery(508, sizeof(VNNet_SoleColorSet_t));
        ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
        ASSERT_EQ(m_delivered.records.size(), 1u);
        const auto record = m_delivered.First<VNNet_SoleColorSet_t>();
        EXPECT_EQ(record.Brightness, c.percent);
        EXPECT_EQ(record.saturation, 50);
        EXPECT_EQ(record.contrast, 25);
        EXPECT_EQ(record.Sharpness, 0);
        EXPECT_EQ(record.Chroma, 0);
    }
}

TEST_F(ImagingParamTest, ColourWriteScalesIntoTheRangesAndSkipsMissingRanges)
{
    SimImagingSettings settings;
    settings.sharpness = 3.0f;
    SimImagingRanges ranges = Ranges(255, 200, 100, 0); // sharpness offers no range
    void* handle = OnlineWith(settings, ranges);
    VNNet_SoleColorSet_t record{};
    record.Brightness = 50;
    record.saturation = 10;
    record.contrast = 100;
    record.Sharpness = 90;
    VNNetSetParamParam set = ListWrite(508, record);
    ASSERT_EQ(RORirurUetParam(handle, &set), 1);

    const SimImagingSettings held = m_sim->Imaging().Settings();
    EXPECT_FLOAT_EQ(*held.brightness, 127.5f);
    EXPECT_FLOAT_EQ(*held.saturation, 20.0f);
    EXPECT_FLOAT_EQ(*held.contrast, 100.0f);
    EXPECT_FLOAT_EQ(*held.sharpness, 3.0f); // a range of maximum 0 is never divided or written
    EXPECT_EQ(m_sim->Imaging().LastForcePersistence(), std::optional<bool>(false));
    EXPECT_EQ(ServiceCalls(), (Strings{"Imaging.GetOptions", "Imaging.GetImagingSettings",
                                       "Imaging.SetImagingSettings"}));
}

// The record a query delivered goes back unchanged: its StructSize is left 0 ("not
// stated"), which a write takes as a whole record.
TEST_F(ImagingParamTest, ColourRecordReadBackIsWrittenAsItCame)
{
    SimImagingSettings settings;
    settings.brightness = 128.0f;
    void* handle = OnlineWith(settings, Ranges(255, 200, 100, 100));
    VNNetQueryParamParam query = ListQuery(508, sizeof(VNNet_SoleColorSet_t));
    ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
    VNNet_SoleColorSet_t record = m_delivered.First<VNNet_SoleColorSet_t>();
    ASSERT_EQ(record.StructSize, 0u);
    VNNetSetParamParam set{};
    set.type = 508;
    set.list = &record;
    set.count = 1;
    EXPECT_EQ(RORirurUetParam(handle, &set), 1);
    EXPECT_EQ(m_sim->Imaging().Writes(), 1);
}

TEST_F(ImagingParamTest, CameraImageModesAreReadButNotWritten)
{
    SimImagingSettings settings;
    settings.irCut = 1;
    settings.backlight = 1;
    settings.wideDynamic = 0;
    settings.whiteBalance = 1;
    void* handle = OnlineWith(settings, SimImagingRanges());
    VNNetQueryParamParam query = ListQuery(587, sizeof(VNNetNew_CameraSet_t));
    ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
    const auto record = m_delivered.First<VNNetNew_CameraSet_t>();
    EXPECT_EQ(record.IRCutMode, 1);
    EXPECT_EQ(record.BackLightMode, 1);
    EXPECT_EQ(record.DwdrMode, 0);
    EXPECT_EQ(record.WBMode, 1);
    EXPECT_EQ(ServiceCalls(), (Strings{"Imaging.GetImagingSettings"}));

    m_sim->ClearCalls();
    VNNetNew_CameraSet_t change = record;
    VNNetSetParamParam set = ListWrite(587, change);
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    EXPECT_TRUE(RequestsServed().empty());
    EXPECT_EQ(m_sim->Imaging().Writes(), 0);
}

TEST_F(ImagingParamTest, MissingModesAndMissingSettingsReadAsZero)
{
    SimImagingSettings settings;
    settings.irCut = std::nullopt;
    settings.whiteBalance = 1;
    void* handle = OnlineWith(settings, SimImagingRanges());
    VNNetQueryParamParam query = ListQuery(587, sizeof(VNNetNew_CameraSet_t));
    ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
    EXPECT_EQ(m_delivered.First<VNNetNew_CameraSet_t>().IRCutMode, 0);
    EXPECT_EQ(m_delivered.First<VNNetNew_CameraSet_t>().WBMode, 1);

    m_sim->SetFault("Imaging.GetImagingSettings", onvifsim::Fault::Raw, kNoSettings);
    for (uint32_t type : {587u, 508u}) {
        m_delivered.records.clear();
        query = ListQuery(type, type == 587 ? sizeof(VNNetNew_CameraSet_t) : sizeof(VNNet_SoleColorSet_t));
        ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1) << type;
        ASSERT_EQ(m_delivered.records.size(), 1u);
        const std::vector<uint8_t>& bytes = m_delivered.records.front();
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; })) << type;
    }
}

// The image write is not routed by the session; the mapper itself still writes the modes.
TEST_F(ImagingParamTest, ImageWriteTurnsBacklightOffUnderWideDynamicRange)
{
    void* handle = Online();
    (void)handle;
    Profile_info_s profile{};
    std::strcpy(profile.videoSourceConfigToken, "VideoSourceConfig_1");
    std::strcpy(profile.videoSourceToken, "VideoSource_1");
    CVNParamImageControl mapper;
    mapper.init("http://127.0.0.1:" + std::to_string(m_sim->Port()) + "/onvif/imaging", "127.0.0.1",
                int(m_sim->Port()), kUser, kPassword, profile);
    VNNetNew_CameraSet_t record{};
    record.IRCutMode = 0;
    record.BackLightMode = 1;
    record.DwdrMode = 1;
    record.WBMode = 1;
    VNNetSetParamParam set = ListWrite(587, record);
    ASSERT_TRUE(mapper.SetParam(&set));
    const SimImagingSettings held = m_sim->Imaging().Settings();
    EXPECT_EQ(held.irCut, 0);
    EXPECT_EQ(held.backlight, 0);
    EXPECT_EQ(held.wideDynamic, 1);
    EXPECT_EQ(held.whiteBalance, 1);

    record.WBMode = 7; // not a white balance mode
    EXPECT_FALSE(mapper.SetParam(&set));
    EXPECT_EQ(m_sim->Imaging().Writes(), 1);
}

TEST_F(ImagingParamTest, BadRequestsAndAnswersFailWithoutDelivery)
{
    void* handle = Online();
    VNNet_SoleColorSet_t record{};
    VNNetSetParamParam set = ListWrite(508, record);

    VNNetQueryParamParam shortElement = ListQuery(508, 8);
    EXPECT_EQ(VNOnvifQueryParam(handle, &shortElement), 0);
    EXPECT_TRUE(ServiceCalls().empty()); // refused before the camera is asked
    set.count = 0;
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    set.count = 1;
    record.StructSize = 8;
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    set.list = nullptr;
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    EXPECT_EQ(m_sim->Imaging().Writes(), 0);

    // A camera that answers no settings gets no write.
    m_sim->SetFault("Imaging.GetImagingSettings", onvifsim::Fault::Raw, kNoSettings);
    VNNetSetParamParam good = ListWrite(508, record);
    EXPECT_EQ(RORirurUetParam(handle, &good), 0);

    const char* faults[] = {"Imaging.GetImagingSettings", "Imaging.SetImagingSettings"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        m_sim->ClearFaults();
        m_sim->SetFault(fault, onvifsim::Fault::SenderFault);
        m_delivered.records.clear();
        VNNetQueryParamParam query = ListQuery(508, sizeof(VNNet_SoleColorSet_t));
        const int expected = std::string(fault) == "Imaging.SetImagingSettings" ? 1 : 0;
        EXPECT_EQ(VNOnvifQueryParam(handle, &query), expected);
        EXPECT_EQ(m_delivered.records.size(), std::size_t(expected));
        EXPECT_EQ(RORirurUetParam(handle, &good), 0);
    }
    m_sim->ClearFaults();
    m_sim->SetFault("Imaging.GetImagingSettings", onvifsim::Fault::Raw, "<not-soap>");
    VNNetQueryParamParam query = ListQuery(587, sizeof(VNNetNew_CameraSet_t));
    EXPECT_EQ(VNOnvifQueryParam(handle, &query), 0);
    EXPECT_EQ(m_sim->Imaging().Writes(), 0);
}

// The colour query still reads the settings when the options fail; without ranges every
// value reads 0, and a write that could scale nothing fails without sending.
TEST_F(ImagingParamTest, ColourWithoutOptionsReadsZeroAndIsNotWritten)
{
    void* handle = Online();
    m_sim->SetFault("Imaging.GetOptions", onvifsim::Fault::ReceiverFault);
    VNNetQueryParamParam query = ListQuery(508, sizeof(VNNet_SoleColorSet_t));
    ASSERT_EQ(VNOnvifQueryParam(handle, &query), 1);
    EXPECT_EQ(m_delivered.First<VNNet_SoleColorSet_t>().Brightness, 0);

    VNNet_SoleColorSet_t record{};
    record.Brightness = 50;
    VNNetSetParamParam set = ListWrite(508, record);
    EXPECT_EQ(RORirurUetParam(handle, &set), 0);
    EXPECT_EQ(m_sim->Imaging().Writes(), 0);
}

} // namespace
