// The hand-written SOAP interface header: elements of the later services come out with
// the ONVIF names, namespaces and attribute forms, and literal XML items survive a read.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "soapH.h"

namespace {

class SoapContext {
public:
    SoapContext() : m_soap(soap_new()) {}
    ~SoapContext()
    {
        soap_destroy(m_soap);
        soap_end(m_soap);
        soap_free(m_soap);
    }
    struct soap* get() { return m_soap; }

    // The XML that write produces, or a failure when the toolkit refused to write it.
    template <typename Write>
    ::testing::AssertionResult Xml(Write write, std::string& xml)
    {
        std::ostringstream out;
        m_soap->os = &out;
        const int rc = write(m_soap);
        m_soap->os = nullptr;
        if (rc != SOAP_OK) {
            return ::testing::AssertionFailure() << "write failed with " << rc;
        }
        xml = out.str();
        return ::testing::AssertionSuccess();
    }
    // The context, reading `text` next.
    struct soap* Reading(const std::string& text)
    {
        m_in.clear();
        m_in.str(text);
        m_soap->is = &m_in;
        return m_soap;
    }

private:
    struct soap* m_soap;
    std::istringstream m_in;
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(InterfaceHeaderTest, PtzContinuousMoveCarriesVectorsAsAttributes)
{
    SoapContext ctx;
    struct soap* s = ctx.get();
    _tptz__ContinuousMove request;
    request.ProfileToken = soap_strdup(s, "Profile_1");
    request.Velocity = soap_new_tt__PTZSpeed(s);
    request.Velocity->PanTilt = soap_new_tt__Vector2D(s);
    request.Velocity->PanTilt->x = 0.5f;
    request.Velocity->PanTilt->space =
        soap_strdup(s, "http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace");
    request.Velocity->Zoom = soap_new_tt__Vector1D(s);
    std::string xml;
    ASSERT_TRUE(ctx.Xml([&](struct soap* x) { return soap_write__tptz__ContinuousMove(x, &request); }, xml));
    EXPECT_TRUE(Has(xml, "<tptz:ContinuousMove")) << xml;
    EXPECT_TRUE(Has(xml, "<tptz:ProfileToken>Profile_1</tptz:ProfileToken>")) << xml;
    EXPECT_TRUE(Has(xml, "<tt:PanTilt x=\"0.5\" y=\"0\" space=\"http://www.onvif.org/ver10/tptz/PanTiltSpaces/"
                         "VelocityGenericSpace\"")) << xml;
    EXPECT_TRUE(Has(xml, "<tt:Zoom x=\"0\"")) << xml;
    EXPECT_TRUE(Has(xml, "xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\"")) << xml;
}

TEST(InterfaceHeaderTest, ImagingSettingsKeepSchemaOrder)
{
    SoapContext ctx;
    struct soap* s = ctx.get();
    _timg__SetImagingSettings request;
    request.VideoSourceToken = soap_strdup(s, "VideoSource_1");
    request.ImagingSettings = soap_new_tt__ImagingSettings20(s);
    request.ImagingSettings->BacklightCompensation = soap_new_tt__BacklightCompensation20(s);
    request.ImagingSettings->Brightness = static_cast<float*>(soap_malloc(s, sizeof(float)));
    *request.ImagingSettings->Brightness = 127.5f;
    request.ImagingSettings->IrCutFilter =
        static_cast<tt__IrCutFilterMode*>(soap_malloc(s, sizeof(tt__IrCutFilterMode)));
    *request.ImagingSettings->IrCutFilter = tt__IrCutFilterMode__AUTO;
    request.ImagingSettings->WhiteBalance = soap_new_tt__WhiteBalance20(s);
    request.ImagingSettings->WhiteBalance->Mode = tt__WhiteBalanceMode__MANUAL;
    std::string xml;
    ASSERT_TRUE(ctx.Xml([&](struct soap* x) { return soap_write__timg__SetImagingSettings(x, &request); }, xml));
    const auto backlight = xml.find("<tt:BacklightCompensation><tt:Mode>OFF</tt:Mode>");
    const auto brightness = xml.find("<tt:Brightness>127.5</tt:Brightness>");
    const auto ircut = xml.find("<tt:IrCutFilter>AUTO</tt:IrCutFilter>");
    const auto white = xml.find("<tt:WhiteBalance><tt:Mode>MANUAL</tt:Mode>");
    ASSERT_NE(backlight, std::string::npos) << xml;
    ASSERT_NE(brightness, std::string::npos) << xml;
    ASSERT_NE(ircut, std::string::npos) << xml;
    ASSERT_NE(white, std::string::npos) << xml;
    EXPECT_LT(backlight, brightness);
    EXPECT_LT(brightness, ircut);
    EXPECT_LT(ircut, white);
    EXPECT_TRUE(Has(xml, "<timg:VideoSourceToken>VideoSource_1</timg:VideoSourceToken>")) << xml;
}

TEST(InterfaceHeaderTest, VideoEncoderWriteBackKeepsTheRequiredElementsAndTheH264Settings)
{
    SoapContext ctx;
    struct soap* s = ctx.get();
    _trt__SetVideoEncoderConfiguration request;
    request.ForcePersistence = true;
    auto* c = soap_new_tt__VideoEncoderConfiguration(s);
    c->token = soap_strdup(s, "E1");
    c->Name = soap_strdup(s, "enc");
    c->Encoding = tt__VideoEncoding__H264;
    c->Resolution = soap_new_tt__VideoResolution(s);
    c->H264 = soap_new_tt__H264Configuration(s);
    c->H264->GovLength = 50;
    c->H264->H264Profile = tt__H264Profile__High;
    c->Multicast = soap_new_tt__MulticastConfiguration(s);
    c->Multicast->Address = soap_new_tt__IPAddress(s);
    c->SessionTimeout = soap_strdup(s, "PT60S");
    request.Configuration = c;
    std::string xml;
    ASSERT_TRUE(
        ctx.Xml([&](struct soap* x) { return soap_write__trt__SetVideoEncoderConfiguration(x, &request); }, xml));
    EXPECT_TRUE(Has(xml, "<trt:Configuration token=\"E1\">")) << xml;
    EXPECT_TRUE(Has(xml, "<tt:H264><tt:GovLength>50</tt:GovLength><tt:H264Profile>High</tt:H264Profile></tt:H264>"))
        << xml;
    EXPECT_LT(xml.find("<tt:H264>"), xml.find("<tt:Multicast>"));
    EXPECT_LT(xml.find("<tt:Multicast>"), xml.find("<tt:SessionTimeout>"));
    EXPECT_TRUE(Has(xml, "<trt:ForcePersistence>true</trt:ForcePersistence>")) << xml;
}

TEST(InterfaceHeaderTest, AnalyticsElementItemsAreReadAsLiteralXml)
{
    const std::string answer =
        "<tan:GetAnalyticsModulesResponse xmlns:tan=\"http://www.onvif.org/ver20/analytics/wsdl\" "
        "xmlns:tt=\"http://www.onvif.org/ver10/schema\"><tan:AnalyticsModule Name=\"MyCellMotion\" "
        "Type=\"tt:CellMotionEngine\"><tt:Parameters><tt:SimpleItem Name=\"Sensitivity\" Value=\"80\"/>"
        "<tt:ElementItem Name=\"Layout\"><tt:CellLayout Columns=\"22\" Rows=\"18\"><tt:Transformation>"
        "<tt:Translate x=\"-1\" y=\"-1\"/></tt:Transformation></tt:CellLayout></tt:ElementItem></tt:Parameters>"
        "</tan:AnalyticsModule></tan:GetAnalyticsModulesResponse>";
    SoapContext ctx;
    _tan__GetAnalyticsModulesResponse modules;
    ASSERT_EQ(soap_read__tan__GetAnalyticsModulesResponse(ctx.Reading(answer), &modules), SOAP_OK);
    ASSERT_EQ(modules.__sizeAnalyticsModule, 1);
    const tt__Config& module = modules.AnalyticsModule[0];
    EXPECT_STREQ(module.Name, "MyCellMotion");
    ASSERT_NE(module.Parameters, nullptr);
    ASSERT_EQ(module.Parameters->__sizeSimpleItem, 1);
    EXPECT_STREQ(module.Parameters->SimpleItem[0].Value, "80");
    ASSERT_EQ(module.Parameters->__sizeElementItem, 1);
    const std::string literal = module.Parameters->ElementItem[0].__any;
    EXPECT_TRUE(Has(literal, "CellLayout")) << literal;
    EXPECT_TRUE(Has(literal, "Columns=\"22\"")) << literal;
}

TEST(InterfaceHeaderTest, OsdConfigurationNamesItsSourceAndPosition)
{
    SoapContext ctx;
    struct soap* s = ctx.get();
    _trt__CreateOSD request;
    auto* osd = soap_new_tt__OSDConfiguration(s);
    osd->token = soap_strdup(s, "osdtoken_1");
    osd->VideoSourceConfigurationToken = soap_new_tt__OSDReference(s);
    osd->VideoSourceConfigurationToken->__item = soap_strdup(s, "VideoSourceConfig_1");
    osd->Type = tt__OSDType__Text;
    osd->Position = soap_new_tt__OSDPosConfiguration(s);
    osd->Position->Type = soap_strdup(s, "Custom");
    osd->TextString = soap_new_tt__OSDTextConfiguration(s);
    osd->TextString->Type = soap_strdup(s, "Plain");
    osd->TextString->PlainText = soap_strdup(s, "Gate");
    request.OSD = osd;
    std::string xml;
    ASSERT_TRUE(ctx.Xml([&](struct soap* x) { return soap_write__trt__CreateOSD(x, &request); }, xml));
    EXPECT_TRUE(Has(xml, "<trt:OSD token=\"osdtoken_1\"><tt:VideoSourceConfigurationToken>VideoSourceConfig_1"
                         "</tt:VideoSourceConfigurationToken><tt:Type>Text</tt:Type><tt:Position><tt:Type>Custom"
                         "</tt:Type></tt:Position><tt:TextString><tt:Type>Plain</tt:Type><tt:PlainText>Gate"))
        << xml;
}

TEST(InterfaceHeaderTest, PullPointAnswersReadTheirReferenceTopicAndMessage)
{
    const std::string created =
        "<tev:CreatePullPointSubscriptionResponse xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" "
        "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\" xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\">"
        "<tev:SubscriptionReference><wsa5:Address>http://127.0.0.1:8080/onvif/Subscription?Idx=3</wsa5:Address>"
        "</tev:SubscriptionReference><wsnt:CurrentTime>2024-03-01T00:00:00Z</wsnt:CurrentTime>"
        "<wsnt:TerminationTime>2024-03-01T00:01:00Z</wsnt:TerminationTime>"
        "</tev:CreatePullPointSubscriptionResponse>";
    SoapContext ctx;
    _tev__CreatePullPointSubscriptionResponse subscription;
    ASSERT_EQ(soap_read__tev__CreatePullPointSubscriptionResponse(ctx.Reading(created), &subscription), SOAP_OK);
    ASSERT_NE(subscription.SubscriptionReference, nullptr);
    EXPECT_STREQ(subscription.SubscriptionReference->Address, "http://127.0.0.1:8080/onvif/Subscription?Idx=3");

    const std::string pulled =
        "<tev:PullMessagesResponse xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" "
        "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
        "xmlns:tns1=\"http://www.onvif.org/ver10/topics\"><tev:CurrentTime>2024-03-01T00:00:05Z</tev:CurrentTime>"
        "<tev:TerminationTime>2024-03-01T00:01:05Z</tev:TerminationTime><wsnt:NotificationMessage>"
        "<wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">"
        "tns1:RuleEngine/CellMotionDetector/Motion</wsnt:Topic><wsnt:Message><tt:Message "
        "UtcTime=\"2024-03-01T00:00:04Z\"><tt:Data><tt:SimpleItem Name=\"IsMotion\" Value=\"true\"/></tt:Data>"
        "</tt:Message></wsnt:Message></wsnt:NotificationMessage></tev:PullMessagesResponse>";
    _tev__PullMessagesResponse messages;
    ASSERT_EQ(soap_read__tev__PullMessagesResponse(ctx.Reading(pulled), &messages), SOAP_OK);
    ASSERT_EQ(messages.__sizeNotificationMessage, 1);
    const wsnt__NotificationMessageHolderType& m = messages.wsnt__NotificationMessage[0];
    ASSERT_NE(m.Topic, nullptr);
    EXPECT_TRUE(Has(m.Topic->__mixed, "tns1:RuleEngine/CellMotionDetector/Motion")) << m.Topic->__mixed;
    ASSERT_NE(m.Message.__any, nullptr);
    EXPECT_TRUE(Has(m.Message.__any, "IsMotion")) << m.Message.__any;
    EXPECT_TRUE(Has(m.Message.__any, "UtcTime=\"2024-03-01T00:00:04Z\"")) << m.Message.__any;
}

} // namespace
