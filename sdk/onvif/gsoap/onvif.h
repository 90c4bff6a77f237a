/*
 * Interface header for soapcpp2: the ONVIF operations and types the ONVIF SDK speaks,
 * written by hand and kept small. Members follow the schema order of the ONVIF
 * schemas; optional members are pointers or carry minOccurs 0; unknown elements of an
 * answer are skipped by the generated readers. Generated at build time, never committed.
 */

#import "wsa.h"
#import "wsdd10.h"

// WS-Discovery probes name the ONVIF device type "dn:NetworkVideoTransmitter"; the
// placeholder type keeps the dn prefix in the generated namespace table.
//gsoap dn schema namespace: http://www.onvif.org/ver10/network/wsdl
//gsoap dn schema elementForm: qualified
//gsoap dn schema attributeForm: unqualified
typedef char* dn__NetworkVideoTransmitterType;

//gsoap wsse schema namespace: http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd
//gsoap wsse schema elementForm: qualified
//gsoap wsse schema attributeForm: unqualified
//gsoap wsu schema namespace: http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd
//gsoap wsu schema elementForm: qualified
//gsoap wsu schema attributeForm: unqualified
//gsoap tt schema namespace: http://www.onvif.org/ver10/schema
//gsoap tt schema elementForm: qualified
//gsoap tt schema attributeForm: unqualified
//gsoap tds schema namespace: http://www.onvif.org/ver10/device/wsdl
//gsoap tds schema elementForm: qualified
//gsoap tds schema attributeForm: unqualified
//gsoap trt schema namespace: http://www.onvif.org/ver10/media/wsdl
//gsoap trt schema elementForm: qualified
//gsoap trt schema attributeForm: unqualified
//gsoap tr2 schema namespace: http://www.onvif.org/ver20/media/wsdl
//gsoap tr2 schema elementForm: qualified
//gsoap tr2 schema attributeForm: unqualified
//gsoap timg schema namespace: http://www.onvif.org/ver20/imaging/wsdl
//gsoap timg schema elementForm: qualified
//gsoap timg schema attributeForm: unqualified
//gsoap tptz schema namespace: http://www.onvif.org/ver20/ptz/wsdl
//gsoap tptz schema elementForm: qualified
//gsoap tptz schema attributeForm: unqualified
//gsoap tev schema namespace: http://www.onvif.org/ver10/events/wsdl
//gsoap tev schema elementForm: qualified
//gsoap tev schema attributeForm: unqualified
//gsoap wsnt schema namespace: http://docs.oasis-open.org/wsn/b-2
//gsoap wsnt schema elementForm: qualified
//gsoap wsnt schema attributeForm: unqualified
//gsoap tan schema namespace: http://www.onvif.org/ver20/analytics/wsdl
//gsoap tan schema elementForm: qualified
//gsoap tan schema attributeForm: unqualified

typedef char* xsd__anyURI;
typedef char* xsd__dateTime;
typedef char* xsd__duration;
typedef char* xsd__token;
typedef char* tt__ReferenceToken;
typedef char* tt__Name;

/* ------------------------------------------------------------------------------------
 * WS-Security UsernameToken (OASIS WSS 1.0), only what a UsernameToken needs.
 * ---------------------------------------------------------------------------------- */
struct _wsse__Password {
    char* __item;
    @char* Type 0;
};

struct wsse__EncodedString {
    char* __item;
    @char* EncodingType 0;
    @char* wsu__Id 0;
};

struct _wsse__UsernameToken {
    char* Username 1;
    struct _wsse__Password* Password 0;
    struct wsse__EncodedString* Nonce 0;
    char* wsu__Created 0;
    @char* wsu__Id 0;
};

struct _wsse__Security {
    struct _wsse__UsernameToken* UsernameToken 0;
    @char* SOAP_ENV__actor 0;
    @char* SOAP_ENV__role 0;
};

mutable struct SOAP_ENV__Header {
    mustUnderstand struct _wsse__Security* wsse__Security 0;
};

/* ------------------------------------------------------------------------------------
 * tt: common schema types
 * ---------------------------------------------------------------------------------- */
enum tt__SetDateTimeType { tt__SetDateTimeType__Manual, tt__SetDateTimeType__NTP };
enum tt__StreamType { tt__StreamType__RTP_Unicast, tt__StreamType__RTP_Multicast };
enum tt__TransportProtocol {
    tt__TransportProtocol__UDP, tt__TransportProtocol__TCP, tt__TransportProtocol__RTSP, tt__TransportProtocol__HTTP
};
enum tt__VideoEncoding { tt__VideoEncoding__JPEG, tt__VideoEncoding__MPEG4, tt__VideoEncoding__H264 };
enum tt__AudioEncoding { tt__AudioEncoding__G711, tt__AudioEncoding__G726, tt__AudioEncoding__AAC };
enum tt__IPType { tt__IPType__IPv4, tt__IPType__IPv6 };
enum tt__NetworkProtocolType { tt__NetworkProtocolType__HTTP, tt__NetworkProtocolType__HTTPS, tt__NetworkProtocolType__RTSP };
enum tt__NetworkHostType { tt__NetworkHostType__IPv4, tt__NetworkHostType__IPv6, tt__NetworkHostType__DNS };
enum tt__FactoryDefaultType { tt__FactoryDefaultType__Hard, tt__FactoryDefaultType__Soft };
enum tt__Mpeg4Profile { tt__Mpeg4Profile__SP, tt__Mpeg4Profile__ASP };
enum tt__H264Profile { tt__H264Profile__Baseline, tt__H264Profile__Main, tt__H264Profile__Extended, tt__H264Profile__High };
enum tt__OSDType { tt__OSDType__Text, tt__OSDType__Image, tt__OSDType__Extended };
enum tt__BacklightCompensationMode { tt__BacklightCompensationMode__OFF, tt__BacklightCompensationMode__ON };
enum tt__ExposureMode { tt__ExposureMode__AUTO, tt__ExposureMode__MANUAL };
enum tt__ExposurePriority { tt__ExposurePriority__LowNoise, tt__ExposurePriority__FrameRate };
enum tt__AutoFocusMode { tt__AutoFocusMode__AUTO, tt__AutoFocusMode__MANUAL };
enum tt__IrCutFilterMode { tt__IrCutFilterMode__ON, tt__IrCutFilterMode__OFF, tt__IrCutFilterMode__AUTO };
enum tt__WideDynamicMode { tt__WideDynamicMode__OFF, tt__WideDynamicMode__ON };
enum tt__WhiteBalanceMode { tt__WhiteBalanceMode__AUTO, tt__WhiteBalanceMode__MANUAL };
enum tt__PTZPresetTourOperation {
    tt__PTZPresetTourOperation__Start, tt__PTZPresetTourOperation__Stop, tt__PTZPresetTourOperation__Pause,
    tt__PTZPresetTourOperation__Extended
};
enum tt__PTZPresetTourState {
    tt__PTZPresetTourState__Idle, tt__PTZPresetTourState__Touring, tt__PTZPresetTourState__Paused,
    tt__PTZPresetTourState__Extended
};
enum tt__UserLevel {
    tt__UserLevel__Administrator, tt__UserLevel__Operator, tt__UserLevel__User, tt__UserLevel__Anonymous,
    tt__UserLevel__Extended
};
enum tt__CapabilityCategory {
    tt__CapabilityCategory__All, tt__CapabilityCategory__Analytics, tt__CapabilityCategory__Device,
    tt__CapabilityCategory__Events, tt__CapabilityCategory__Imaging, tt__CapabilityCategory__Media,
    tt__CapabilityCategory__PTZ
};

struct tt__Date {
    int Year 1;
    int Month 1;
    int Day 1;
};

struct tt__Time {
    int Hour 1;
    int Minute 1;
    int Second 1;
};

struct tt__DateTime {
    struct tt__Time* Time 1;
    struct tt__Date* Date 1;
};

struct tt__TimeZone {
    xsd__token TZ 1;
};

struct tt__SystemDateTime {
    enum tt__SetDateTimeType DateTimeType 1;
    bool DaylightSavings 1;
    struct tt__TimeZone* TimeZone 0;
    struct tt__DateTime* UTCDateTime 0;
    struct tt__DateTime* LocalDateTime 0;
};

struct tt__OnvifVersion {
    int Major 1;
    int Minor 1;
};

