#ifndef VN_SDKWRAPPER_PARAMS_SENDCERTIFICATE_H
#define VN_SDKWRAPPER_PARAMS_SENDCERTIFICATE_H

// Sends a certificate file from the client's disk to the device, or clears the device's
// certificate (command 823, a 5,144-byte record that is only ever written). The save's
// object names the certificate type ("CerType"), whether to install ("bInstall": true sends
// the file at "filePath", false clears) and the file.
//
// Every save builds its record afresh, so no earlier file's bytes ride along after a shorter
// one. A file that does not open, or holds more than 5,120 bytes, fails the save (0) before
// anything is sent; so do "null", text that does not parse and values of the wrong type.
// Queries answer "err". The certificate bytes never reach a log line.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class SendCertificate : public CParamBase {
public:
    static constexpr int32_t kMessage = 823;
    static constexpr std::size_t kRecordBytes = 5144;
    static constexpr std::size_t kFileArea = 8;
    static constexpr std::size_t kFileRoom = 5120;
    using Record = vnparam::ParamRecord<kRecordBytes>;

    SendCertificate();

    int SaveAll(std::string text) override;

    // The record a save of `object` sends: kSaveDone with it in `record`, or kSaveFailed
    // (nothing to send) for a wrong type, a file that does not open or one too large.
    static int BuildRecord(const Json::Value& object, Record& record);
};

#endif
