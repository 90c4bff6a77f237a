/*
 * Converts the e-mail account keys for any record that follows one layout rule, whatever its text
 * width. Both directions walk the same tables and step one text width per entry, so what one reads
 * at an offset the other writes there.
 */
#include "NetEmailFields.h"

#include "ParamFormProbe.h"
#include "ParamPort.h"
#include "ParamRecord.h"
#include "ParamSecret.h"

namespace vnparam {

namespace {

struct TextKey {
    const char* key;
    bool secret;
};
// The order is the record's order: an entry's place, not an offset, decides which bytes it gets,
// so entries must not be moved.
constexpr TextKey kTexts[] = {{"SMTP", false},        {"SendEmail", false},   {"SendEmailPW", true},
                              {"RecvEmail_0", false}, {"RecvEmail_1", false}, {"RecvEmail_2", false}};
// After the port, in this order; one reserved byte follows.
constexpr const char* kSwitches[] = {"EmailSwitch", "SSLSwitch", "intervaltime"};
constexpr const char* kUserName = "username";

}  // namespace

void NetEmailFields::toJson(const uint8_t* record, std::size_t size, const Layout& layout, Json::Value& out)
{
    std::size_t at = layout.firstText;
    for (const TextKey& text : kTexts) {
        out[text.key] = get_text_kind(record, size, at, layout.textWidth, text.key, text.secret);
        at += layout.textWidth;
    }
    out["Port"] = Json::UInt(get_at<uint32_t>(record, size, layout.port()));
    // The switches follow the four port bytes: with the first text at 4 and a width of 36 they sit
    // at 224, 225 and 226.
    for (std::size_t i = 0; i < 3; ++i) out[kSwitches[i]] = get_at<uint8_t>(record, size, layout.port() + 4 + i);
    // "intervaltime" sits among the switch bytes but is not marked as one.
    ParamFormProbe::markSwitches({"EmailSwitch", "SSLSwitch"});
    out[kUserName] = read_text(record, size, layout.userName(), layout.textWidth);
}

void NetEmailFields::fromJson(ParamJsonIn& in, uint8_t* record, std::size_t size, const Layout& layout)
{
    std::size_t at = layout.firstText;
    for (const TextKey& text : kTexts) {
        put_text_kind(in, text.key, record, size, at, layout.textWidth, text.secret);
        at += layout.textWidth;
    }
    // Handed out unsigned; a negative or too large number is refused whole.
    put_port_at<uint32_t>(in, "Port", record, size, layout.port());
    for (std::size_t i = 0; i < 3; ++i) put_at<uint8_t>(record, size, layout.port() + 4 + i, in.asInt(kSwitches[i]));
    write_text(record, size, layout.userName(), layout.textWidth, in.asString(kUserName));
}

}  // namespace vnparam
