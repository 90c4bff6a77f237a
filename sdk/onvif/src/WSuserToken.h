#ifndef VN_ONVIF_WS_USER_TOKEN_H
#define VN_ONVIF_WS_USER_TOKEN_H

#include <cstdint>
#include <string>

#include <boost/date_time/posix_time/ptime.hpp>

struct soap;
struct _wsse__Security;

// Builds the WS-Security UsernameToken of one guard. Its Created time is the camera's own
// UTC clock: read once with an unauthenticated GetSystemDateAndTime and advanced by the
// steady clock for later tokens of the same guard, so a camera whose clock is hours away
// from this computer still accepts the digest. Belongs to one thread.
class WSuserToken {
public:
    static constexpr int kNonceBytes = 20;
    static constexpr int kDigestBytes = 20;

    // The Created text: from the stored reading unless refresh is set or there is none,
    // else read from the camera. False when the camera's clock cannot be read.
    bool get_created(std::string& created, const std::string& address, int port, bool refresh);

    // Adds the Security header with a UsernameToken (PasswordDigest) to the next request.
    bool soap_wsse_userToken(struct soap* soap, const std::string& created, const char* id, const char* user,
                             const char* password);

    static void calc_nonce(char nonce[kNonceBytes]);
    static void calc_digest(const char* nonce, int nonceLength, const char* created, const char* password,
                            unsigned char digest[kDigestBytes]);
    static struct _wsse__Security* soap_wsse_add_Security(struct soap* soap);
    static int soap_wsse_add_UsernameTokenText(struct soap* soap, const char* id, const char* user,
                                               const char* password);

    // Formats a UTC time as Created text ("%d-%02d-%02dT%02d:%02d:%02dZ").
    static std::string FormatCreated(const boost::posix_time::ptime& utc);

private:
    std::string m_created;
    int64_t m_readInstantNs = 0;
    boost::posix_time::ptime m_cameraTime;
};

#endif
