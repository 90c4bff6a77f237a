#ifndef VN_ONVIF_RECORDS_H
#define VN_ONVIF_RECORDS_H

#include <cstddef>
#include <cstdint>

// Records of one ONVIF device session: the capability blocks learnt from GetCapabilities
// and GetServices, and the media profile record handed to the streams, mappers and PTZ.

constexpr std::size_t kCapaAddressBytes = 256;
constexpr std::size_t kProfileTextBytes = 64;
constexpr int kProfileSlots = 3; // main, sub and mobile stream

struct Analytics_capa_s {
    char XAddr[kCapaAddressBytes];
    uint8_t RuleSupport;
    uint8_t AnalyticsModuleSupport;
};

struct Device_capa_s {
    char XAddr[kCapaAddressBytes];
    uint8_t IPFilter;
    uint8_t ZeroConfiguration;
    uint8_t IPVersion6;
    uint8_t DynDNS;
    uint8_t DiscoveryResolve;
    uint8_t DiscoveryBye;
    uint8_t RemoteDiscovery;
    uint8_t SystemBackup;
    uint8_t SystemLogging;
    uint8_t FirmwareUpgrade;
};

struct Events_capa_s {
    char XAddr[kCapaAddressBytes];
    uint8_t WSSubscriptionPolicySupport;
    uint8_t WSPullPointSupport;
    uint8_t WSPausableSubscriptionManagerInterfaceSupport;
};

struct Imaging_capa_s {
    char XAddr[kCapaAddressBytes];
};

struct Media_capa_s {
    char XAddr[kCapaAddressBytes];
    uint8_t RTPMulticast;
    uint8_t RTP_TCP;
    uint8_t RTP_RTSP_TCP;
};

struct PTZ_capa_s {
    char XAddr[kCapaAddressBytes];
};

struct Media2_capa_s {
    char XAddr[kCapaAddressBytes];
};

// Handed by value to the PTZ object: a first pointer that is always null, then the records.
struct NVC_capa_s {
    void* reserved;
    Analytics_capa_s* analytics;
    Device_capa_s* device;
    Events_capa_s* events;
    Imaging_capa_s* imaging;
    Media_capa_s* media;
    PTZ_capa_s* ptz;
    Media2_capa_s* media2;
};

// One media profile; every text is NUL-terminated when shorter than its field.
struct Profile_info_s {
    char profileToken[kProfileTextBytes];
    char profileName[kProfileTextBytes];
    char media2ProfileToken[kProfileTextBytes];
    char media2ProfileName[kProfileTextBytes];
    char videoSourceConfigToken[kProfileTextBytes];
    char videoSourceConfigName[kProfileTextBytes];
    char videoSourceToken[kProfileTextBytes];
    char audioSourceConfigToken[kProfileTextBytes];
    char audioSourceConfigName[kProfileTextBytes];
    char audioSourceToken[kProfileTextBytes];
    char videoEncoderConfigToken[kProfileTextBytes];
    char videoEncoderConfigName[kProfileTextBytes];
    char videoEncodingName[kProfileTextBytes];
    uint16_t width;
    uint16_t height;
    uint8_t audioEncoding; // G711 0, G726 1, AAC 2
    uint8_t videoEncoding; // JPEG 0, MPEG4 1, H264 2
    float frameRateLimit;
    int32_t bitrateLimit;
    char audioEncoderConfigToken[kProfileTextBytes];
    char audioEncoderConfigName[kProfileTextBytes];
    char audioEncodingName[kProfileTextBytes];
    char analyticsConfigToken[kProfileTextBytes];
    char analyticsConfigName[kProfileTextBytes];
    char ptzConfigToken[kProfileTextBytes];
    char ptzConfigName[kProfileTextBytes];
    char ptzNodeToken[kProfileTextBytes];
    char metadataConfigToken[kProfileTextBytes];
    char metadataConfigName[kProfileTextBytes];
};

// Copies a text into a fixed field, cut to the field and always NUL-terminated; a null
// text leaves the field empty.
void CopyField(char* field, std::size_t size, const char* text);

template <std::size_t N>
void CopyField(char (&field)[N], const char* text)
{
    CopyField(field, N, text);
}

#endif
