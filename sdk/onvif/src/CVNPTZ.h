#ifndef VN_ONVIF_CVNPTZ_H
#define VN_ONVIF_CVNPTZ_H

#include <cstdint>
#include <string>

#include "OnvifRecords.h"

// Speed of a continuous move, each axis in the ONVIF generic velocity range -1 to 1.
struct VNNet_Ptz_Speed_s {
    float pan;
    float tilt;
    float zoom;
};

// Turns PTZ, zoom, focus, preset and tour commands into requests of a camera's ONVIF PTZ
// service and, for focus, its Imaging service. Owned by its device session, which calls
// init after each login and again before each command (with the Imaging address before a
// focus call). Each call builds its own proxy; the object has no lock of its own: its
// owner serialises init and the calls. The capability records are the owner's.
class CVNPTZ {
public:
    // Preset tour operations, as the ONVIF PTZPresetTourOperation values.
    static constexpr int kTourStart = 0;
    static constexpr int kTourStop = 1;

    CVNPTZ() = default;
    virtual ~CVNPTZ() = default;
    CVNPTZ(const CVNPTZ&) = delete;
    CVNPTZ& operator=(const CVNPTZ&) = delete;

    // Stores the endpoint, login data and capability pointers; takes the profile's video
    // source and profile tokens when the profile has them, else keeps the earlier ones.
    void init(const std::string& endpoint, const std::string& address, int port, const std::string& user,
              const std::string& password, const NVC_capa_s& capabilities, const Profile_info_s& profile);

    // Each returns true when the camera answered the request with success.
    // A null speed sends nothing and succeeds; zoomOnly leaves the pan and tilt out.
    bool ContinusMove_PTZ_Operation(const VNNet_Ptz_Speed_s* speed, bool zoomOnly);
    bool stopContinusMove_PTZ_Operation();
    bool Set_PTZ_Preset_Operation(uint32_t number);
    bool Goto_PTZ_Preset_Operation(uint32_t number);
    bool Remove_PTZ_Preset_Operation(uint32_t number);
    // Starts or stops the profile's first preset tour (kTourStart, kTourStop); false on a
    // camera without a PTZ service or without a tour.
    bool Operate_Preset_Tour(int operation);
    bool Move_Focus(float speed);
    bool StopMove_Focus();

    const std::string& TourToken() const { return m_tourToken; }

private:
    std::string m_endpoint;
    std::string m_address;
    int m_port = 0;
    std::string m_user;
    std::string m_password;
    std::string m_videoSourceToken;
    std::string m_profileToken;
    std::string m_tourToken;
    NVC_capa_s m_capa{};
};

#endif
