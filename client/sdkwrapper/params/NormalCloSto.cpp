/*
 * Maps the cloud storage record to and from JSON with one shared set of offsets. Both directions
 * treat four kinds of field differently: keys and secrets go through the secret helpers, small
 * settings through a table of byte keys, names through the text helpers, and channel words as
 * numbers. JsonToStruct writes into the record it is given, so the reserved stretches keep the
 * bytes that were already there.
 */
#include "NormalCloSto.h"

#include "ParamByteKey.h"
#include "ParamFloatingWord.h"
#include "ParamItems.h"
#include "ParamSecret.h"

namespace {
// Named apart: the sources of the library are compiled in batches.
namespace normalclosto_layout {

using vnparam::ParamByteKey;
using vnparam::ParamField;
using vnparam::ParamText;

using Key0 = ParamText<4, 64>;
using Key1 = ParamText<68, 64>;
// 132 to 195 reserved.
using Secret0 = ParamText<196, 64>;
using Secret1 = ParamText<260, 64>;
// 324 to 387 reserved.
constexpr ParamByteKey kByteKeys[] = {vnparam::byte_switch(388, "Enable"), {389, "CloudType"}, {390, "TimeTrigger"},
                                      vnparam::byte_switch(391, "MotionEnable")};
using DriveName = ParamText<392, 32>;
using Channel = ParamField<424, uint32_t>;
using FtpPath = ParamText<428, 36>;
constexpr std::size_t kChannelEx = 464;
static_assert(FtpPath::offset + FtpPath::width == kChannelEx, "the channel words follow the path");
// 464 + 4 * 8 = 496, so the last of the eight words starts at 492 and fills the record exactly.
static_assert(kChannelEx + 4 * NormalCloSto::kChannelWords == NormalCloSto::kRecordBytes,
              "the channel words end the record");

}  // namespace normalclosto_layout
}  // namespace

NormalCloSto::NormalCloSto() : ParamSinglePage(kMessage) {}

Json::Value NormalCloSto::StructToJson(const Record& record)
{
    using namespace normalclosto_layout;
    using vnparam::get_text;
    Json::Value out(Json::objectValue);
    out["key_0"] = vnparam::get_secret<Key0>(record, "key_0");
    out["key_1"] = vnparam::get_secret<Key1>(record, "key_1");
    out["secret_0"] = vnparam::get_secret<Secret0>(record, "secret_0");
    out["secret_1"] = vnparam::get_secret<Secret1>(record, "secret_1");
    vnparam::byte_keys_to_json(record, kByteKeys, out);
    out["DriveName"] = get_text<DriveName>(record);
    out["Channel"] = Json::UInt(vnparam::get<Channel>(record));
    out["FTPPATH"] = get_text<FtpPath>(record);
    out["Channel_EX"] = vnparam::ParamItems::plainArray(record.data() + kChannelEx, kChannelWords, 4);
    return out;
}

void NormalCloSto::JsonToStruct(vnparam::ParamJsonIn& in, Record& record)
{
    using namespace normalclosto_layout;
    using vnparam::put_text;
    vnparam::put_secret<Key0>(record, in, "key_0");
    vnparam::put_secret<Key1>(record, in, "key_1");
    vnparam::put_secret<Secret0>(record, in, "secret_0");
    vnparam::put_secret<Secret1>(record, in, "secret_1");
    // CloudType and TimeTrigger take 0 to 255; a number beyond that fails the reader, and an
    // absent key stores 0.
    vnparam::byte_keys_from_json(in, kByteKeys, record);
    put_text<DriveName>(record, in.asString("DriveName"));
    // floating_word cuts toward zero; a value no 64-bit integer holds, such as 1e19, fails the
    // reader and yields 0.
    vnparam::put<Channel>(record, vnparam::floating_word(in, in.value("Channel")));
    put_text<FtpPath>(record, in.asString("FTPPATH"));
    vnparam::ParamItems::readPlainArray(in, in.array("Channel_EX"), record.data() + kChannelEx, kChannelWords, 4);
}
