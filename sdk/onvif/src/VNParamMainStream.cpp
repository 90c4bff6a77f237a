/*
 * Reads and writes one media profile's H.264 encoder settings through the camera's ONVIF media
 * service. A query makes two requests: the encoder options fill the table of resolutions, then the
 * profile list supplies the current settings, whose resolution is looked up in that table, so the
 * order matters. A write fetches the encoder configuration, changes it in place and sends it back
 * through a second proxy while the first still owns it. The profile index, RecordSize and
 * WritesEncoding let derived streams share this path. The current size and frame rate are also
 * kept in members for GetParams.
 */
#include "VNParamMainStream.h"

#include <algorithm>
#include <cstring>

#include "soapMediaBindingProxy.h"

#include "ParamListRecord.h"
#include "SoapProxyGuard.h"

// Index 28 holds 3072, out of ascending order: the table is the devices' own.
const int32_t CVNParamMainStream::kBitrates[kBitrateTableSize] = {
    32,   48,   64,   80,   96,   128,  160,  192,  224,   256,   320,   384,  448,  512,   640,
    768,  896,  1024, 1280, 1536, 1792, 2048, 4096, 5120, 6144, 8192, 10240, 12288, 3072, 16384};

namespace {

// ProfileLevel packs two things in a byte: the high four bits say which profiles are supported,
// the low four hold the current one. Baseline, Main and High supported with Main current gives
// 0x10 + 0x20 + 0x80 + 1 = 0xB1.
constexpr uint8_t kProfileSupportShift = 4;
constexpr uint8_t kCurrentProfileMask = 0x0f;
constexpr int kH264Profiles = 4; // Baseline, Main, Extended, High

// The last table index holding the value, or 0 when none does.
int LastIndexOf(int32_t kbps)
{
    // Index 0 is also the place of 32 kbit/s, so a caller cannot tell that value from one not in
    // the table.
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

// Expects zeroed entries, because bit-rate bits are added with an OR and absent inputs leave their
// fields as they are. The camera gives one frame-rate range and one bit-rate range, which are
// repeated in each entry filled.
void CVNParamMainStream::fill_Resolution(const tt__VideoResolution* resolutions, const tt__IntRange* frameRates,
                                         const tt__IntRange* bitrates, int count,
                                         VNNetNew_ResolutionRateRange_t* entries)
{
    // The record has room for eight entries; a count of zero or less fills none.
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
            // Bit n stands for kBitrates[n]. A range of 64 to 512 has indices 2 and 13, so bits 2
            // to 13 are set. The highest index is 29, which fits in the 32-bit shift.
            for (int bit = j; bit <= k; ++bit) {
                e.BitrateRange |= 1u << bit;
            }
        }
    }
}

// Returns the full number offered, even above eight; ReadProfile cuts it to what was stored.
// Without H.264 resolutions it returns 0 and leaves the record alone.
int CVNParamMainStream::ReadOptions(const _trt__GetVideoEncoderConfigurationOptionsResponse& answer,
                                    VNNetNew_StreamEncodeSet_t& record)
{
    const tt__VideoEncoderConfigurationOptions* options = answer.Options;
    if (options == nullptr || options->H264 == nullptr || options->H264->__sizeResolutionsAvailable <= 0 ||
        options->H264->ResolutionsAvailable == nullptr) {
        return 0;
    }
    const tt__H264Options* h264 = options->H264;
    const int offered = h264->__sizeResolutionsAvailable;
    // The bit-rate range sits in an optional extension; without it BitrateRange keeps its zero.
    const tt__IntRange* bitrates = options->Extension != nullptr && options->Extension->H264 != nullptr
                                       ? options->Extension->H264->BitrateRange
                                       : nullptr;
    fill_Resolution(h264->ResolutionsAvailable, h264->FrameRateRange, bitrates, offered, record.Resolution);
    for (int i = 0; i < h264->__sizeH264ProfilesSupported && h264->H264ProfilesSupported != nullptr; ++i) {
        const int profile = int(h264->H264ProfilesSupported[i]);
        // Only values 0 to 3 have a bit in the high half of the byte, so others are skipped.
        if (profile >= 0 && profile < kH264Profiles) {
            record.ProfileLevel |= uint8_t(1u << (kProfileSupportShift + profile));
        }
    }
    return offered;
}

