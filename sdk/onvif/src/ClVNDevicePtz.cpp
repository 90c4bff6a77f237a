// The session's PTZ requests: commands with the device network SDK's codes, the pages the
// camera supports and the (empty) preset list.

#include "ClVNDevice.h"

#include <cstring>

#include "OnvifLog.h"
#include "SearchDev.h"

namespace {

enum class PtzAction { Move, ZoomMove, Focus, Tour, SetPreset, RemovePreset, GotoPreset };

// One command code: what it does and, for the moves, the sign of each axis's speed.
struct PtzCommand {
    uint32_t code;
    PtzAction action;
    int pan;
    int tilt;
    int zoom;
};

// Focus near turns the focus toward the camera (negative ONVIF continuous speed), far away
// from it, at the same scale as the moves.
constexpr PtzCommand kCommands[] = {
    {1, PtzAction::Move, 0, +1, 0},          // up
    {2, PtzAction::Move, 0, -1, 0},          // down
    {3, PtzAction::Move, -1, 0, 0},          // left
    {4, PtzAction::Move, +1, 0, 0},          // right
    {5, PtzAction::Move, -1, +1, 0},         // up left
    {6, PtzAction::Move, +1, +1, 0},         // up right
    {7, PtzAction::Move, -1, -1, 0},         // down left
    {8, PtzAction::Move, +1, -1, 0},         // down right
    {11, PtzAction::ZoomMove, 0, 0, +1},     // zoom in
    {12, PtzAction::ZoomMove, 0, 0, -1},     // zoom out
    {13, PtzAction::Focus, 0, 0, -1},        // focus near
    {14, PtzAction::Focus, 0, 0, +1},        // focus far
    {21, PtzAction::Move, -1, 0, 0},         // auto scan: as left
    {51, PtzAction::Tour, 0, 0, 0},          // scan line
    {91, PtzAction::SetPreset, 0, 0, 0},     // set preset
    {92, PtzAction::RemovePreset, 0, 0, 0},  // clear preset
    {93, PtzAction::GotoPreset, 0, 0, 0},    // call preset
};

const PtzCommand* FindCommand(uint32_t code)
{
    for (const PtzCommand& command : kCommands) {
        if (command.code == code) {
            return &command;
        }
    }
    return nullptr; // 15 and 16 (iris) among them: not offered by ONVIF PTZ
}

// The speed word counts hundredths of full speed.
constexpr float kSpeedScale = 100.0f;

// The result of one PTZ call, with its failure line.
int Result(bool ok, const char* failureLine)
{
    if (!ok) {
        ONVIF_LOG("%s", failureLine);
    }
    return ok ? 1 : 0;
}

} // namespace

void ClVNDevice::init_ptz(const std::string& endpoint)
{
    Profile_info_s profile;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        m_ptzCapa = m_capa;
        profile = m_profiles[0];
    }
    NVC_capa_s capa{};
    capa.analytics = &m_ptzCapa.analytics;
    capa.device = &m_ptzCapa.device;
    capa.events = &m_ptzCapa.events;
    capa.imaging = &m_ptzCapa.imaging;
    capa.media = &m_ptzCapa.media;
    capa.ptz = &m_ptzCapa.ptz;
    capa.media2 = &m_ptzCapa.media2;
    m_ptz->init(endpoint, m_address, int(m_port), m_user, m_password, capa, profile);
}

void ClVNDevice::ptz_after_login()
{
    std::string url;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        url = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.ptz.XAddr);
    }
    std::lock_guard<std::mutex> lock(m_ptzLock);
    init_ptz(url);
}

int ClVNDevice::PTZControl(uint32_t command, const PTZControlReq* request)
{
    if (request == nullptr || !m_bOnline.load()) {
        return 0;
    }
    std::string ptzUrl;
    std::string imagingUrl;
    {
        std::lock_guard<std::mutex> lock(m_dataLock);
        if (m_capa.ptz.XAddr[0] == '\0' || m_capa.imaging.XAddr[0] == '\0') {
            return 0;
        }
        ptzUrl = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.ptz.XAddr);
        imagingUrl = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.imaging.XAddr);
    }
    const PtzCommand* found = FindCommand(command);
    if (found == nullptr) {
        return 0;
    }
    const PtzCommand& c = *found;
    const uint32_t flag = request->flag;
    const float v = float(request->speed) / kSpeedScale;

    std::lock_guard<std::mutex> lock(m_ptzLock);
    init_ptz(ptzUrl);
    switch (c.action) {
    case PtzAction::Move:
    case PtzAction::ZoomMove: {
        if (flag != 0) {
            return Result(m_ptz->stopContinusMove_PTZ_Operation(), "Stop PTZConctol Normal failed\n");
        }
        const VNNet_Ptz_Speed_s speed{c.pan * v, c.tilt * v, c.zoom * v};
        return Result(m_ptz->ContinusMove_PTZ_Operation(&speed, c.action == PtzAction::ZoomMove),
                      "PTZConctol Normal failed\n");
    }
    case PtzAction::Focus:
        init_ptz(imagingUrl);
        if (flag != 0) {
            return Result(m_ptz->StopMove_Focus(), "Stop PTZConctol Normal failed\n");
        }
        return Result(m_ptz->Move_Focus(c.zoom * v), "PTZConctol Normal failed\n");
    case PtzAction::Tour:
        return Result(m_ptz->Operate_Preset_Tour(flag == 0 ? CVNPTZ::kTourStart : CVNPTZ::kTourStop),
                      "  #####  Operate Preset Tour not success ! ##### \n");
    case PtzAction::SetPreset:
        return Result(m_ptz->Set_PTZ_Preset_Operation(flag), "  #####  SetPreset not success ! ##### \n");
    case PtzAction::RemovePreset:
        return Result(m_ptz->Remove_PTZ_Preset_Operation(flag), "  #####  RemovePreset not success ! ##### \n");
    case PtzAction::GotoPreset:
        return Result(m_ptz->Goto_PTZ_Preset_Operation(flag), "  #####  Goto_PTZ_Preset not success ! ##### \n");
    }
    return 0;
}

bool ClVNDevice::GetDevPages(ONVIF_PAGE_S& pages) const
{
    if (!m_bOnline.load()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_dataLock);
    std::memset(&pages, 0, sizeof pages);
    pages.subStream = m_profiles[1].profileToken[0] != '\0' ? 1 : 0;
    pages.mobileStream = m_profiles[2].profileToken[0] != '\0' ? 1 : 0;
    pages.subStreamPage = m_profiles[1].audioEncoderConfigToken[0] != '\0' ? 1 : 0;
    pages.mobileStreamPage = m_profiles[2].audioEncoderConfigToken[0] != '\0' ? 1 : 0;
    pages.livePage = 0;
    pages.adminLogin = m_bUserParam.load() != 0 ? 1 : 0;
    return true;
}

int ClVNDevice::GetPresets(NVC_PTZ_Preset_s*, uint32_t) const
{
    return 1;
}
