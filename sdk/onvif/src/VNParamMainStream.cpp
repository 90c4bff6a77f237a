#include "VNParamMainStream.h"

#include <algorithm>
#include <cstring>

#include "soapMediaBindingProxy.h"

#include "SoapProxyGuard.h"

// Index 28 holds 3072, out of ascending order: the table is the devices' own.
const int32_t CVNParamMainStream::kBitrates[kBitrateTableSize] = {
    32,   48,   64,   80,   96,   128,  160,  192,  224,   256,   320,   384,  448,  512,   640,
    768,  896,  1024, 1280, 1536, 1792, 2048, 4096, 5120, 6144, 8192, 10240, 12288, 3072, 16384};

namespace {

constexpr uint8_t kProfileSupportShift = 4;

// The last table index holding the value, or 0 when none does.
int LastIndexOf(int32_t kbps)
{
    int found = 0;
    for (int i = 0; i < CVNParamMainStream::kBitrateTableSize; ++i) {
        if (CVNParamMainStream::kBitrates[i] == kbps) {
            found = i;
        }
    }
    return found;
}

uint8_t ToByte(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

} // namespace

void CVNParamMainStream::fill_Resolution(const tt__VideoResolution* resolutions, const tt__IntRange* frameRates,
                                         const tt__IntRange* bitrates, int count,
                                         VNNetNew_ResolutionRateRange_t* entries)
{
    const int n = std::min(count, kMaxEntries);
    for (int i = 0; i < n; ++i) {
        VNNetNew_ResolutionRateRange_t& e = entries[i];
        if (resolutions != nullptr) {
            e.ResolutionWidth = uint16_t(resolutions[i].Width);
            e.ResolutionHight = uint16_t(resolutions[i].Height);
        }
        if (frameRates != nullptr) {
            e.FrameRateMin = uint8_t(frameRates->Min);
            e.FrameRateMax = uint8_t(frameRates->Max);
        }
        if (bitrates != nullptr) {
            const int j = LastIndexOf(bitrates->Min);
            const int k = LastIndexOf(bitrates->Max);
            for (int bit = j; bit <= k; ++bit) {
                e.BitrateRange |= 1u << bit;
            }
        }
    }
}

bool CVNParamMainStream::QueryParam(const VNNetQueryParamParam* param)
{
    VNNetNew_StreamEncodeSet_t record;
    std::memset(&record, 0, sizeof record);
    record.StructSize = RecordSize();

    const int timeout = param == nullptr ? kQueryTimeoutS : OnvifTiming::kSoapRecvTimeoutS;
    const int sendTimeout = param == nullptr ? kQueryTimeoutS : OnvifTiming::kSoapSendTimeoutS;
    const int connectTimeout = param == nullptr ? kQueryTimeoutS : OnvifTiming::kSoapConnectTimeoutS;
    int offered = 0;
    {
        SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy, timeout, sendTimeout, connectTimeout);
        guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
        _trt__GetVideoEncoderConfigurationOptions request;
        request.ConfigurationToken = m_encoderConfigToken.empty() ? nullptr : const_cast<char*>(m_encoderConfigToken.c_str());
        request.ProfileToken = m_profileToken.empty() ? nullptr : const_cast<char*>(m_profileToken.c_str());
        _trt__GetVideoEncoderConfigurationOptionsResponse answer;
        if (guard->GetVideoEncoderConfigurationOptions(m_serviceAddress.c_str(), nullptr, &request, &answer) !=
            SOAP_OK) {
            return false;
        }
        const tt__VideoEncoderConfigurationOptions* options = answer.Options;
        if (options != nullptr && options->H264 != nullptr && options->H264->__sizeResolutionsAvailable > 0 &&
            options->H264->ResolutionsAvailable != nullptr) {
            const tt__H264Options* h264 = options->H264;
            offered = h264->__sizeResolutionsAvailable;
            const tt__IntRange* bitrates = options->Extension != nullptr && options->Extension->H264 != nullptr
                                               ? options->Extension->H264->BitrateRange
                                               : nullptr;
            fill_Resolution(h264->ResolutionsAvailable, h264->FrameRateRange, bitrates, offered, record.Resolution);
            for (int i = 0; i < h264->__sizeH264ProfilesSupported && h264->H264ProfilesSupported != nullptr; ++i) {
                const int profile = int(h264->H264ProfilesSupported[i]);
                if (profile >= 0 && profile < 4) {
                    record.ProfileLevel |= uint8_t(1u << (kProfileSupportShift + profile));
                }
            }
        }
    }

    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__GetProfiles request;
    _trt__GetProfilesResponse answer;
    if (guard->GetProfiles(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    if (answer.Profiles == nullptr || answer.__sizeProfiles <= m_profileIndex) {
        return false;
    }
    const tt__VideoEncoderConfiguration* encoder = answer.Profiles[m_profileIndex].VideoEncoderConfiguration;
    if (encoder != nullptr) {
        record.BitRateMode = 1;
        record.BitrateType = 1;
        record.UsedEncType = 1;
        record.Num = ToByte(offered);
        record.VideoQuality = ToByte(int(encoder->Quality));
        if (encoder->RateControl != nullptr) {
            record.Fps = uint8_t(encoder->RateControl->FrameRateLimit);
            m_curFrameRate = record.Fps;
            record.CustomBitrate = uint16_t(encoder->RateControl->BitrateLimit);
        }
        if (encoder->H264 != nullptr) {
            record.IFrameInterval = uint8_t(encoder->H264->GovLength);
            record.ProfileLevel |= uint8_t(int(encoder->H264->H264Profile) & 0x0f);
        }
        if (encoder->Resolution != nullptr && offered > 0) {
            const int stored = std::min(offered, kMaxEntries);
            for (int i = 0; i < stored; ++i) {
                const VNNetNew_ResolutionRateRange_t& e = record.Resolution[i];
                if (e.ResolutionWidth == encoder->Resolution->Width && e.ResolutionHight == encoder->Resolution->Height) {
                    record.ResolutionsetIndex = uint8_t(i);
                    m_curWidth = e.ResolutionWidth;
                    m_curHeight = e.ResolutionHight;
                    break;
                }
            }
        }
    }
    if (param != nullptr && param->elementCallback != nullptr) {
        param->elementCallback(&record, param->userData);
    }
    return true;
}

void CVNParamMainStream::GetParams(int& width, int& height, int& frameRate)
{
    width = m_curWidth;
    height = m_curHeight;
    frameRate = m_curFrameRate;
}