struct tt__User {
    char* Username 1;
    char* Password 0;
    enum tt__UserLevel UserLevel 1;
};

struct tt__AnalyticsCapabilities {
    xsd__anyURI XAddr 1;
    bool RuleSupport 1;
    bool AnalyticsModuleSupport 1;
};

struct tt__NetworkCapabilities {
    bool* IPFilter 0;
    bool* ZeroConfiguration 0;
    bool* IPVersion6 0;
    bool* DynDNS 0;
};

struct tt__SystemCapabilities {
    bool DiscoveryResolve 1;
    bool DiscoveryBye 1;
    bool RemoteDiscovery 1;
    bool SystemBackup 1;
    bool SystemLogging 1;
    bool FirmwareUpgrade 1;
    int __sizeSupportedVersions 1;
    struct tt__OnvifVersion* SupportedVersions 1;
};

struct tt__DeviceCapabilities {
    xsd__anyURI XAddr 1;
    struct tt__NetworkCapabilities* Network 0;
    struct tt__SystemCapabilities* System 0;
};

struct tt__EventCapabilities {
    xsd__anyURI XAddr 1;
    bool WSSubscriptionPolicySupport 1;
    bool WSPullPointSupport 1;
    bool WSPausableSubscriptionManagerInterfaceSupport 1;
};

struct tt__ImagingCapabilities {
    xsd__anyURI XAddr 1;
};

struct tt__RealTimeStreamingCapabilities {
    bool* RTPMulticast 0;
    bool* RTP_USCORETCP 0;
    bool* RTP_USCORERTSP_USCORETCP 0;
};

struct tt__MediaCapabilities {
    xsd__anyURI XAddr 1;
    struct tt__RealTimeStreamingCapabilities* StreamingCapabilities 1;
};

struct tt__PTZCapabilities {
    xsd__anyURI XAddr 1;
};

struct tt__Capabilities {
    struct tt__AnalyticsCapabilities* Analytics 0;
    struct tt__DeviceCapabilities* Device 0;
    struct tt__EventCapabilities* Events 0;
    struct tt__ImagingCapabilities* Imaging 0;
    struct tt__MediaCapabilities* Media 0;
    struct tt__PTZCapabilities* PTZ 0;
};

struct tt__IntRectangle {
    @int x 1;
    @int y 1;
    @int width 1;
    @int height 1;
};

struct tt__VideoResolution {
    int Width 1;
    int Height 1;
};

struct tt__VideoRateControl {
    int FrameRateLimit 1;
    int EncodingInterval 1;
    int BitrateLimit 1;
};

struct tt__IPAddress {
    enum tt__IPType Type 1;
    char* IPv4Address 0;
    char* IPv6Address 0;
};

struct tt__MulticastConfiguration {
    struct tt__IPAddress* Address 1;
    int Port 1;
    int TTL 1;
    bool AutoStart 1;
};

struct tt__VideoSourceConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    tt__ReferenceToken SourceToken 1;
    struct tt__IntRectangle* Bounds 1;
    @tt__ReferenceToken token 1;
};

struct tt__AudioSourceConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    tt__ReferenceToken SourceToken 1;
    @tt__ReferenceToken token 1;
};

struct tt__Mpeg4Configuration {
    int GovLength 1;
    enum tt__Mpeg4Profile Mpeg4Profile 1;
};

struct tt__H264Configuration {
    int GovLength 1;
    enum tt__H264Profile H264Profile 1;
};

struct tt__VideoEncoderConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    enum tt__VideoEncoding Encoding 1;
    struct tt__VideoResolution* Resolution 1;
    float Quality 1;
    struct tt__VideoRateControl* RateControl 0;
    struct tt__Mpeg4Configuration* MPEG4 0;
    struct tt__H264Configuration* H264 0;
    struct tt__MulticastConfiguration* Multicast 1;
    xsd__duration SessionTimeout 1;
    @tt__ReferenceToken token 1;
};

struct tt__AudioEncoderConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    enum tt__AudioEncoding Encoding 1;
    int Bitrate 1;
    int SampleRate 1;
    struct tt__MulticastConfiguration* Multicast 1;
    xsd__duration SessionTimeout 1;
    @tt__ReferenceToken token 1;
};

/* Analytics: rules and modules, and the configuration that holds them. */
struct _tt__ItemList_SimpleItem {
    @char* Name 1;
    @char* Value 1;
};

struct _tt__ItemList_ElementItem {
    _XML __any;
    @char* Name 1;
};

struct tt__ItemList {
    int __sizeSimpleItem 0;
    struct _tt__ItemList_SimpleItem* SimpleItem 0;
    int __sizeElementItem 0;
    struct _tt__ItemList_ElementItem* ElementItem 0;
};

struct tt__Config {
    struct tt__ItemList* Parameters 1;
    @char* Name 1;
    @_QName Type 1;
};

struct tt__AnalyticsEngineConfiguration {
    int __sizeAnalyticsModule 0;
    struct tt__Config* AnalyticsModule 0;
};

struct tt__RuleEngineConfiguration {
    int __sizeRule 0;
    struct tt__Config* Rule 0;
};

struct tt__VideoAnalyticsConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    struct tt__AnalyticsEngineConfiguration* AnalyticsEngineConfiguration 1;
    struct tt__RuleEngineConfiguration* RuleEngineConfiguration 1;
    @tt__ReferenceToken token 1;
};

struct tt__PTZConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    tt__ReferenceToken NodeToken 1;
    @tt__ReferenceToken token 1;
};

struct tt__MetadataConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    @tt__ReferenceToken token 1;
};

struct tt__Profile {
    tt__Name Name 1;
    struct tt__VideoSourceConfiguration* VideoSourceConfiguration 0;
    struct tt__AudioSourceConfiguration* AudioSourceConfiguration 0;
    struct tt__VideoEncoderConfiguration* VideoEncoderConfiguration 0;
    struct tt__AudioEncoderConfiguration* AudioEncoderConfiguration 0;
    struct tt__VideoAnalyticsConfiguration* VideoAnalyticsConfiguration 0;
    struct tt__PTZConfiguration* PTZConfiguration 0;
    struct tt__MetadataConfiguration* MetadataConfiguration 0;
    @tt__ReferenceToken token 1;
    @bool* fixed 0;
};

struct tt__Transport {
    enum tt__TransportProtocol Protocol 1;
};

struct tt__StreamSetup {
    enum tt__StreamType Stream 1;
    struct tt__Transport* Transport 1;
};

struct tt__MediaUri {
    xsd__anyURI Uri 1;
    bool InvalidAfterConnect 1;
    bool InvalidAfterReboot 1;
    xsd__duration Timeout 1;
};

struct tt__VideoResolution2 {
    int Width 1;
    int Height 1;
};

struct tt__VideoRateControl2 {
    float FrameRateLimit 1;
    int BitrateLimit 1;
    @bool* ConstantBitRate 0;
};

struct tt__VideoEncoder2Configuration {
    tt__Name Name 1;
    int UseCount 1;
    char* Encoding 1;
    struct tt__VideoResolution2* Resolution 1;
    struct tt__VideoRateControl2* RateControl 0;
    struct tt__MulticastConfiguration* Multicast 0;
    float Quality 1;
    @tt__ReferenceToken token 1;
    @int* GovLength 0;
    @char* Profile 0;
};

struct tt__AudioEncoder2Configuration {
    tt__Name Name 1;
    int UseCount 1;
    char* Encoding 1;
    struct tt__MulticastConfiguration* Multicast 0;
    int Bitrate 1;
    int SampleRate 1;
    @tt__ReferenceToken token 1;
};


/* Device management: identity, network, time and maintenance. */
struct tt__NetworkInterfaceInfo {
    char* Name 0;
    char* HwAddress 1;
    int* MTU 0;
};

struct tt__PrefixedIPv4Address {
    char* Address 1;
    int PrefixLength 1;
};

struct tt__IPv4Configuration {
    int __sizeManual 0;
    struct tt__PrefixedIPv4Address* Manual 0;
    struct tt__PrefixedIPv4Address* LinkLocal 0;
    struct tt__PrefixedIPv4Address* FromDHCP 0;
    bool DHCP 1;
};

struct tt__IPv4NetworkInterface {
    bool Enabled 1;
    struct tt__IPv4Configuration* Config 1;
};

