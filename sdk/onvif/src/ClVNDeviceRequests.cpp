// The session's one-off requests: the snapshot download.

#include "ClVNDevice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "HttpRequest.h"
#include "OnvifLog.h"
#include "SearchDev.h"
#include "SnapshotUri.h"
#include "SoapProxyGuard.h"
#include "soapMediaBindingProxy.h"

namespace {
constexpr uint32_t kSnapshotTimeoutS = 30;
constexpr const char* kPartialSuffix = ".part";
}

// Runs on the caller's thread and blocks for the GetSnapshotUri round trip; only the picture
// download that follows is asynchronous.
int ClVNDevice::SnapShot(const VNNetDevCaptureParam* param)
{
    if (param == nullptr || !m_bOnline.load()) return 0;
    const std::size_t pathChars = strnlen(param->path, sizeof param->path);
    if (pathChars == 0 || pathChars == sizeof param->path) return 0; // no path, or one without its NUL
    const std::string picturePath(param->path, pathChars);

    std::string url;
    std::string profileToken;
    {
        // Address and token are copied so that the lock is released before the SOAP request; a
        // slow camera then holds up nobody who needs the session's data.
        std::lock_guard<std::mutex> lock(m_dataLock);
        url = SearchDev::ServiceUrl(m_address, int(m_port), m_capa.media.XAddr);
        profileToken = m_profiles[1].profileToken[0] != '\0' ? m_profiles[1].profileToken : m_profiles[0].profileToken;
    }
    if (url.empty()) return 0;

    std::string uri;
    {
        SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
        guard.set_credentials(m_address, int(m_port), m_user, m_password);
        _trt__GetSnapshotUri request;
        // The request only borrows the token's characters, so profileToken has to outlive the call
        // below.
        request.ProfileToken = const_cast<char*>(profileToken.c_str());
        _trt__GetSnapshotUriResponse answer;
        if (guard->GetSnapshotUri(url.c_str(), nullptr, &request, &answer) != SOAP_OK || answer.MediaUri == nullptr ||
            answer.MediaUri->Uri == nullptr) {
            ONVIF_LOG("GetSnapshotUri failed\n");
            return 0;
        }
        // Copied into a string of our own, because the answer's text belongs to the SOAP call and
        // is not used past this block.
        uri = answer.MediaUri->Uri;
    }
    _VN_MEDIAINFO_ media;
    if (ONVIF_ParseSnapShotUri(uri, media) != 0) {
        ONVIF_LOG("snapshot uri not usable: %s\n", UriWithoutUserInfo(uri).c_str());
        return 0;
    }
    ONVIF_LOG("snapshot from %s\n", UriWithoutUserInfo(uri).c_str());

    http_client::request_param request;
    request.host = media.host;
    request.port = static_cast<uint16_t>(media.port);
    request.path = media.path;
    request.user = m_user;
    request.password = m_password;
    // The handler's shared pointer keeps the session alive until the download is over, even if the
    // caller has logged out meanwhile.
    auto self = shared_from_this();
    std::make_shared<http_client::request>()->start(
        request, [self, picturePath](const std::vector<uint8_t>& bytes) { self->picture_callback(bytes, picturePath); },
        kSnapshotTimeoutS);
    // 1 says only that the download was started; a later failure shows up in the log, not in this
    // result.
    return 1;
}

void ClVNDevice::picture_callback(const std::vector<uint8_t>& bytes, const std::string& path)
{
    if (m_bStop.load()) return;
    if (bytes.empty()) {
        // A camera that answers 200 without a body has sent no picture.
        ONVIF_LOG("snapshot answer without a picture: %s\n", path.c_str());
        return;
    }
    // Written beside the picture under another name and renamed when whole, so that the
    // picture path never holds part of a picture nor loses an earlier one to a failed write.
    const std::string partial = path + kPartialSuffix;
    // For /tmp/a.jpg the bytes go to /tmp/a.jpg.part. Being in the same directory, both names are
    // on one file system, which rename needs.
    FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        ONVIF_LOG("snapshot file cannot be opened: %s\n", std::strerror(errno));
        return;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The order matters: fclose comes first, so the file is closed even after a short write, and
    // its own failure counts because buffered bytes may reach the disk only then. The rename runs
    // only when both succeeded.
    if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), path.c_str()) != 0) {
        ONVIF_LOG("snapshot file not written: %s\n", path.c_str());
        std::remove(partial.c_str());
    }
}
