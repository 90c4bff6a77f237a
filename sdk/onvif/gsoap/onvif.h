/*
 * Interface header for soapcpp2: the ONVIF operations and types the ONVIF SDK speaks,
 * written by hand and kept small. Members follow the schema order of the ONVIF
 * schemas; optional members are pointers or carry minOccurs 0; unknown elements of an
 * answer are skipped by the generated readers. Generated at build time, never committed.
 */

#import "wsa.h"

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

typedef char* xsd__anyURI;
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

struct tt__VideoEncoderConfiguration {
    tt__Name Name 1;
    int UseCount 1;
    enum tt__VideoEncoding Encoding 1;
    struct tt__VideoResolution* Resolution 1;
    float Quality 1;
    struct tt__VideoRateControl* RateControl 0;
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

struct tt__VideoAnalyticsConfiguration {
    tt__Name Name 1;
    int UseCount 1;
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
    char __dummy 0;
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
    char __dummy 0;
};

struct _tds__GetCapabilities {
    int __sizeCategory 0;
    enum tt__CapabilityCategory* Category 0;
};
struct _tds__GetCapabilitiesResponse {
    struct tt__Capabilities* Capabilities 1;
};

struct _tds__GetUsers {
    char __dummy 0;
};
struct _tds__GetUsersResponse {
    int __sizeUser 0;
    struct tt__User* User 0;
};

/* ------------------------------------------------------------------------------------
 * trt: media
 * ---------------------------------------------------------------------------------- */
struct _trt__GetProfiles {
    char __dummy 0;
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

//gsoap tr2 service name: Media2Binding
//gsoap tr2 service type: Media2
//gsoap tr2 service namespace: http://www.onvif.org/ver20/media/wsdl
//gsoap tr2 service transport: http://schemas.xmlsoap.org/soap/http

//gsoap tr2 service method-style: GetProfiles document
//gsoap tr2 service method-encoding: GetProfiles literal
//gsoap tr2 service method-input-action: GetProfiles http://www.onvif.org/ver20/media/wsdl/GetProfiles
int __tr2__GetProfiles(struct _tr2__GetProfiles* tr2__GetProfiles, struct _tr2__GetProfilesResponse* tr2__GetProfilesResponse);
