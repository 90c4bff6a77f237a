/*
 * Sends camera movement, preset, preset tour and focus commands as blocking SOAP requests. init
 * stores the endpoint, login and tokens that the other methods put into their requests, so it has
 * to come first. Each method builds its request from locals and passes a lambda to SendWith, which
 * makes the call on a new proxy and turns the SOAP status into true or false. PTZ and focus
 * requests both go to the one stored endpoint, so the address given to init decides which service
 * receives them. Between calls only the tour token is updated.
 */
#include "CVNPTZ.h"

#include <cmath>
#include <cstdio>

#include "soapImagingBindingProxy.h"
#include "soapPTZBindingProxy.h"

#include "SoapProxyGuard.h"

namespace {

constexpr const char* kVelocityGenericSpace = "http://www.onvif.org/ver10/tptz/PanTiltSpaces/VelocityGenericSpace";
constexpr const char* kZoomMillimeterSpace = "http://www.onvif.org/ver10/tptz/ZoomSpaces/VelocitySpaceMillimeter";
constexpr const char* kActionContinuousMove = "http://www.onvif.org/ver20/ptz/wsdl/ContinuousMove";
constexpr const char* kActionStop = "http://www.onvif.org/ver20/ptz/wsdl/Stop";
constexpr const char* kActionSetPreset = "http://www.onvif.org/ver20/ptz/wsdl/SetPreset";
constexpr const char* kActionGotoPreset = "http://www.onvif.org/ver20/ptz/wsdl/GotoPreset";
constexpr const char* kActionRemovePreset = "http://www.onvif.org/ver20/ptz/wsdl/RemovePreset";

// Speeds this close to zero are sent as zero: a joystick at rest never creeps.
constexpr float kDeadZone = 0.001f;

bool Moving(float value)
{
    // The sign is ignored, so -0.5 counts as moving, and a value of exactly 0.001 still counts as
    // rest.
    return std::fabs(value) > kDeadZone;
}

// Preset numbers travel as decimal text; the camera's own tokens are not looked up.
std::string PresetToken(uint32_t number)
{
    char text[16];
    // No padding is added, so preset 7 becomes "7". The buffer holds the longest 32-bit decimal
    // with its sign and terminator.
    std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
    return text;
}

char* Text(const std::string& text)
{
    // The request structs take non-const char pointers. The result points into the string itself,
    // so the string must outlive the request and stay unchanged; this is why the preset methods
    // keep their token in a named local instead of passing a temporary.
    return const_cast<char*>(text.c_str());
}

// Runs one request on a fresh proxy whose next request carries a UsernameToken.
template <typename Proxy, typename Call>
bool SendWith(const std::string& address, int port, const std::string& user, const std::string& password, Call&& call)
{
    SoapProxyGuard<Proxy> guard(new Proxy);
    guard.set_credentials(address, port, user, password, false);
    // The call runs to its end before this returns, so the lambdas may capture locals by reference
    // and requests may point at them. The proxy lasts only as long as guard, so whatever is needed
    // from an answer has to be copied out inside the lambda.
    return call(guard) == SOAP_OK;
}

} // namespace

void CVNPTZ::init(const std::string& endpoint, const std::string& address, int port, const std::string& user,
                  const std::string& password, const NVC_capa_s& capabilities, const Profile_info_s& profile)
{
    m_endpoint = endpoint;
    m_address = address;
    m_port = port;
    m_user = user;
    m_password = password;
    m_capa = capabilities;
    // An empty token in the profile leaves the stored one as it was, so a second init with a
    // sparse profile keeps the earlier tokens.
    if (profile.videoSourceConfigToken[0] != '\0') {
        m_videoSourceToken = profile.videoSourceToken;
    }
    if (profile.profileToken[0] != '\0') {
        m_profileToken = profile.profileToken;
    }
}

bool CVNPTZ::ContinusMove_PTZ_Operation(const VNNet_Ptz_Speed_s* speed, bool zoomOnly)
{
    // Without a speed nothing is sent, and the call still counts as a success.
    if (speed == nullptr) {
        return true;
    }
    // Pan and tilt are judged as a pair: with pan 0.5 and tilt 0.0005 both go out unchanged, and
    // only when both are at rest are they sent as zero. Zoom is judged by itself.
    const bool panTiltMoving = Moving(speed->pan) || Moving(speed->tilt);
    tt__Vector2D panTilt;
    panTilt.x = panTiltMoving ? speed->pan : 0.0f;
    panTilt.y = panTiltMoving ? speed->tilt : 0.0f;
    panTilt.space = const_cast<char*>(kVelocityGenericSpace);
    tt__Vector1D zoom;
    zoom.x = Moving(speed->zoom) ? speed->zoom : 0.0f;
    tt__PTZSpeed velocity;
    // A null pointer leaves the pan/tilt element out of the request, so a zoom command says
    // nothing about that axis. Zoom is always included, as zero when it is at rest.
    velocity.PanTilt = zoomOnly ? nullptr : &panTilt;
    velocity.Zoom = &zoom;
    _tptz__ContinuousMove request;
    request.ProfileToken = Text(m_profileToken);
    request.Velocity = &velocity;
    return SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__ContinuousMoveResponse answer;
        return g->ContinuousMove(m_endpoint.c_str(), kActionContinuousMove, &request, &answer);
    });
}

bool CVNPTZ::stopContinusMove_PTZ_Operation()
{
    // The request takes these flags by address because they are optional elements. Both are set,
    // so one stop ends pan/tilt and zoom, whichever of them the move started.
    bool panTilt = true;
    bool zoom = true;
    _tptz__Stop request;
    request.ProfileToken = Text(m_profileToken);
    request.PanTilt = &panTilt;
    request.Zoom = &zoom;
    return SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__StopResponse answer;
        return g->Stop(m_endpoint.c_str(), kActionStop, &request, &answer);
    });
}

