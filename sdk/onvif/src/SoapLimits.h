#ifndef VN_ONVIF_SOAP_LIMITS_H
#define VN_ONVIF_SOAP_LIMITS_H

// Largest SOAP answer accepted from a camera, for every request the SDK sends (guarded
// requests and the unauthenticated clock read alike); a larger one fails the call instead
// of filling memory.
constexpr unsigned long long kSoapMaxAnswerBytes = 8ull * 1024 * 1024;

#endif
