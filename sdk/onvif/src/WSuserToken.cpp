/*
 * Produces the digest login that goes into a SOAP header, timed by the camera's clock. get_created
 * delivers the time text, from the camera at first and from the stored reading plus elapsed steady
 * time later; soap_wsse_userToken then draws a nonce, hashes it with that text and the password,
 * and puts the result into the header. The text hashed and the text sent must be identical. The
 * clock reading belongs to the object, while the nonce counter is shared by the whole process.
 */
#include "WSuserToken.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <openssl/evp.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "soapDeviceBindingProxy.h"
#include "wsaapi.h"

#include "OnvifTiming.h"
#include "SoapLimits.h"

namespace {

constexpr const char* kPasswordDigestUri =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
constexpr unsigned short kNonceCounterStart = 0xCAFE;
// The bounds are the years a Boost gregorian date can hold.
constexpr int kMinYear = 1400;
constexpr int kMaxYear = 9999;

// Process-wide; atomic so that sessions on several threads never race on it.
std::atomic<unsigned short> g_nonceCounter{kNonceCounterStart};

// The steady clock keeps its pace when this computer's date is changed, which the wall clock would
// not.
int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The camera's UTC date and time, or not-a-date-time when the answer is not a valid one.
boost::posix_time::ptime ToUtc(const tt__DateTime* utc)
{
    if (utc == nullptr || utc->Date == nullptr || utc->Time == nullptr) {
        return boost::posix_time::ptime();
    }
    const tt__Date& d = *utc->Date;
    const tt__Time& t = *utc->Time;
    // Second 60 is let through for a leap second: 23:59:60 becomes 00:00:00 of the next day. Day
    // 31 passes for any month, and the date constructor sorts out the wrong ones.
    if (d.Year < kMinYear || d.Year > kMaxYear || d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > 31 ||
        t.Hour < 0 || t.Hour > 23 || t.Minute < 0 || t.Minute > 59 || t.Second < 0 || t.Second > 60) {
        return boost::posix_time::ptime();
    }
    try {
        return boost::posix_time::ptime(boost::gregorian::date(d.Year, d.Month, d.Day),
                                        boost::posix_time::time_duration(t.Hour, t.Minute, t.Second));
    } catch (const std::exception&) {
        return boost::posix_time::ptime(); // the 31st of a shorter month
    }
}

} // namespace

// Fractions of a second are dropped: 5 March 2024, 07:08:09.7 gives "2024-03-05T07:08:09Z". The
// time must not be a special value.
std::string WSuserToken::FormatCreated(const boost::posix_time::ptime& utc)
{
    const auto date = utc.date();
    const auto time = utc.time_of_day();
    char text[64];
    std::snprintf(text, sizeof(text), "%d-%02d-%02dT%02d:%02d:%02dZ", int(date.year()), int(date.month()),
                  int(date.day()), int(time.hours()), int(time.minutes()), int(time.seconds()));
    return text;
}

// The three members are replaced together after a complete, valid answer. A failed refresh
// therefore keeps the previous reading, and a later call without refresh goes on from it.
bool WSuserToken::get_created(std::string& created, const std::string& address, int port, bool refresh)
{
    if (!refresh && !m_created.empty()) {
        const double span = double(SteadyNowNs() - m_readInstantNs) / 1e9;
        std::printf("new time span =%f s \n", span);
        // Counted from the original reading and not from the last result, so cut-off fractions do
        // not add up. After a reading at 10:00:00, calls at 1.6 s and 3.2 s give 10:00:01 and
        // 10:00:03; adding step by step would give 10:00:02 for the second.
        const auto now = m_cameraTime + boost::posix_time::seconds(static_cast<long>(span));
        m_created = FormatCreated(now);
        std::printf("new time =%s \n", m_created.c_str());
        created = m_created;
        return true;
    }

    // A separate proxy without credentials, since a digest cannot be built until this very answer
    // supplies the time.
    DeviceBindingProxy proxy;
    proxy.soap->recv_timeout = OnvifTiming::SoapTimeout(OnvifTiming::kClockReadTimeoutS);
    proxy.soap->send_timeout = OnvifTiming::SoapTimeout(OnvifTiming::kClockReadTimeoutS);
    proxy.soap->connect_timeout = OnvifTiming::SoapTimeout(OnvifTiming::kClockReadTimeoutS);
    proxy.soap->recv_maxlength = kSoapMaxAnswerBytes;
    // A header with only its MessageID, built field by field so that it does not depend
    // on how many header elements the imported protocols declare.
    proxy.soap->header = soap_new_SOAP_ENV__Header(proxy.soap);
    if (proxy.soap->header != nullptr) {
        proxy.soap->header->wsa__MessageID = const_cast<char*>(soap_wsa_rand_uuid(proxy.soap));
    }
    char url[512];
    std::snprintf(url, sizeof(url), "http://%s:%d/onvif/device_service", address.c_str(), port);
    _tds__GetSystemDateAndTime request;
    _tds__GetSystemDateAndTimeResponse answer;
    if (proxy.GetSystemDateAndTime(url, nullptr, &request, &answer) != SOAP_OK || answer.SystemDateAndTime == nullptr) {
        return false;
    }
    const auto utc = ToUtc(answer.SystemDateAndTime->UTCDateTime);
    if (utc.is_not_a_date_time()) {
        return false;
    }
    m_cameraTime = utc;
    // Taken straight after the answer, so that it pairs with the camera time stored above; the
    // elapsed span is measured from here.
    m_readInstantNs = SteadyNowNs();
    m_created = FormatCreated(utc);
    std::printf("ipc utc %s \n", m_created.c_str());
    created = m_created;
    return true;
}