bool CVNParamMainStream::ReadProfile(const _trt__GetProfilesResponse& answer, int offered,
                                     VNNetNew_StreamEncodeSet_t& record)
{
    if (answer.Profiles == nullptr || answer.__sizeProfiles <= m_profileIndex) {
        return false;
    }
    const tt__VideoEncoderConfiguration* encoder = answer.Profiles[m_profileIndex].VideoEncoderConfiguration;
    // A profile without an encoder still counts as a successful read; the record then carries only
    // what the options gave, and Num stays 0.
    if (encoder == nullptr) {
        return true;
    }
    record.BitRateMode = 1;
    record.BitrateType = 1;
    record.UsedEncType = 1;
    // The record holds eight entries; a camera offering more is shown the first eight.
    const int stored = std::min(offered, kMaxEntries);
    record.Num = uint8_t(stored);
    // Quality is a float at the camera and a byte here: the fraction is dropped and the result
    // limited to 0..255.
    record.VideoQuality = ToByte(int(encoder->Quality));
    if (encoder->RateControl != nullptr) {
        record.Fps = uint8_t(encoder->RateControl->FrameRateLimit);
        m_curFrameRate = record.Fps;
        record.CustomBitrate = uint16_t(encoder->RateControl->BitrateLimit);
    }
    if (encoder->H264 != nullptr) {
        record.IFrameInterval = uint8_t(encoder->H264->GovLength);
        // Added with an OR so that the support bits set by ReadOptions survive.
        record.ProfileLevel |= uint8_t(int(encoder->H264->H264Profile) & kCurrentProfileMask);
    }
    if (encoder->Resolution != nullptr) {
        // The first entry of the same size wins. If none matches, ResolutionsetIndex and the kept
        // width and height stay as they were, though the frame rate above may already be new.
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
    return true;
}

bool CVNParamMainStream::QueryParam(const VNNetQueryParamParam* param)
{
    VNNetNew_StreamEncodeSet_t record;
    if (!ListRecordFits(param, sizeof record)) {
        return false;
    }
    std::memset(&record, 0, sizeof record);
    // Taken from the virtual method, so a derived stream can report its own size.
    record.StructSize = RecordSize();

    const int timeout = param == nullptr ? kQueryTimeoutS : OnvifTiming::kSoapRecvTimeoutS;
    const int sendTimeout = param == nullptr ? kQueryTimeoutS : OnvifTiming::kSoapSendTimeoutS;
    const int connectTimeout = param == nullptr ? kQueryTimeoutS : OnvifTiming::kSoapConnectTimeoutS;
    int offered = 0;
    {
        // The inner block closes the first proxy before the second opens. Only the count and
        // values copied into the record leave it, so nothing refers to the released answer.
        SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy, timeout, sendTimeout, connectTimeout);
        guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
        _trt__GetVideoEncoderConfigurationOptions request;
        // An empty token is passed as null, which leaves the element out of the request instead of
        // sending it empty.
        request.ConfigurationToken = m_encoderConfigToken.empty() ? nullptr : const_cast<char*>(m_encoderConfigToken.c_str());
        request.ProfileToken = m_profileToken.empty() ? nullptr : const_cast<char*>(m_profileToken.c_str());
        _trt__GetVideoEncoderConfigurationOptionsResponse answer;
        if (guard->GetVideoEncoderConfigurationOptions(m_serviceAddress.c_str(), nullptr, &request, &answer) !=
            SOAP_OK) {
            return false;
        }
        offered = ReadOptions(answer, record);
    }

    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__GetProfiles request;
    _trt__GetProfilesResponse answer;
    if (guard->GetProfiles(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    // Needs the entries and count from ReadOptions. On failure the query ends before anything is
    // delivered.
    if (!ReadProfile(answer, offered, record)) {
        return false;
    }
    DeliverListRecord(param, &record, sizeof record);
    return true;
}

const VNNetNew_ResolutionRateRange_t* CVNParamMainStream::ChosenEntry(const VNNetNew_StreamEncodeSet_t& record)
{
    // The record holds eight entries: a larger index, or an entry without a size, names no
    // resolution the camera offered.
    if (record.ResolutionsetIndex >= kMaxEntries) {
        return nullptr;
    }
    const VNNetNew_ResolutionRateRange_t& entry = record.Resolution[record.ResolutionsetIndex];
    return entry.ResolutionWidth != 0 && entry.ResolutionHight != 0 ? &entry : nullptr;
}

// Both refusals, for the entry and for the profile, come before the first assignment, so a false
// return leaves the configuration unchanged.
bool CVNParamMainStream::ChangeConfiguration(struct soap* s, tt__VideoEncoderConfiguration& config,
                                             const VNNetNew_StreamEncodeSet_t& record) const
{
    const VNNetNew_ResolutionRateRange_t* chosen = ChosenEntry(record);
    if (chosen == nullptr) {
        return false;
    }
    const VNNetNew_ResolutionRateRange_t& entry = *chosen;
    if (WritesEncoding()) {
        // Drops the support bits: 0xB1 gives 1, Main, while a low half of 4 or more names no
        // profile and is refused.
        const int profile = record.ProfileLevel & kCurrentProfileMask;
        if (profile >= kH264Profiles) {
            return false;
        }
        config.Encoding = tt__VideoEncoding__H264;
        if (config.H264 == nullptr) {
            config.H264 = soap_new_tt__H264Configuration(s);
        }
        config.H264->GovLength = record.IFrameInterval;
        config.H264->H264Profile = static_cast<tt__H264Profile>(profile);
    }
    config.Quality = float(record.VideoQuality);
    if (config.Resolution == nullptr) {
        config.Resolution = soap_new_tt__VideoResolution(s);
    }
    config.Resolution->Width = entry.ResolutionWidth;
    config.Resolution->Height = entry.ResolutionHight;
    if (config.RateControl == nullptr) {
        config.RateControl = soap_new_tt__VideoRateControl(s);
        // Set only on a rate control made here, where 1 means no frames are skipped; an interval
        // the camera sent is kept.
        config.RateControl->EncodingInterval = 1;
    }
    config.RateControl->FrameRateLimit = record.Fps;
    config.RateControl->BitrateLimit = record.CustomBitrate;
    return true;
}

bool CVNParamMainStream::SetParam(const VNNetSetParamParam* param)
{
    const auto* first =
        static_cast<const VNNetNew_StreamEncodeSet_t*>(FirstListRecord(param, sizeof(VNNetNew_StreamEncodeSet_t)));
    // Checking the entry before the first request spares the camera a read when the write could
    // not go ahead.
    if (first == nullptr || ChosenEntry(*first) == nullptr) {
        return false;
    }
    const VNNetNew_StreamEncodeSet_t record = *first;

    // The answer is changed and sent back, so its guard lives until the write has gone out;
    // whatever the record does not hold (name, multicast, session time-out) goes back as read.
    SoapProxyGuard<MediaBindingProxy> reader(new MediaBindingProxy);
    reader.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__GetVideoEncoderConfiguration request;
    request.ConfigurationToken = const_cast<char*>(m_encoderConfigToken.c_str());
    _trt__GetVideoEncoderConfigurationResponse answer;
    if (reader->GetVideoEncoderConfiguration(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    // Without a configuration there is nothing to send back that the camera would take.
    if (answer.Configuration == nullptr || !ChangeConfiguration(reader.soap(), *answer.Configuration, record)) {
        return false;
    }
    SoapProxyGuard<MediaBindingProxy> writer(new MediaBindingProxy);
    writer.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__SetVideoEncoderConfiguration change;
    change.Configuration = answer.Configuration;
    // Asks the camera to keep the settings across a restart.
    change.ForcePersistence = true;
    _trt__SetVideoEncoderConfigurationResponse done;
    return writer->SetVideoEncoderConfiguration(m_serviceAddress.c_str(), nullptr, &change, &done) == SOAP_OK;
}

// Sends no request: it gives what the last successful ReadProfile kept, and zeros before any.
// Width and height come only from a matched resolution.
void CVNParamMainStream::GetParams(int& width, int& height, int& frameRate)
{
    width = m_curWidth;
    height = m_curHeight;
    frameRate = m_curFrameRate;
}
