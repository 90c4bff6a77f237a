#include "NetEmailFields.h"

#include "ParamFormProbe.h"
#include "ParamRecord.h"

namespace vnparam {

namespace {

constexpr const char* kTexts[] = {"SMTP", "SendEmail", "SendEmailPW", "RecvEmail_0", "RecvEmail_1", "RecvEmail_2"};
// After the port, in this order; one reserved byte follows.
constexpr const char* kSwitches[] = {"EmailSwitch", "SSLSwitch", "intervaltime"};
constexpr const char* kUserName = "username";

}  // namespace

void NetEmailFields::toJson(const uint8_t* record, std::size_t size, const Layout& layout, Json::Value& out)
{
    std::size_t at = layout.firstText;
    for (const char* key : kTexts) {
        out[key] = read_text(record, size, at, layout.textWidth);
        at += layout.textWidth;
    }
    out["Port"] = Json::UInt(get_at<uint32_t>(record, size, layout.port()));
    for (std::size_t i = 0; i < 3; ++i) out[kSwitches[i]] = get_at<uint8_t>(record, size, layout.port() + 4 + i);
    ParamFormProbe::markSwitches({"EmailSwitch", "SSLSwitch"});
    out[kUserName] = read_text(record, size, layout.userName(), layout.textWidth);
}

void NetEmailFields::fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size, const Layout& layout)
{
    std::size_t at = layout.firstText;
    for (const char* key : kTexts) {
        write_text(record, size, at, layout.textWidth, in.asString(key));
        at += layout.textWidth;
    }
    // Handed out unsigned; a negative or too large number is refused whole.
    put_at<uint32_t>(record, size, layout.port(), in.asInt64("Port"));
    for (std::size_t i = 0; i < 3; ++i) put_at<uint8_t>(record, size, layout.port() + 4 + i, in.asInt(kSwitches[i]));
    write_text(record, size, layout.userName(), layout.textWidth, in.asString(kUserName));
}

}  // namespace vnparam
