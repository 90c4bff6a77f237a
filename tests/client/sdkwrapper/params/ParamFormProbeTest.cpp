// The form probe on a conversion of its own: each key takes the first byte whose flip changes
// it, whether the change is a value, a key that comes or goes, a type or an array's length;
// keys no byte reaches have no place.

#include <gtest/gtest.h>
#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ParamFormProbe.h"

namespace {

Json::Value Convert(const std::array<uint8_t, 6>& r)
{
    Json::Value out(Json::objectValue);
    if (r[0] == 0) out["Gone"] = 1;
    Json::Value list(Json::arrayValue);
    Json::Value first(Json::objectValue);
    first["X"] = r[1];
    list.append(first);
    Json::Value second(Json::objectValue);
    second["Y"] = 0;
    list.append(second);
    out["List"] = list;
    Json::Value grow(Json::arrayValue);
    for (int i = 0; i < (r[1] != 0 ? 2 : 1); ++i) {
        Json::Value g(Json::objectValue);
        g["G"] = 0;
        grow.append(g);
    }
    out["Grow"] = grow;
    out["A"] = r[2] + r[5];
    if (r[3] != 0) out["Extra"] = r[3];
    out["Nest"]["Inner"] = r[4];
    if (r[5] != 0) out["Kind"] = "s";
    else out["Kind"] = 0;
    out["Same"] = 7;
    return out;
}

TEST(ParamFormProbeTest, KeysTakeTheFirstByteThatChangesThemInAnyWay)
{
    std::array<uint8_t, 6> record{};
    const ParamForm form =
        vnparam::ParamFormProbe::describe(record.data(), record.size(), [&] { return Convert(record); });
    const std::vector<std::string> expected = {"Gone", "Grow", "List", "X", "A", "Extra", "Inner", "Nest", "Kind"};
    EXPECT_EQ(form.keys, expected);
    EXPECT_EQ(record, (std::array<uint8_t, 6>{})) << "the record is given back as it was";
}

}  // namespace