struct tt__NetworkInterface {
    bool Enabled 1;
    struct tt__NetworkInterfaceInfo* Info 0;
    struct tt__IPv4NetworkInterface* IPv4 0;
    @tt__ReferenceToken token 1;
};

struct tt__IPv4NetworkInterfaceSetConfiguration {
    bool* Enabled 0;
    int __sizeManual 0;
    struct tt__PrefixedIPv4Address* Manual 0;
    bool* DHCP 0;
};

struct tt__NetworkInterfaceSetConfiguration {
    bool* Enabled 0;
    int* MTU 0;
    struct tt__IPv4NetworkInterfaceSetConfiguration* IPv4 0;
};

struct tt__NetworkProtocol {
    enum tt__NetworkProtocolType Name 1;
    bool Enabled 1;
    int __sizePort 1;
    int* Port 1;
};

struct tt__NetworkGateway {
    int __sizeIPv4Address 0;
    char** IPv4Address 0;
    int __sizeIPv6Address 0;
    char** IPv6Address 0;
};

struct tt__DNSInformation {
    bool FromDHCP 1;
    int __sizeSearchDomain 0;
    char** SearchDomain 0;
    int __sizeDNSFromDHCP 0;
    struct tt__IPAddress* DNSFromDHCP 0;
    int __sizeDNSManual 0;
    struct tt__IPAddress* DNSManual 0;
};

struct tt__NetworkHost {
    enum tt__NetworkHostType Type 1;
    char* IPv4Address 0;
    char* IPv6Address 0;
    char* DNSname 0;
};

struct tt__NTPInformation {
    bool FromDHCP 1;
    int __sizeNTPFromDHCP 0;
    struct tt__NetworkHost* NTPFromDHCP 0;
    int __sizeNTPManual 0;
    struct tt__NetworkHost* NTPManual 0;
};

struct tt__HostnameInformation {
    bool FromDHCP 1;
    char* Name 0;
};

/* Media: encoder options and on-screen display. */
struct tt__IntRange {
    int Min 1;
    int Max 1;
};

struct tt__FloatRange {
    float Min 1;
    float Max 1;
};

struct tt__H264Options {
    int __sizeResolutionsAvailable 1;
    struct tt__VideoResolution* ResolutionsAvailable 1;
    struct tt__IntRange* GovLengthRange 1;
    struct tt__IntRange* FrameRateRange 1;
    struct tt__IntRange* EncodingIntervalRange 1;
    int __sizeH264ProfilesSupported 1;
    enum tt__H264Profile* H264ProfilesSupported 1;
};

struct tt__H264Options2 {
    int __sizeResolutionsAvailable 1;
    struct tt__VideoResolution* ResolutionsAvailable 1;
    struct tt__IntRange* GovLengthRange 1;
    struct tt__IntRange* FrameRateRange 1;
    struct tt__IntRange* EncodingIntervalRange 1;
    int __sizeH264ProfilesSupported 1;
    enum tt__H264Profile* H264ProfilesSupported 1;
    struct tt__IntRange* BitrateRange 1;
};

struct tt__VideoEncoderOptionsExtension {
    struct tt__H264Options2* H264 0;
};

struct tt__VideoEncoderConfigurationOptions {
    struct tt__IntRange* QualityRange 1;
    struct tt__H264Options* H264 0;
    struct tt__VideoEncoderOptionsExtension* Extension 0;
};

struct tt__OSDReference {
    tt__ReferenceToken __item;
};

struct tt__Vector {
    @float* x 0;
    @float* y 0;
};

struct tt__OSDPosConfiguration {
    char* Type 1;
    struct tt__Vector* Pos 0;
};

struct tt__Color {
    @float X 1;
    @float Y 1;
    @float Z 1;
    @xsd__anyURI Colorspace 0;
};

struct tt__OSDColor {
    struct tt__Color* Color 1;
    @int* Transparent 0;
};

struct tt__OSDTextConfigurationExtension {
    int __size;
    _XML* __any;
};

struct tt__OSDTextConfiguration {
    char* Type 1;
    char* DateFormat 0;
    char* TimeFormat 0;
    int* FontSize 0;
    struct tt__OSDColor* FontColor 0;
    struct tt__OSDColor* BackgroundColor 0;
    char* PlainText 0;
    struct tt__OSDTextConfigurationExtension* Extension 0;
    @bool* IsPersistentText 0;
};

struct tt__OSDImgConfiguration {
    xsd__anyURI ImgPath 1;
};

struct tt__OSDConfiguration {
    struct tt__OSDReference* VideoSourceConfigurationToken 1;
    enum tt__OSDType Type 1;
    struct tt__OSDPosConfiguration* Position 1;
    struct tt__OSDTextConfiguration* TextString 0;
    struct tt__OSDImgConfiguration* Image 0;
    @tt__ReferenceToken token 1;
};

struct tt__MaximumNumberOfOSDs {
    @int Total 1;
    @int* Image 0;
    @int* PlainText 0;
    @int* Date 0;
    @int* Time 0;
    @int* DateAndTime 0;
};

struct tt__OSDTextOptions {
    int __sizeType 1;
    char** Type 1;
    struct tt__IntRange* FontSizeRange 0;
    int __sizeDateFormat 0;
    char** DateFormat 0;
    int __sizeTimeFormat 0;
    char** TimeFormat 0;
};

struct tt__OSDConfigurationOptions {
    struct tt__MaximumNumberOfOSDs* MaximumNumberOfOSDs 1;
    int __sizeType 1;
    enum tt__OSDType* Type 1;
    int __sizePositionOption 1;
    char** PositionOption 1;
    struct tt__OSDTextOptions* TextOption 0;
};

/* Imaging. */
struct tt__BacklightCompensation20 {
    enum tt__BacklightCompensationMode Mode 1;
    float* Level 0;
};

struct tt__Rectangle {
    @float* bottom 0;
    @float* top 0;
    @float* right 0;
    @float* left 0;
};

struct tt__Exposure20 {
    enum tt__ExposureMode Mode 1;
    enum tt__ExposurePriority* Priority 0;
    struct tt__Rectangle* Window 0;
    float* MinExposureTime 0;
    float* MaxExposureTime 0;
    float* MinGain 0;
    float* MaxGain 0;
    float* MinIris 0;
    float* MaxIris 0;
    float* ExposureTime 0;
    float* Gain 0;
    float* Iris 0;
};

struct tt__FocusConfiguration20 {
    enum tt__AutoFocusMode AutoFocusMode 1;
    float* DefaultSpeed 0;
    float* NearLimit 0;
    float* FarLimit 0;
};

struct tt__WideDynamicRange20 {
    enum tt__WideDynamicMode Mode 1;
    float* Level 0;
};

struct tt__WhiteBalance20 {
    enum tt__WhiteBalanceMode Mode 1;
    float* CrGain 0;
    float* CbGain 0;
};

struct tt__ImagingSettings20 {
    struct tt__BacklightCompensation20* BacklightCompensation 0;
    float* Brightness 0;
    float* ColorSaturation 0;
    float* Contrast 0;
    struct tt__Exposure20* Exposure 0;
    struct tt__FocusConfiguration20* Focus 0;
    enum tt__IrCutFilterMode* IrCutFilter 0;
    float* Sharpness 0;
    struct tt__WideDynamicRange20* WideDynamicRange 0;
    struct tt__WhiteBalance20* WhiteBalance 0;
};

struct tt__ImagingOptions20 {
    struct tt__FloatRange* Brightness 0;
    struct tt__FloatRange* ColorSaturation 0;
    struct tt__FloatRange* Contrast 0;
    int __sizeIrCutFilterModes 0;
    enum tt__IrCutFilterMode* IrCutFilterModes 0;
    struct tt__FloatRange* Sharpness 0;
};

struct tt__ContinuousFocus {
    float Speed 1;
};

struct tt__FocusMove {
    struct tt__ContinuousFocus* Continuous 0;
};

/* PTZ. */
struct tt__Vector2D {
    @float x 1;
    @float y 1;
    @xsd__anyURI space 0;
};

struct tt__Vector1D {
    @float x 1;
    @xsd__anyURI space 0;
};

struct tt__PTZSpeed {
    struct tt__Vector2D* PanTilt 0;
    struct tt__Vector1D* Zoom 0;
};

