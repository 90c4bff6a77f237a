#ifndef VN_SDKWRAPPER_PARAMS_RTSP_H
#define VN_SDKWRAPPER_PARAMS_RTSP_H

// The device's RTSP service (command 548, one 88-byte record per device): switch, port,
// authentication mode, account and anonymous login. The external RTSP port at 84 belongs to
// the network base page and stays as the device sent it.
//
// A refused read answers the cleared record, as the callers expect of this page, and holds
// nothing; only a save reports the refusal. The conversions are public so that another page
// that carries this record can use the same table. The password never reaches a log line.

#include <cstdint>
#include <string>

#include "ParamSinglePage.h"

class RTSP : public vnparam::ParamSinglePage<88> {
public:
    static constexpr int32_t kMessage = 548;

    RTSP();

    static Json::Value StructToJson(const Record& record);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
