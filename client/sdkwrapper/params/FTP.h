#ifndef VN_SDKWRAPPER_PARAMS_FTP_H
#define VN_SDKWRAPPER_PARAMS_FTP_H

// The device's FTP upload settings (command 549): one 8,800-byte record per device (two
// servers, login, remote path, client certificate and key, what is uploaded) and, as the
// list part of the answer, a 12-byte element whose byte 9 is the request-type mask
// ("ReqTypeMask"). Both are answered as one object; a save writes both back, the element
// as a list of one, the last one the device answered.
//
// Record and element are held per device from the last query that delivered a record. A
// reply without a list part holds no element, and the save then sends the record alone. A
// refused current-values read answers "no_right"; a refused defaults read, or a reply
// without a record, answers the cleared record; neither holds anything. "FileName",
// "FileMode" and "PhotoSize" keep the device's values unless the save gives them;
// "useFtpIpAddr2" is handed out, never written. Passwords, the certificate and the key never
// reach a log line.

#include <cstdint>
#include <string>

#include "CParamBase.h"
#include "ParamHeldRecords.h"
#include "ParamJsonIn.h"
#include "ParamRecord.h"

class FTP : public CParamBase {
public:
    static constexpr int32_t kMessage = 549;
    static constexpr std::size_t kRecordBytes = 8800;
    static constexpr std::size_t kElementBytes = 12;
    using Record = vnparam::ParamRecord<kRecordBytes>;
    using Element = vnparam::ParamRecord<kElementBytes>;

    FTP();

    using CParamBase::QueryAll;
    std::string QueryAll(bool defaults) override;
    int SaveAll(std::string text) override;
    // From a cleared record and element: the same for every device.
    ParamForm Form() const override;

    static Json::Value StructToJson(const Record& record, const Element& element);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record, Element& element);

private:
    struct Held {
        Record record{};
        Element element{};
        bool hasElement = false;
    };
    vnparam::ParamHeldRecords<Held> held_;
};

#endif