struct tt__PTZVector {
    struct tt__Vector2D* PanTilt 0;
    struct tt__Vector1D* Zoom 0;
};

struct tt__PTZPreset {
    tt__Name Name 0;
    struct tt__PTZVector* PTZPosition 0;
    @tt__ReferenceToken token 0;
};

struct tt__PTZPresetTourStatus {
    enum tt__PTZPresetTourState State 1;
};

/* Every member is optional. */
struct tt__PTZPresetTourStartingCondition {
    @bool* RandomPresetOrder 0;
};

struct tt__PresetTour {
    tt__Name Name 0;
    struct tt__PTZPresetTourStatus* Status 1;
    bool AutoStart 1;
    struct tt__PTZPresetTourStartingCondition* StartingCondition 1;
    @tt__ReferenceToken token 0;
};

/* ------------------------------------------------------------------------------------
 * tds: device management
 * ---------------------------------------------------------------------------------- */
struct tds__Service {
    xsd__anyURI Namespace 1;
    xsd__anyURI XAddr 1;
    struct tt__OnvifVersion* Version 1;
};

struct _tds__GetServices {
    bool IncludeCapability 1;
};
struct _tds__GetServicesResponse {
    int __sizeService 1;
    struct tds__Service* Service 1;
};

struct _tds__GetSystemDateAndTime {
};
struct _tds__GetSystemDateAndTimeResponse {
    struct tt__SystemDateTime* SystemDateAndTime 1;
};

struct _tds__SetSystemDateAndTime {
    enum tt__SetDateTimeType DateTimeType 1;
    bool DaylightSavings 1;
    struct tt__TimeZone* TimeZone 0;
    struct tt__DateTime* UTCDateTime 0;
};
struct _tds__SetSystemDateAndTimeResponse {
};

struct _tds__GetCapabilities {
    int __sizeCategory 0;
    enum tt__CapabilityCategory* Category 0;
};
struct _tds__GetCapabilitiesResponse {
    struct tt__Capabilities* Capabilities 1;
};

struct _tds__GetUsers {
};
struct _tds__GetUsersResponse {
    int __sizeUser 0;
    struct tt__User* User 0;
};


struct _tds__GetDeviceInformation {
};
struct _tds__GetDeviceInformationResponse {
    char* Manufacturer 1;
    char* Model 1;
    char* FirmwareVersion 1;
    char* SerialNumber 1;
    char* HardwareId 1;
};

struct _tds__SetUser {
    int __sizeUser 1;
    struct tt__User* User 1;
};
struct _tds__SetUserResponse {
};

struct _tds__GetNetworkInterfaces {
};
struct _tds__GetNetworkInterfacesResponse {
    int __sizeNetworkInterfaces 1;
    struct tt__NetworkInterface* NetworkInterfaces 1;
};

struct _tds__SetNetworkInterfaces {
    tt__ReferenceToken InterfaceToken 1;
    struct tt__NetworkInterfaceSetConfiguration* NetworkInterface 1;
};
struct _tds__SetNetworkInterfacesResponse {
    bool RebootNeeded 1;
};

struct _tds__GetNetworkProtocols {
};
struct _tds__GetNetworkProtocolsResponse {
    int __sizeNetworkProtocols 0;
    struct tt__NetworkProtocol* NetworkProtocols 0;
};

struct _tds__SetNetworkProtocols {
    int __sizeNetworkProtocols 1;
    struct tt__NetworkProtocol* NetworkProtocols 1;
};
struct _tds__SetNetworkProtocolsResponse {
};

struct _tds__GetNetworkDefaultGateway {
};
struct _tds__GetNetworkDefaultGatewayResponse {
    struct tt__NetworkGateway* NetworkGateway 1;
};

struct _tds__SetNetworkDefaultGateway {
    int __sizeIPv4Address 0;
    char** IPv4Address 0;
    int __sizeIPv6Address 0;
    char** IPv6Address 0;
};
struct _tds__SetNetworkDefaultGatewayResponse {
};

struct _tds__GetDNS {
};
struct _tds__GetDNSResponse {
    struct tt__DNSInformation* DNSInformation 1;
};

struct _tds__SetDNS {
    bool FromDHCP 1;
    int __sizeSearchDomain 0;
    char** SearchDomain 0;
    int __sizeDNSManual 0;
    struct tt__IPAddress* DNSManual 0;
};
struct _tds__SetDNSResponse {
};

struct _tds__GetNTP {
};
struct _tds__GetNTPResponse {
    struct tt__NTPInformation* NTPInformation 1;
};

struct _tds__SetNTP {
    bool FromDHCP 1;
    int __sizeNTPManual 0;
    struct tt__NetworkHost* NTPManual 0;
};
struct _tds__SetNTPResponse {
};

struct _tds__GetHostname {
};
struct _tds__GetHostnameResponse {
    struct tt__HostnameInformation* HostnameInformation 1;
};

struct _tds__SetHostname {
    xsd__token Name 1;
};
struct _tds__SetHostnameResponse {
};

struct _tds__SystemReboot {
};
struct _tds__SystemRebootResponse {
    char* Message 1;
};

struct _tds__SetSystemFactoryDefault {
    enum tt__FactoryDefaultType FactoryDefault 1;
};
struct _tds__SetSystemFactoryDefaultResponse {
};

/* ------------------------------------------------------------------------------------
 * trt: media
 * ---------------------------------------------------------------------------------- */
struct _trt__GetProfiles {
};
struct _trt__GetProfilesResponse {
    int __sizeProfiles 0;
    struct tt__Profile* Profiles 0;
};

struct _trt__GetStreamUri {
    struct tt__StreamSetup* StreamSetup 1;
    tt__ReferenceToken ProfileToken 1;
};
struct _trt__GetStreamUriResponse {
    struct tt__MediaUri* MediaUri 1;
};


struct _trt__GetSnapshotUri {
    tt__ReferenceToken ProfileToken 1;
};
struct _trt__GetSnapshotUriResponse {
    struct tt__MediaUri* MediaUri 1;
};

struct _trt__GetVideoEncoderConfiguration {
    tt__ReferenceToken ConfigurationToken 1;
};
struct _trt__GetVideoEncoderConfigurationResponse {
    struct tt__VideoEncoderConfiguration* Configuration 1;
};

struct _trt__SetVideoEncoderConfiguration {
    struct tt__VideoEncoderConfiguration* Configuration 1;
    bool ForcePersistence 1;
};
struct _trt__SetVideoEncoderConfigurationResponse {
};

struct _trt__GetVideoEncoderConfigurationOptions {
    tt__ReferenceToken ConfigurationToken 0;
    tt__ReferenceToken ProfileToken 0;
};
struct _trt__GetVideoEncoderConfigurationOptionsResponse {
    struct tt__VideoEncoderConfigurationOptions* Options 1;
};

struct _trt__GetOSDs {
    tt__ReferenceToken ConfigurationToken 0;
};
struct _trt__GetOSDsResponse {
    int __sizeOSDs 0;
    struct tt__OSDConfiguration* OSDs 0;
};

struct _trt__GetOSD {
    tt__ReferenceToken OSDToken 1;
};
struct _trt__GetOSDResponse {
    struct tt__OSDConfiguration* OSD 1;
};

struct _trt__GetOSDOptions {
    tt__ReferenceToken ConfigurationToken 1;
};
struct _trt__GetOSDOptionsResponse {
    struct tt__OSDConfigurationOptions* OSDOptions 1;
};

struct _trt__SetOSD {
    struct tt__OSDConfiguration* OSD 1;
};
struct _trt__SetOSDResponse {
};

struct _trt__CreateOSD {
    struct tt__OSDConfiguration* OSD 1;
};
struct _trt__CreateOSDResponse {
    tt__ReferenceToken OSDToken 1;
};

struct _trt__DeleteOSD {
    tt__ReferenceToken OSDToken 1;
};
struct _trt__DeleteOSDResponse {
};

/* ------------------------------------------------------------------------------------
 * tr2: media 2
 * ---------------------------------------------------------------------------------- */
struct tr2__ConfigurationSet {
    struct tt__VideoSourceConfiguration* VideoSource 0;
    struct tt__AudioSourceConfiguration* AudioSource 0;
    struct tt__VideoEncoder2Configuration* VideoEncoder 0;
    struct tt__AudioEncoder2Configuration* AudioEncoder 0;
    struct tt__VideoAnalyticsConfiguration* Analytics 0;
    struct tt__PTZConfiguration* PTZ 0;
    struct tt__MetadataConfiguration* Metadata 0;
};