// Builds 20 hexadecimal characters: 8 of the time in seconds, 4 of the counter and 8 random ones.
// The buffer has one more byte for snprintf's NUL, which is not copied, so the nonce must be
// passed on with its length. The counter wraps from ffff to 0000.
void WSuserToken::calc_nonce(char nonce[kNonceBytes])
{
    char text[kNonceBytes + 1];
    const unsigned short counter = g_nonceCounter.fetch_add(1);
    std::snprintf(text, sizeof(text), "%8.8x%4.4hx%8.8x", unsigned(std::time(nullptr)), counter, unsigned(random()));
    std::memcpy(nonce, text, kNonceBytes);
}

// SHA-1 over nonce, time text and password in that order, which the camera repeats to check the
// login. The nonce goes in as raw bytes, not as its Base64 text. SHA-1 yields 20 bytes, the size
// of the digest array.
void WSuserToken::calc_digest(const char* nonce, int nonceLength, const char* created, const char* password,
                              unsigned char digest[kDigestBytes])
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned int length = 0;
    EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
    EVP_DigestUpdate(ctx, nonce, std::size_t(nonceLength));
    EVP_DigestUpdate(ctx, created, std::strlen(created));
    EVP_DigestUpdate(ctx, password, std::strlen(password));
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
}

// Reuses an existing header and Security element, so a message ID set earlier survives and
// repeated calls return the same element.
_wsse__Security* WSuserToken::soap_wsse_add_Security(struct soap* soap)
{
    if (soap->header == nullptr) {
        soap->header = soap_new_SOAP_ENV__Header(soap);
        if (soap->header == nullptr) {
            return nullptr;
        }
    }
    if (soap->header->wsse__Security == nullptr) {
        soap->header->wsse__Security = soap_new__wsse__Security(soap);
    }
    return soap->header->wsse__Security;
}

// Places the password text as given; for a digest login it is the Base64 digest. The token is
// attached once it is complete and replaces one from an earlier call.
int WSuserToken::soap_wsse_add_UsernameTokenText(struct soap* soap, const char* id, const char* user,
                                                 const char* password)
{
    _wsse__Security* security = soap_wsse_add_Security(soap);
    if (security == nullptr) {
        return SOAP_EOM;
    }
    _wsse__UsernameToken* token = soap_new__wsse__UsernameToken(soap);
    _wsse__Password* pass = soap_new__wsse__Password(soap);
    if (token == nullptr || pass == nullptr) {
        return SOAP_EOM;
    }
    token->wsu__Id = soap_strdup(soap, id);
    token->Username = soap_strdup(soap, user);
    pass->__item = soap_strdup(soap, password);
    token->Password = pass;
    security->UsernameToken = token;
    return SOAP_OK;
}

// Everything added belongs to the soap context. On false the header may already hold part of a
// token, so the request is not ready to be sent.
bool WSuserToken::soap_wsse_userToken(struct soap* soap, const std::string& created, const char* id, const char* user,
                                      const char* password)
{
    _wsse__Security* security = soap_wsse_add_Security(soap);
    if (security == nullptr || created.empty()) {
        return false;
    }
    char nonce[kNonceBytes];
    calc_nonce(nonce);
    // Base64 turns the 20 raw bytes into 28 characters, allocated in the soap context.
    const char* nonceText = soap_s2base64(soap, reinterpret_cast<const unsigned char*>(nonce), nullptr, kNonceBytes);
    unsigned char digest[kDigestBytes];
    calc_digest(nonce, kNonceBytes, created.c_str(), password, digest);
    const char* digestText = soap_s2base64(soap, digest, nullptr, kDigestBytes);
    if (nonceText == nullptr || digestText == nullptr) {
        return false;
    }
    if (soap_wsse_add_UsernameTokenText(soap, id, user, digestText) != SOAP_OK) {
        return false;
    }
    // The call above found the same Security element, so this is the token it has just attached.
    _wsse__UsernameToken* token = security->UsernameToken;
    // Without this type the camera would take the digest for a plain-text password.
    token->Password->Type = const_cast<char*>(kPasswordDigestUri);
    token->Nonce = soap_new_wsse__EncodedString(soap);
    if (token->Nonce == nullptr) {
        return false;
    }
    token->Nonce->__item = const_cast<char*>(nonceText);
    token->Nonce->EncodingType = const_cast<char*>(kPasswordDigestUri);
    token->Nonce->wsu__Id = token->wsu__Id;
    token->wsu__Created = soap_strdup(soap, created.c_str());
    return true;
}
