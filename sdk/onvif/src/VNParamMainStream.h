#ifndef VN_ONVIF_VN_PARAM_MAIN_STREAM_H
#define VN_ONVIF_VN_PARAM_MAIN_STREAM_H

#include <cstdint>

#include "VNNet.h"

#include "VNParamBase.h"

struct tt__VideoResolution;
struct tt__IntRange;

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
    void GetParams(int& width, int& height, int& frameRate) override;

    static void fill_Resolution(const tt__VideoResolution* resolutions, const tt__IntRange* frameRates,
                                const tt__IntRange* bitrates, int count, VNNetNew_ResolutionRateRange_t* entries);

protected:
    // profileIndex: which profile of GetProfiles the query takes (0 main, 1 sub, 2 mobile).
    explicit CVNParamMainStream(int profileIndex) : m_profileIndex(profileIndex) {}
    virtual uint32_t RecordSize() const { return sizeof(VNNetNew_StreamEncodeSet_t); }

private:
    int m_profileIndex;
    int m_curWidth = 0;
    int m_curHeight = 0;
    int m_curFrameRate = 0;
};

#endif