struct tr2__MediaProfile {
    tt__Name Name 1;
    struct tr2__ConfigurationSet* Configurations 0;
    @tt__ReferenceToken token 1;
    @bool* fixed 0;
};

struct _tr2__GetProfiles {
    tt__ReferenceToken Token 0;
    int __sizeType 0;
    char** Type 0;
};
struct _tr2__GetProfilesResponse {
    int __sizeProfiles 0;
    struct tr2__MediaProfile* Profiles 0;
};


/* ------------------------------------------------------------------------------------
 * tev and wsnt: events with a pull point. Endpoint references use the WS-Addressing
 * declarations imported above, whose prefix also reads the 2005/08 namespace.
 * ---------------------------------------------------------------------------------- */
struct wsnt__FilterType {
    int __size;
    _XML* __any;
};

struct wsnt__TopicExpressionType {
    _XML __mixed;
    @xsd__anyURI Dialect 1;
};

struct _wsnt__NotificationMessageHolderType_Message {
    _XML __any;
};

struct wsnt__NotificationMessageHolderType {
    struct wsa__EndpointReferenceType* SubscriptionReference 0;
    struct wsnt__TopicExpressionType* Topic 0;
    struct wsa__EndpointReferenceType* ProducerReference 0;
    struct _wsnt__NotificationMessageHolderType_Message Message 1;
};

struct _tev__CreatePullPointSubscription {
    struct wsnt__FilterType* Filter 0;
    char* InitialTerminationTime 0;
};
struct _tev__CreatePullPointSubscriptionResponse {
    struct wsa__EndpointReferenceType* SubscriptionReference 1;
    xsd__dateTime wsnt__CurrentTime 1;
    xsd__dateTime wsnt__TerminationTime 1;
};

struct _tev__PullMessages {
    xsd__duration Timeout 1;
    int MessageLimit 1;
};
struct _tev__PullMessagesResponse {
    xsd__dateTime CurrentTime 1;
    xsd__dateTime TerminationTime 1;
    int __sizeNotificationMessage 0;
    struct wsnt__NotificationMessageHolderType* wsnt__NotificationMessage 0;
};

struct _tev__SetSynchronizationPoint {
};
struct _tev__SetSynchronizationPointResponse {
};

struct _wsnt__Subscribe {
    struct wsa__EndpointReferenceType* ConsumerReference 1;
    struct wsnt__FilterType* Filter 0;
    char* InitialTerminationTime 0;
};
struct _wsnt__SubscribeResponse {
    struct wsa__EndpointReferenceType* SubscriptionReference 1;
    xsd__dateTime* CurrentTime 0;
    xsd__dateTime* TerminationTime 0;
};

struct _wsnt__Renew {
    char* TerminationTime 1;
};
struct _wsnt__RenewResponse {
    xsd__dateTime TerminationTime 1;
    xsd__dateTime* CurrentTime 0;
};

struct _wsnt__Unsubscribe {
};
struct _wsnt__UnsubscribeResponse {
};

/* ------------------------------------------------------------------------------------
 * timg: imaging
 * ---------------------------------------------------------------------------------- */
struct _timg__GetImagingSettings {
    tt__ReferenceToken VideoSourceToken 1;
};
struct _timg__GetImagingSettingsResponse {
    struct tt__ImagingSettings20* ImagingSettings 1;
};

struct _timg__SetImagingSettings {
    tt__ReferenceToken VideoSourceToken 1;
    struct tt__ImagingSettings20* ImagingSettings 1;
    bool* ForcePersistence 0;
};
struct _timg__SetImagingSettingsResponse {
};

struct _timg__GetOptions {
    tt__ReferenceToken VideoSourceToken 1;
};
struct _timg__GetOptionsResponse {
    struct tt__ImagingOptions20* ImagingOptions 1;
};

struct _timg__Move {
    tt__ReferenceToken VideoSourceToken 1;
    struct tt__FocusMove* Focus 1;
};
struct _timg__MoveResponse {
};

struct _timg__Stop {
    tt__ReferenceToken VideoSourceToken 1;
};
struct _timg__StopResponse {
};

/* ------------------------------------------------------------------------------------
 * tptz: PTZ
 * ---------------------------------------------------------------------------------- */
struct _tptz__ContinuousMove {
    tt__ReferenceToken ProfileToken 1;
    struct tt__PTZSpeed* Velocity 1;
    xsd__duration Timeout 0;
};
struct _tptz__ContinuousMoveResponse {
};

struct _tptz__Stop {
    tt__ReferenceToken ProfileToken 1;
    bool* PanTilt 0;
    bool* Zoom 0;
};
struct _tptz__StopResponse {
};

struct _tptz__GetPresets {
    tt__ReferenceToken ProfileToken 1;
};
struct _tptz__GetPresetsResponse {
    int __sizePreset 0;
    struct tt__PTZPreset* Preset 0;
};

struct _tptz__SetPreset {
    tt__ReferenceToken ProfileToken 1;
    char* PresetName 0;
    tt__ReferenceToken PresetToken 0;
};
struct _tptz__SetPresetResponse {
    tt__ReferenceToken PresetToken 1;
};

struct _tptz__RemovePreset {
    tt__ReferenceToken ProfileToken 1;
    tt__ReferenceToken PresetToken 1;
};
struct _tptz__RemovePresetResponse {
};

struct _tptz__GotoPreset {
    tt__ReferenceToken ProfileToken 1;
    tt__ReferenceToken PresetToken 1;
    struct tt__PTZSpeed* Speed 0;
};
struct _tptz__GotoPresetResponse {
};

struct _tptz__GetPresetTours {
    tt__ReferenceToken ProfileToken 1;
};
struct _tptz__GetPresetToursResponse {
    int __sizePresetTour 0;
    struct tt__PresetTour* PresetTour 0;
};

struct _tptz__OperatePresetTour {
    tt__ReferenceToken ProfileToken 1;
    tt__ReferenceToken PresetTourToken 1;
    enum tt__PTZPresetTourOperation Operation 1;
};
struct _tptz__OperatePresetTourResponse {
};

/* ------------------------------------------------------------------------------------
 * tan: analytics rule engine and analytics modules
 * ---------------------------------------------------------------------------------- */
struct _tan__GetRules {
    tt__ReferenceToken ConfigurationToken 1;
};
struct _tan__GetRulesResponse {
    int __sizeRule 0;
    struct tt__Config* Rule 0;
};

struct _tan__ModifyRules {
    tt__ReferenceToken ConfigurationToken 1;
    int __sizeRule 1;
    struct tt__Config* Rule 1;
};
struct _tan__ModifyRulesResponse {
};

struct _tan__GetAnalyticsModules {
    tt__ReferenceToken ConfigurationToken 1;
};
struct _tan__GetAnalyticsModulesResponse {
    int __sizeAnalyticsModule 0;
    struct tt__Config* AnalyticsModule 0;
};

struct _tan__ModifyAnalyticsModules {
    tt__ReferenceToken ConfigurationToken 1;
    int __sizeAnalyticsModule 1;
    struct tt__Config* AnalyticsModule 1;
};
struct _tan__ModifyAnalyticsModulesResponse {
};

/* ------------------------------------------------------------------------------------
 * Bindings
 * ---------------------------------------------------------------------------------- */
//gsoap tds service name: DeviceBinding
//gsoap tds service type: Device
//gsoap tds service namespace: http://www.onvif.org/ver10/device/wsdl
//gsoap tds service transport: http://schemas.xmlsoap.org/soap/http

//gsoap tds service method-style: GetServices document
//gsoap tds service method-encoding: GetServices literal
//gsoap tds service method-input-action: GetServices http://www.onvif.org/ver10/device/wsdl/GetServices
int __tds__GetServices(struct _tds__GetServices* tds__GetServices, struct _tds__GetServicesResponse* tds__GetServicesResponse);

//gsoap tds service method-style: GetSystemDateAndTime document
//gsoap tds service method-encoding: GetSystemDateAndTime literal
//gsoap tds service method-input-action: GetSystemDateAndTime http://www.onvif.org/ver10/device/wsdl/GetSystemDateAndTime
int __tds__GetSystemDateAndTime(struct _tds__GetSystemDateAndTime* tds__GetSystemDateAndTime, struct _tds__GetSystemDateAndTimeResponse* tds__GetSystemDateAndTimeResponse);

