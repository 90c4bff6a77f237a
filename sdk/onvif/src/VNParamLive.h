#ifndef VN_ONVIF_VN_PARAM_LIVE_H
#define VN_ONVIF_VN_PARAM_LIVE_H

#include <set>
#include <string>

#include "VNNet.h"

#include "VNParamBase.h"

struct soap;
struct tt__OSDConfiguration;
struct _trt__GetOSDsResponse;
struct _trt__GetOSDOptionsResponse;

// Maps the camera's date-and-time and channel-name overlays of the first profile's video
// source onto the live settings record. The record places overlays in pixels of a
// reference frame given at construction; the camera in coordinates from -1 to 1, y up.
class CVNParamLive : public CVNParamBase {
public:
    static constexpr int kOsdFontSize = 32;
    static constexpr int kDateFormatSlots = 11;
    // The frame the session's live settings records are placed in.
    static constexpr int kReferenceWidth = 704;
    static constexpr int kReferenceHeight = 576;

    explicit CVNParamLive(int width = kReferenceWidth, int height = kReferenceHeight) : m_width(width), m_height(height) {}

    bool QueryParam(const VNNetQueryParamParam* param) override;
    bool SetParam(const VNNetSetParamParam* param) override;

    bool GetOSDOptions(VNNetNew_SoleLivingset_t& record);
    bool GetOSD(VNNetNew_SoleLivingset_t& record);

    // The answer readers, apart from the requests that fetch the answers.
    static void ReadOSDOptions(const _trt__GetOSDOptionsResponse& answer, VNNetNew_SoleLivingset_t& record);
    void ReadOSDs(const _trt__GetOSDsResponse& answer, VNNetNew_SoleLivingset_t& record) const;
    static int have_Time(const _trt__GetOSDsResponse& answer);
    static int have_ChannelName(const _trt__GetOSDsResponse& answer);
    static const char* get_dateMode(int code);
    static const char* get_timeMode(int code);

    // Bring one overlay of a GetOSDs answer in line with the record for SetOSD; parts the
    // camera left out are made in that answer's context.
    void ChangeTimeOSD(struct soap* s, tt__OSDConfiguration& osd, const VNNetNew_SoleLivingset_t& record) const;
    void ChangeChannelNameOSD(struct soap* s, tt__OSDConfiguration& osd, const VNNetNew_SoleLivingset_t& record) const;

    bool add_OSD(int x, int y, int fontSize, const std::string& dateFormat, const std::string& timeFormat,
                 const std::string& text);
    bool set_OSD(tt__OSDConfiguration* osd);
    bool remove_OSD(const char* token);

private:
    void SetPoint(struct soap* s, tt__OSDConfiguration& osd, int x, int y) const;

    int m_width;
    int m_height;
    std::set<std::string> m_tokensInUse; // of the camera's overlays and those made by this write
};

#endif