bool CVNPTZ::Set_PTZ_Preset_Operation(uint32_t number)
{
    const std::string token = PresetToken(number);
    _tptz__SetPreset request;
    request.ProfileToken = Text(m_profileToken);
    // The number's text is proposed as the preset's token. The token in the answer is not read;
    // going to and removing a preset rebuild the same text from the number, so they rely on the
    // camera having kept it.
    request.PresetToken = Text(token);
    return SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__SetPresetResponse answer;
        return g->SetPreset(m_endpoint.c_str(), kActionSetPreset, &request, &answer);
    });
}

bool CVNPTZ::Goto_PTZ_Preset_Operation(uint32_t number)
{
    const std::string token = PresetToken(number);
    tt__Vector2D panTilt;
    panTilt.x = 0.0f;
    panTilt.y = 0.0f;
    panTilt.space = const_cast<char*>(kVelocityGenericSpace);
    tt__Vector1D zoom;
    zoom.x = 0.0f;
    zoom.space = const_cast<char*>(kZoomMillimeterSpace);
    // The speed holds pointers to the two vectors above, so all three must stay in scope until the
    // request has been sent.
    tt__PTZSpeed speed;
    speed.PanTilt = &panTilt;
    speed.Zoom = &zoom;
    _tptz__GotoPreset request;
    request.ProfileToken = Text(m_profileToken);
    request.PresetToken = Text(token);
    request.Speed = &speed;
    return SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__GotoPresetResponse answer;
        return g->GotoPreset(m_endpoint.c_str(), kActionGotoPreset, &request, &answer);
    });
}

bool CVNPTZ::Remove_PTZ_Preset_Operation(uint32_t number)
{
    // The token is built exactly as when the preset was set; a different format here would address
    // another preset.
    const std::string token = PresetToken(number);
    _tptz__RemovePreset request;
    request.ProfileToken = Text(m_profileToken);
    request.PresetToken = Text(token);
    return SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__RemovePresetResponse answer;
        return g->RemovePreset(m_endpoint.c_str(), kActionRemovePreset, &request, &answer);
    });
}

bool CVNPTZ::Operate_Preset_Tour(int operation)
{
    // Without a PTZ service address in the capabilities no request is made at all.
    if (m_capa.ptz == nullptr || m_capa.ptz->XAddr[0] == '\0') {
        return false;
    }
    _tptz__GetPresetTours toursRequest;
    toursRequest.ProfileToken = Text(m_profileToken);
    // The result is ignored on purpose: when the list cannot be read, a token found by an earlier
    // call can still serve. The list is fetched again on every call, so a changed first tour is
    // picked up.
    SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__GetPresetToursResponse answer;
        const int result = g->GetPresetTours(m_endpoint.c_str(), nullptr, &toursRequest, &answer);
        if (result != SOAP_OK || answer.PresetTour == nullptr) {
            return result;
        }
        // The first tour that has a token; without one the earlier token stays.
        for (int i = 0; i < answer.__sizePresetTour; ++i) {
            const char* token = answer.PresetTour[i].token;
            if (token != nullptr && token[0] != '\0') {
                // Copied into the member because the answer is gone once the lambda returns.
                m_tourToken = token;
                break;
            }
        }
        return result;
    });
    // Reached with an empty token only if neither this call nor an earlier one found a tour.
    if (m_tourToken.empty()) {
        return false;
    }
    _tptz__OperatePresetTour request;
    request.ProfileToken = Text(m_profileToken);
    request.PresetTourToken = Text(m_tourToken);
    // The number is cast unchecked, so the caller must pass a value of the tour operation enum.
    request.Operation = static_cast<tt__PTZPresetTourOperation>(operation);
    return SendWith<PTZBindingProxy>(m_address, m_port, m_user, m_password, [&](SoapProxyGuard<PTZBindingProxy>& g) {
        _tptz__OperatePresetTourResponse answer;
        return g->OperatePresetTour(m_endpoint.c_str(), nullptr, &request, &answer);
    });
}

bool CVNPTZ::Move_Focus(float speed)
{
    tt__ContinuousFocus continuous;
    // The speed goes out as given, with neither the dead zone nor a limit applied; its sign
    // carries the direction. Focus is addressed by the video source token, not by the profile
    // token that the PTZ requests use.
    continuous.Speed = speed;
    tt__FocusMove focus;
    focus.Continuous = &continuous;
    _timg__Move request;
    request.VideoSourceToken = Text(m_videoSourceToken);
    request.Focus = &focus;
    return SendWith<ImagingBindingProxy>(m_address, m_port, m_user, m_password,
                                         [&](SoapProxyGuard<ImagingBindingProxy>& g) {
                                             _timg__MoveResponse answer;
                                             return g->Move(m_endpoint.c_str(), nullptr, &request, &answer);
                                         });
}

bool CVNPTZ::StopMove_Focus()
{
    _timg__Stop request;
    // Focus needs its own stop, since the PTZ stop covers only pan/tilt and zoom. The token must
    // be the one the move was sent with.
    request.VideoSourceToken = Text(m_videoSourceToken);
    return SendWith<ImagingBindingProxy>(m_address, m_port, m_user, m_password,
                                         [&](SoapProxyGuard<ImagingBindingProxy>& g) {
                                             _timg__StopResponse answer;
                                             return g->Stop(m_endpoint.c_str(), nullptr, &request, &answer);
                                         });
}