//gsoap tds service method-style: SetSystemDateAndTime document
//gsoap tds service method-encoding: SetSystemDateAndTime literal
//gsoap tds service method-input-action: SetSystemDateAndTime http://www.onvif.org/ver10/device/wsdl/SetSystemDateAndTime
int __tds__SetSystemDateAndTime(struct _tds__SetSystemDateAndTime* tds__SetSystemDateAndTime, struct _tds__SetSystemDateAndTimeResponse* tds__SetSystemDateAndTimeResponse);

//gsoap tds service method-style: GetCapabilities document
//gsoap tds service method-encoding: GetCapabilities literal
//gsoap tds service method-input-action: GetCapabilities http://www.onvif.org/ver10/device/wsdl/GetCapabilities
int __tds__GetCapabilities(struct _tds__GetCapabilities* tds__GetCapabilities, struct _tds__GetCapabilitiesResponse* tds__GetCapabilitiesResponse);

//gsoap tds service method-style: GetUsers document
//gsoap tds service method-encoding: GetUsers literal
//gsoap tds service method-input-action: GetUsers http://www.onvif.org/ver10/device/wsdl/GetUsers
int __tds__GetUsers(struct _tds__GetUsers* tds__GetUsers, struct _tds__GetUsersResponse* tds__GetUsersResponse);

//gsoap tds service method-style: GetDeviceInformation document
//gsoap tds service method-encoding: GetDeviceInformation literal
//gsoap tds service method-input-action: GetDeviceInformation http://www.onvif.org/ver10/device/wsdl/GetDeviceInformation
int __tds__GetDeviceInformation(struct _tds__GetDeviceInformation* tds__GetDeviceInformation, struct _tds__GetDeviceInformationResponse* tds__GetDeviceInformationResponse);

//gsoap tds service method-style: SetUser document
//gsoap tds service method-encoding: SetUser literal
//gsoap tds service method-input-action: SetUser http://www.onvif.org/ver10/device/wsdl/SetUser
int __tds__SetUser(struct _tds__SetUser* tds__SetUser, struct _tds__SetUserResponse* tds__SetUserResponse);

//gsoap tds service method-style: GetNetworkInterfaces document
//gsoap tds service method-encoding: GetNetworkInterfaces literal
//gsoap tds service method-input-action: GetNetworkInterfaces http://www.onvif.org/ver10/device/wsdl/GetNetworkInterfaces
int __tds__GetNetworkInterfaces(struct _tds__GetNetworkInterfaces* tds__GetNetworkInterfaces, struct _tds__GetNetworkInterfacesResponse* tds__GetNetworkInterfacesResponse);

//gsoap tds service method-style: SetNetworkInterfaces document
//gsoap tds service method-encoding: SetNetworkInterfaces literal
//gsoap tds service method-input-action: SetNetworkInterfaces http://www.onvif.org/ver10/device/wsdl/SetNetworkInterfaces
int __tds__SetNetworkInterfaces(struct _tds__SetNetworkInterfaces* tds__SetNetworkInterfaces, struct _tds__SetNetworkInterfacesResponse* tds__SetNetworkInterfacesResponse);

//gsoap tds service method-style: GetNetworkProtocols document
//gsoap tds service method-encoding: GetNetworkProtocols literal
//gsoap tds service method-input-action: GetNetworkProtocols http://www.onvif.org/ver10/device/wsdl/GetNetworkProtocols
int __tds__GetNetworkProtocols(struct _tds__GetNetworkProtocols* tds__GetNetworkProtocols, struct _tds__GetNetworkProtocolsResponse* tds__GetNetworkProtocolsResponse);

//gsoap tds service method-style: SetNetworkProtocols document
//gsoap tds service method-encoding: SetNetworkProtocols literal
//gsoap tds service method-input-action: SetNetworkProtocols http://www.onvif.org/ver10/device/wsdl/SetNetworkProtocols
int __tds__SetNetworkProtocols(struct _tds__SetNetworkProtocols* tds__SetNetworkProtocols, struct _tds__SetNetworkProtocolsResponse* tds__SetNetworkProtocolsResponse);

//gsoap tds service method-style: GetNetworkDefaultGateway document
//gsoap tds service method-encoding: GetNetworkDefaultGateway literal
//gsoap tds service method-input-action: GetNetworkDefaultGateway http://www.onvif.org/ver10/device/wsdl/GetNetworkDefaultGateway
int __tds__GetNetworkDefaultGateway(struct _tds__GetNetworkDefaultGateway* tds__GetNetworkDefaultGateway, struct _tds__GetNetworkDefaultGatewayResponse* tds__GetNetworkDefaultGatewayResponse);

//gsoap tds service method-style: SetNetworkDefaultGateway document
//gsoap tds service method-encoding: SetNetworkDefaultGateway literal
//gsoap tds service method-input-action: SetNetworkDefaultGateway http://www.onvif.org/ver10/device/wsdl/SetNetworkDefaultGateway
int __tds__SetNetworkDefaultGateway(struct _tds__SetNetworkDefaultGateway* tds__SetNetworkDefaultGateway, struct _tds__SetNetworkDefaultGatewayResponse* tds__SetNetworkDefaultGatewayResponse);

//gsoap tds service method-style: GetDNS document
//gsoap tds service method-encoding: GetDNS literal
//gsoap tds service method-input-action: GetDNS http://www.onvif.org/ver10/device/wsdl/GetDNS
int __tds__GetDNS(struct _tds__GetDNS* tds__GetDNS, struct _tds__GetDNSResponse* tds__GetDNSResponse);

//gsoap tds service method-style: SetDNS document
//gsoap tds service method-encoding: SetDNS literal
//gsoap tds service method-input-action: SetDNS http://www.onvif.org/ver10/device/wsdl/SetDNS
int __tds__SetDNS(struct _tds__SetDNS* tds__SetDNS, struct _tds__SetDNSResponse* tds__SetDNSResponse);

//gsoap tds service method-style: GetNTP document
//gsoap tds service method-encoding: GetNTP literal
//gsoap tds service method-input-action: GetNTP http://www.onvif.org/ver10/device/wsdl/GetNTP
int __tds__GetNTP(struct _tds__GetNTP* tds__GetNTP, struct _tds__GetNTPResponse* tds__GetNTPResponse);

//gsoap tds service method-style: SetNTP document
//gsoap tds service method-encoding: SetNTP literal
//gsoap tds service method-input-action: SetNTP http://www.onvif.org/ver10/device/wsdl/SetNTP
int __tds__SetNTP(struct _tds__SetNTP* tds__SetNTP, struct _tds__SetNTPResponse* tds__SetNTPResponse);

//gsoap tds service method-style: GetHostname document
//gsoap tds service method-encoding: GetHostname literal
//gsoap tds service method-input-action: GetHostname http://www.onvif.org/ver10/device/wsdl/GetHostname
int __tds__GetHostname(struct _tds__GetHostname* tds__GetHostname, struct _tds__GetHostnameResponse* tds__GetHostnameResponse);

//gsoap tds service method-style: SetHostname document
//gsoap tds service method-encoding: SetHostname literal
//gsoap tds service method-input-action: SetHostname http://www.onvif.org/ver10/device/wsdl/SetHostname
int __tds__SetHostname(struct _tds__SetHostname* tds__SetHostname, struct _tds__SetHostnameResponse* tds__SetHostnameResponse);

//gsoap tds service method-style: SystemReboot document
//gsoap tds service method-encoding: SystemReboot literal
//gsoap tds service method-input-action: SystemReboot http://www.onvif.org/ver10/device/wsdl/SystemReboot
int __tds__SystemReboot(struct _tds__SystemReboot* tds__SystemReboot, struct _tds__SystemRebootResponse* tds__SystemRebootResponse);

//gsoap tds service method-style: SetSystemFactoryDefault document
//gsoap tds service method-encoding: SetSystemFactoryDefault literal
//gsoap tds service method-input-action: SetSystemFactoryDefault http://www.onvif.org/ver10/device/wsdl/SetSystemFactoryDefault
int __tds__SetSystemFactoryDefault(struct _tds__SetSystemFactoryDefault* tds__SetSystemFactoryDefault, struct _tds__SetSystemFactoryDefaultResponse* tds__SetSystemFactoryDefaultResponse);

