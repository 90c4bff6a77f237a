#ifndef VN_ONVIF_SOAP_ANSWER_READER_H
#define VN_ONVIF_SOAP_ANSWER_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

class ClVNDevice;

// The harness of the answer fuzz test, shared with the unit tests: reads a GetProfiles
// (0), GetCapabilities (1) or Media2 GetProfiles (2) answer from memory into the session.
const char* SampleLoginAnswer(int which);
int ReadLoginAnswer(int which, const std::string& text, ClVNDevice& device);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

#endif
