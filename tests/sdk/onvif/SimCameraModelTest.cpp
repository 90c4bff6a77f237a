// The simulated camera's encoder and overlay model refuses writes that lack what a camera
// needs, so a mapper that drops a part of what it read cannot pass its tests.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "soapH.h"

#include "SimElements.h"
#include "SimEncoderModel.h"
#include "SimOsdModel.h"

using namespace onvifsim;

namespace {

struct SoapScope {
    SoapScope() : s(soap_new()) {}
    ~SoapScope()
    {
        soap_destroy(s);
        soap_end(s);
        soap_free(s);
    }
    struct soap* s;
};

TEST(SimCameraModelTest, EncoderWritesLackingRequiredPartsOrOutsideTheOffersAreRefused)
{
    SimEncoderModel model;
    model.Reset(elements::ProfilesOf(SimConfig()));
    SoapScope ctx;
    struct Case {
        const char* what;
        void (*change)(tt__VideoEncoderConfiguration&);
        const char* refusal;
    };
    const Case cases[] = {
        {"whole", [](tt__VideoEncoderConfiguration&) {}, ""},
        {"no Multicast", [](tt__VideoEncoderConfiguration& c) { c.Multicast = nullptr; }, "no Multicast"},
        {"no SessionTimeout", [](tt__VideoEncoderConfiguration& c) { c.SessionTimeout = nullptr; }, "no SessionTimeout"},
        {"no Resolution", [](tt__VideoEncoderConfiguration& c) { c.Resolution = nullptr; }, "no Resolution"},
        {"size not offered", [](tt__VideoEncoderConfiguration& c) { c.Resolution->Width = 1000; },
         "resolution not offered"},
        {"H264 without its part", [](tt__VideoEncoderConfiguration& c) { c.H264 = nullptr; },
         "H264 encoding without its H264 part"},
        {"profile not offered", [](tt__VideoEncoderConfiguration& c) { c.H264->H264Profile = tt__H264Profile__Extended; },
         "H.264 profile not offered"},
        {"unknown token", [](tt__VideoEncoderConfiguration& c) { c.token = const_cast<char*>("nope"); },
         "no such encoder configuration"},
    };
    for (const Case& c : cases) {
        tt__VideoEncoderConfiguration* config = model.ToSoap(ctx.s, "VideoEncoder_1");
        ASSERT_NE(config, nullptr);
        c.change(*config);
        EXPECT_EQ(model.Write(config, true), c.refusal) << c.what;
    }
    EXPECT_EQ(model.Writes().size(), 1u);
    EXPECT_EQ(model.Write(nullptr, true), "no Configuration");
}

TEST(SimCameraModelTest, OverlaysNeedTheirPartsAndTokensStayUnique)
{
    SimOsdModel model;
    SimOsd base;
    base.token = "a";
    base.textType = "DateAndTime";
    base.dateFormat = "yyyy-MM-dd";
    base.timeFormat = "HH:mm:ss";
    SoapScope ctx;
    struct Case {
        const char* what;
        void (*change)(tt__OSDConfiguration&);
        const char* refusal;
    };
    const Case cases[] = {
        {"whole", [](tt__OSDConfiguration&) {}, ""},
        {"token in use", [](tt__OSDConfiguration&) {}, "OSD token in use"},
        {"no Position", [](tt__OSDConfiguration& o) { o.Position = nullptr; }, "no Position"},
        {"no point", [](tt__OSDConfiguration& o) { o.Position->Pos = nullptr; }, "Custom position without Pos"},
        {"no TextString", [](tt__OSDConfiguration& o) { o.TextString = nullptr; }, "no TextString"},
        {"no date format", [](tt__OSDConfiguration& o) { o.TextString->DateFormat = nullptr; }, "no offered DateFormat"},
        {"no source", [](tt__OSDConfiguration& o) { o.VideoSourceConfigurationToken = nullptr; },
         "no VideoSourceConfigurationToken"},
    };
    for (const Case& c : cases) {
        tt__OSDConfiguration osd;
        SimOsdModel::ToSoap(ctx.s, base, osd);
        c.change(osd);
        std::string token;
        EXPECT_EQ(model.Create(&osd, token), c.refusal) << c.what;
    }
    EXPECT_EQ(model.All().size(), 1u);
    EXPECT_EQ(model.Delete("b"), "no such OSD");
    EXPECT_EQ(model.Delete("a"), "");
}

} // namespace