//gsoap trt service name: MediaBinding
//gsoap trt service type: Media
//gsoap trt service namespace: http://www.onvif.org/ver10/media/wsdl
//gsoap trt service transport: http://schemas.xmlsoap.org/soap/http

//gsoap trt service method-style: GetProfiles document
//gsoap trt service method-encoding: GetProfiles literal
//gsoap trt service method-input-action: GetProfiles http://www.onvif.org/ver10/media/wsdl/GetProfiles
int __trt__GetProfiles(struct _trt__GetProfiles* trt__GetProfiles, struct _trt__GetProfilesResponse* trt__GetProfilesResponse);

//gsoap trt service method-style: GetStreamUri document
//gsoap trt service method-encoding: GetStreamUri literal
//gsoap trt service method-input-action: GetStreamUri http://www.onvif.org/ver10/media/wsdl/GetStreamUri
int __trt__GetStreamUri(struct _trt__GetStreamUri* trt__GetStreamUri, struct _trt__GetStreamUriResponse* trt__GetStreamUriResponse);

//gsoap trt service method-style: GetSnapshotUri document
//gsoap trt service method-encoding: GetSnapshotUri literal
//gsoap trt service method-input-action: GetSnapshotUri http://www.onvif.org/ver10/media/wsdl/GetSnapshotUri
int __trt__GetSnapshotUri(struct _trt__GetSnapshotUri* trt__GetSnapshotUri, struct _trt__GetSnapshotUriResponse* trt__GetSnapshotUriResponse);

//gsoap trt service method-style: GetVideoEncoderConfiguration document
//gsoap trt service method-encoding: GetVideoEncoderConfiguration literal
//gsoap trt service method-input-action: GetVideoEncoderConfiguration http://www.onvif.org/ver10/media/wsdl/GetVideoEncoderConfiguration
int __trt__GetVideoEncoderConfiguration(struct _trt__GetVideoEncoderConfiguration* trt__GetVideoEncoderConfiguration, struct _trt__GetVideoEncoderConfigurationResponse* trt__GetVideoEncoderConfigurationResponse);

//gsoap trt service method-style: SetVideoEncoderConfiguration document
//gsoap trt service method-encoding: SetVideoEncoderConfiguration literal
//gsoap trt service method-input-action: SetVideoEncoderConfiguration http://www.onvif.org/ver10/media/wsdl/SetVideoEncoderConfiguration
int __trt__SetVideoEncoderConfiguration(struct _trt__SetVideoEncoderConfiguration* trt__SetVideoEncoderConfiguration, struct _trt__SetVideoEncoderConfigurationResponse* trt__SetVideoEncoderConfigurationResponse);

//gsoap trt service method-style: GetVideoEncoderConfigurationOptions document
//gsoap trt service method-encoding: GetVideoEncoderConfigurationOptions literal
//gsoap trt service method-input-action: GetVideoEncoderConfigurationOptions http://www.onvif.org/ver10/media/wsdl/GetVideoEncoderConfigurationOptions
int __trt__GetVideoEncoderConfigurationOptions(struct _trt__GetVideoEncoderConfigurationOptions* trt__GetVideoEncoderConfigurationOptions, struct _trt__GetVideoEncoderConfigurationOptionsResponse* trt__GetVideoEncoderConfigurationOptionsResponse);

//gsoap trt service method-style: GetOSDs document
//gsoap trt service method-encoding: GetOSDs literal
//gsoap trt service method-input-action: GetOSDs http://www.onvif.org/ver10/media/wsdl/GetOSDs
int __trt__GetOSDs(struct _trt__GetOSDs* trt__GetOSDs, struct _trt__GetOSDsResponse* trt__GetOSDsResponse);

//gsoap trt service method-style: GetOSD document
//gsoap trt service method-encoding: GetOSD literal
//gsoap trt service method-input-action: GetOSD http://www.onvif.org/ver10/media/wsdl/GetOSD
int __trt__GetOSD(struct _trt__GetOSD* trt__GetOSD, struct _trt__GetOSDResponse* trt__GetOSDResponse);

//gsoap trt service method-style: GetOSDOptions document
//gsoap trt service method-encoding: GetOSDOptions literal
//gsoap trt service method-input-action: GetOSDOptions http://www.onvif.org/ver10/media/wsdl/GetOSDOptions
int __trt__GetOSDOptions(struct _trt__GetOSDOptions* trt__GetOSDOptions, struct _trt__GetOSDOptionsResponse* trt__GetOSDOptionsResponse);

//gsoap trt service method-style: SetOSD document
//gsoap trt service method-encoding: SetOSD literal
//gsoap trt service method-input-action: SetOSD http://www.onvif.org/ver10/media/wsdl/SetOSD
int __trt__SetOSD(struct _trt__SetOSD* trt__SetOSD, struct _trt__SetOSDResponse* trt__SetOSDResponse);

//gsoap trt service method-style: CreateOSD document
//gsoap trt service method-encoding: CreateOSD literal
//gsoap trt service method-input-action: CreateOSD http://www.onvif.org/ver10/media/wsdl/CreateOSD
int __trt__CreateOSD(struct _trt__CreateOSD* trt__CreateOSD, struct _trt__CreateOSDResponse* trt__CreateOSDResponse);

//gsoap trt service method-style: DeleteOSD document
//gsoap trt service method-encoding: DeleteOSD literal
//gsoap trt service method-input-action: DeleteOSD http://www.onvif.org/ver10/media/wsdl/DeleteOSD
int __trt__DeleteOSD(struct _trt__DeleteOSD* trt__DeleteOSD, struct _trt__DeleteOSDResponse* trt__DeleteOSDResponse);

//gsoap tr2 service name: Media2Binding
//gsoap tr2 service type: Media2
//gsoap tr2 service namespace: http://www.onvif.org/ver20/media/wsdl
//gsoap tr2 service transport: http://schemas.xmlsoap.org/soap/http

//gsoap tr2 service method-style: GetProfiles document
//gsoap tr2 service method-encoding: GetProfiles literal
//gsoap tr2 service method-input-action: GetProfiles http://www.onvif.org/ver20/media/wsdl/GetProfiles
int __tr2__GetProfiles(struct _tr2__GetProfiles* tr2__GetProfiles, struct _tr2__GetProfilesResponse* tr2__GetProfilesResponse);

//gsoap tev service name: PullPointSubscriptionBinding
//gsoap tev service type: PullPointSubscription
//gsoap tev service namespace: http://www.onvif.org/ver10/events/wsdl
//gsoap tev service transport: http://schemas.xmlsoap.org/soap/http

//gsoap tev service method-style: CreatePullPointSubscription document
//gsoap tev service method-encoding: CreatePullPointSubscription literal
//gsoap tev service method-input-action: CreatePullPointSubscription http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest
int __tev__CreatePullPointSubscription(struct _tev__CreatePullPointSubscription* tev__CreatePullPointSubscription, struct _tev__CreatePullPointSubscriptionResponse* tev__CreatePullPointSubscriptionResponse);

//gsoap tev service method-style: PullMessages document
//gsoap tev service method-encoding: PullMessages literal
//gsoap tev service method-input-action: PullMessages http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest
int __tev__PullMessages(struct _tev__PullMessages* tev__PullMessages, struct _tev__PullMessagesResponse* tev__PullMessagesResponse);

//gsoap tev service method-style: SetSynchronizationPoint document
//gsoap tev service method-encoding: SetSynchronizationPoint literal
//gsoap tev service method-input-action: SetSynchronizationPoint http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/SetSynchronizationPointRequest
int __tev__SetSynchronizationPoint(struct _tev__SetSynchronizationPoint* tev__SetSynchronizationPoint, struct _tev__SetSynchronizationPointResponse* tev__SetSynchronizationPointResponse);

//gsoap tev service method-style: Subscribe document
//gsoap tev service method-encoding: Subscribe literal
//gsoap tev service method-input-action: Subscribe http://docs.oasis-open.org/wsn/bw-2/NotificationProducer/SubscribeRequest
int __tev__Subscribe(struct _wsnt__Subscribe* wsnt__Subscribe, struct _wsnt__SubscribeResponse* wsnt__SubscribeResponse);

