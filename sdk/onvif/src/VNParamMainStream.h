#ifndef VN_ONVIF_VN_PARAM_MAIN_STREAM_H
#define VN_ONVIF_VN_PARAM_MAIN_STREAM_H

#include <cstdint>

#include "VNNet.h"

#include "VNParamBase.h"

struct soap;
struct tt__VideoResolution;
struct tt__IntRange;
struct tt__VideoEncoderConfiguration;
struct _trt__GetVideoEncoderConfigurationOptionsResponse;
struct _trt__GetProfilesResponse;

// Maps the H.264 encoder configuration of the camera's first media profile onto the
// stream encoding record: offered resolutions with their frame-rate and bit-rate ranges,
// and the current resolution, quality, rate, bit rate, GOP length and H.264 profile. The
// preview stream queries without a request and reads the current size and rate with
// GetParams. The sub-stream mapper is the same on a later profile.
class CVNParamMainStream : public CVNParamBase {
public:
    static constexpr int kBitrateTableSize = 30;
    static const int32_t kBitrates[kBitrateTableSize]; // kbit/s
    static constexpr int kMaxEntries = 8;
    static constexpr int kQueryTimeoutS = 5;

    CVNParamMainStream() : CVNParamMainStream(0) {}

    bool QueryParam(const VNNetQueryParamParam* param) override;
    bool SetParam(const VNNetSetParamParam* param) override;
    void GetParams(int& width, int& height, int& frameRate) override;

    // The answer readers, apart from the requests that fetch the answers. ReadOptions
    // returns the number of resolutions offered; ReadProfile fails when the stream's
    // profile is missing and keeps the current size and rate for GetParams.
    static int ReadOptions(const _trt__GetVideoEncoderConfigurationOptionsResponse& answer,
                           VNNetNew_StreamEncodeSet_t& record);
    bool ReadProfile(const _trt__GetProfilesResponse& answer, int offered, VNNetNew_StreamEncodeSet_t& record);
    // The entry the record's ResolutionsetIndex names for a write, or null.
    static const VNNetNew_ResolutionRateRange_t* ChosenEntry(const VNNetNew_StreamEncodeSet_t& record);
    // Brings a GetVideoEncoderConfiguration answer in line with the record for the write;
    // parts the camera left out are made in soap. False when the record names no entry or
    // no H.264 profile.
    bool ChangeConfiguration(struct soap* s, tt__VideoEncoderConfiguration& config,
                             const VNNetNew_StreamEncodeSet_t& record) const;

    static void fill_Resolution(const tt__VideoResolution* resolutions, const tt__IntRange* frameRates,
                                const tt__IntRange* bitrates, int count, VNNetNew_ResolutionRateRange_t* entries);

protected:
    // profileIndex: which profile of GetProfiles the query takes (0 main, 1 sub, 2 mobile).
    explicit CVNParamMainStream(int profileIndex) : m_profileIndex(profileIndex) {}
    virtual uint32_t RecordSize() const { return sizeof(VNNetNew_StreamEncodeSet_t); }
    // The sub streams leave the encoding and its H.264 part as the camera gave them.
    virtual bool WritesEncoding() const { return true; }

private:
    int m_profileIndex;
    int m_curWidth = 0;
    int m_curHeight = 0;
    int m_curFrameRate = 0;
};

#endif
