#include "ShowIntell.h"

#include "ParamByteKey.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace showintell_layout {

struct Word {
    std::size_t offset;
    const char* key;
};
constexpr Word kWords[] = {{8, "FunSwitchDisplay"}, {12, "RecordDisplay"},  {16, "EmailDisplay"},
                           {20, "AlarmOutDisplay"}, {24, "AlramDisplay"},   {28, "InCountDisplay"},
                           {32, "OutCountDisplay"}};
constexpr vnparam::ParamByteKey kBytes[] = {{36, "SceneDisplay", false},
                                            {37, "CloudVideoIsUsed", false},
                                            {38, "CloudPictureIsUsed", false},
                                            {39, "FtpVideoIsUsed", false},
                                            {40, "FtpPictureIsUsed", false}};

}  // namespace showintell_layout
}  // namespace

Json::Value ShowIntell::StructToJson(const Record& record, int index)
{
    using namespace showintell_layout;
    Json::Value out(Json::objectValue);
    out["ch"] = index;
    for (const Word& word : kWords) {
        out[word.key] = Json::UInt(vnparam::get_at<uint32_t>(record.data(), record.size(), word.offset));
    }
    vnparam::byte_keys_to_json(record, kBytes, out);
    return out;
}