//gsoap tev service method-style: Renew document
//gsoap tev service method-encoding: Renew literal
//gsoap tev service method-input-action: Renew http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest
int __tev__Renew(struct _wsnt__Renew* wsnt__Renew, struct _wsnt__RenewResponse* wsnt__RenewResponse);

//gsoap tev service method-style: Unsubscribe document
//gsoap tev service method-encoding: Unsubscribe literal
//gsoap tev service method-input-action: Unsubscribe http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest
int __tev__Unsubscribe(struct _wsnt__Unsubscribe* wsnt__Unsubscribe, struct _wsnt__UnsubscribeResponse* wsnt__UnsubscribeResponse);

//gsoap timg service name: ImagingBinding
//gsoap timg service type: ImagingPort
//gsoap timg service namespace: http://www.onvif.org/ver20/imaging/wsdl
//gsoap timg service transport: http://schemas.xmlsoap.org/soap/http

//gsoap timg service method-style: GetImagingSettings document
//gsoap timg service method-encoding: GetImagingSettings literal
//gsoap timg service method-input-action: GetImagingSettings http://www.onvif.org/ver20/imaging/wsdl/GetImagingSettings
int __timg__GetImagingSettings(struct _timg__GetImagingSettings* timg__GetImagingSettings, struct _timg__GetImagingSettingsResponse* timg__GetImagingSettingsResponse);

//gsoap timg service method-style: SetImagingSettings document
//gsoap timg service method-encoding: SetImagingSettings literal
//gsoap timg service method-input-action: SetImagingSettings http://www.onvif.org/ver20/imaging/wsdl/SetImagingSettings
int __timg__SetImagingSettings(struct _timg__SetImagingSettings* timg__SetImagingSettings, struct _timg__SetImagingSettingsResponse* timg__SetImagingSettingsResponse);

//gsoap timg service method-style: GetOptions document
//gsoap timg service method-encoding: GetOptions literal
//gsoap timg service method-input-action: GetOptions http://www.onvif.org/ver20/imaging/wsdl/GetOptions
int __timg__GetOptions(struct _timg__GetOptions* timg__GetOptions, struct _timg__GetOptionsResponse* timg__GetOptionsResponse);

//gsoap timg service method-style: Move document
//gsoap timg service method-encoding: Move literal
//gsoap timg service method-input-action: Move http://www.onvif.org/ver20/imaging/wsdl/Move
int __timg__Move(struct _timg__Move* timg__Move, struct _timg__MoveResponse* timg__MoveResponse);

//gsoap timg service method-style: Stop document
//gsoap timg service method-encoding: Stop literal
//gsoap timg service method-input-action: Stop http://www.onvif.org/ver20/imaging/wsdl/Stop
int __timg__Stop(struct _timg__Stop* timg__Stop, struct _timg__StopResponse* timg__StopResponse);

//gsoap tptz service name: PTZBinding
//gsoap tptz service type: PTZ
//gsoap tptz service namespace: http://www.onvif.org/ver20/ptz/wsdl
//gsoap tptz service transport: http://schemas.xmlsoap.org/soap/http

//gsoap tptz service method-style: ContinuousMove document
//gsoap tptz service method-encoding: ContinuousMove literal
//gsoap tptz service method-input-action: ContinuousMove http://www.onvif.org/ver20/ptz/wsdl/ContinuousMove
int __tptz__ContinuousMove(struct _tptz__ContinuousMove* tptz__ContinuousMove, struct _tptz__ContinuousMoveResponse* tptz__ContinuousMoveResponse);

//gsoap tptz service method-style: Stop document
//gsoap tptz service method-encoding: Stop literal
//gsoap tptz service method-input-action: Stop http://www.onvif.org/ver20/ptz/wsdl/Stop
int __tptz__Stop(struct _tptz__Stop* tptz__Stop, struct _tptz__StopResponse* tptz__StopResponse);

//gsoap tptz service method-style: GetPresets document
//gsoap tptz service method-encoding: GetPresets literal
//gsoap tptz service method-input-action: GetPresets http://www.onvif.org/ver20/ptz/wsdl/GetPresets
int __tptz__GetPresets(struct _tptz__GetPresets* tptz__GetPresets, struct _tptz__GetPresetsResponse* tptz__GetPresetsResponse);

//gsoap tptz service method-style: SetPreset document
//gsoap tptz service method-encoding: SetPreset literal
//gsoap tptz service method-input-action: SetPreset http://www.onvif.org/ver20/ptz/wsdl/SetPreset
int __tptz__SetPreset(struct _tptz__SetPreset* tptz__SetPreset, struct _tptz__SetPresetResponse* tptz__SetPresetResponse);

//gsoap tptz service method-style: RemovePreset document
//gsoap tptz service method-encoding: RemovePreset literal
//gsoap tptz service method-input-action: RemovePreset http://www.onvif.org/ver20/ptz/wsdl/RemovePreset
int __tptz__RemovePreset(struct _tptz__RemovePreset* tptz__RemovePreset, struct _tptz__RemovePresetResponse* tptz__RemovePresetResponse);

//gsoap tptz service method-style: GotoPreset document
//gsoap tptz service method-encoding: GotoPreset literal
//gsoap tptz service method-input-action: GotoPreset http://www.onvif.org/ver20/ptz/wsdl/GotoPreset
int __tptz__GotoPreset(struct _tptz__GotoPreset* tptz__GotoPreset, struct _tptz__GotoPresetResponse* tptz__GotoPresetResponse);

//gsoap tptz service method-style: GetPresetTours document
//gsoap tptz service method-encoding: GetPresetTours literal
//gsoap tptz service method-input-action: GetPresetTours http://www.onvif.org/ver20/ptz/wsdl/GetPresetTours
int __tptz__GetPresetTours(struct _tptz__GetPresetTours* tptz__GetPresetTours, struct _tptz__GetPresetToursResponse* tptz__GetPresetToursResponse);

//gsoap tptz service method-style: OperatePresetTour document
//gsoap tptz service method-encoding: OperatePresetTour literal
//gsoap tptz service method-input-action: OperatePresetTour http://www.onvif.org/ver20/ptz/wsdl/OperatePresetTour
int __tptz__OperatePresetTour(struct _tptz__OperatePresetTour* tptz__OperatePresetTour, struct _tptz__OperatePresetTourResponse* tptz__OperatePresetTourResponse);

//gsoap tan service name: RuleEngineBinding
//gsoap tan service type: RuleEnginePort
//gsoap tan service namespace: http://www.onvif.org/ver20/analytics/wsdl
//gsoap tan service transport: http://schemas.xmlsoap.org/soap/http

//gsoap tan service method-style: GetRules document
//gsoap tan service method-encoding: GetRules literal
//gsoap tan service method-input-action: GetRules http://www.onvif.org/ver20/analytics/wsdl/GetRules
int __tan__GetRules(struct _tan__GetRules* tan__GetRules, struct _tan__GetRulesResponse* tan__GetRulesResponse);

//gsoap tan service method-style: ModifyRules document
//gsoap tan service method-encoding: ModifyRules literal
//gsoap tan service method-input-action: ModifyRules http://www.onvif.org/ver20/analytics/wsdl/ModifyRules
int __tan__ModifyRules(struct _tan__ModifyRules* tan__ModifyRules, struct _tan__ModifyRulesResponse* tan__ModifyRulesResponse);

//gsoap tan service method-style: GetAnalyticsModules document
//gsoap tan service method-encoding: GetAnalyticsModules literal
//gsoap tan service method-input-action: GetAnalyticsModules http://www.onvif.org/ver20/analytics/wsdl/GetAnalyticsModules
int __tan__GetAnalyticsModules(struct _tan__GetAnalyticsModules* tan__GetAnalyticsModules, struct _tan__GetAnalyticsModulesResponse* tan__GetAnalyticsModulesResponse);

//gsoap tan service method-style: ModifyAnalyticsModules document
//gsoap tan service method-encoding: ModifyAnalyticsModules literal
//gsoap tan service method-input-action: ModifyAnalyticsModules http://www.onvif.org/ver20/analytics/wsdl/ModifyAnalyticsModules
int __tan__ModifyAnalyticsModules(struct _tan__ModifyAnalyticsModules* tan__ModifyAnalyticsModules, struct _tan__ModifyAnalyticsModulesResponse* tan__ModifyAnalyticsModulesResponse);
