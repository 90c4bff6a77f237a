#ifndef VN_SDKWRAPPER_PARAMS_ALARM_PERIMETERLINE_H
#define VN_SDKWRAPPER_PARAMS_ALARM_PERIMETERLINE_H

// Perimeter line crossing on each channel (command 566): the analytics linkage, 32 rule lines
// and the linkage to 256 channels and 96 outputs, one 424-byte record per channel. The channel
// words and the output rows lie apart here, with eight switches between them. The perimeter
// zone page uses the same record under its own command.

#include <cstdint>

#include "ParamListPage.h"

class PerimeterLine : public vnparam::ParamListPage<424> {
public:
    static constexpr int32_t kMessage = 566;

    PerimeterLine();

    static Json::Value StructToJson(const Record& record, int ch);
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);

protected:
    explicit PerimeterLine(uint32_t command) : ParamListPage(command) {}

    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { JsonToStruct(in, record); }
};

#endif
