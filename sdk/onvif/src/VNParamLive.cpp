/*
 * Reads and writes a camera's date-and-time and channel-name overlays through its ONVIF media
 * service. A query fetches the date formats and then the overlay list into one zeroed record,
 * which is delivered only when both requests succeed. A write fetches the list afresh, refills the
 * set of used tokens from it, and then settles the time overlay before the channel name: changed
 * in place, created or deleted. A failure on the time overlay ends the write before the name is
 * touched. Parts added to a fetched answer are allocated in the soap context of the guard that
 * fetched it, so that guard must outlive the send.
 */
#include "VNParamLive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>

#include "soapMediaBindingProxy.h"

#include "ParamListRecord.h"
#include "SoapProxyGuard.h"

namespace {

constexpr const char* kDateAndTime = "DateAndTime";
constexpr const char* kPlain = "Plain";
constexpr const char* kCustomPosition = "Custom";
constexpr const char* kChannelNameMark = "ChannelName";
constexpr const char* kTwelveHourMark = "tt";
constexpr std::size_t kDateFormatBytes = 64;
constexpr int kTokenDraws = 64;

// The position in these tables is the code kept in DateMode and TimeMode: ReadOSDs stores the
// index and get_dateMode and get_timeMode look it up again, so reordering entries changes the
// meaning of records. DateMode 1 stands for "yyyy-MM-dd", TimeMode 1 for the form with "tt".
const char* const kDateFormats[] = {"MM/dd/yyyy", "yyyy-MM-dd", "dd/MM/yyyy", "yyyy/MM/dd"};
const char* const kTimeFormats[] = {"HH:mm:ss", "hh:mm:ss tt"};

// Tokens of new overlays come from one generator for the whole process, seeded once: two
// overlays made within the same second must not share a token. A token the camera already
// uses, or one this write made, is drawn again.
std::string DrawOsdToken(const std::set<std::string>& taken)
{
    // The engine is shared and changes state on each draw, so the lock is held for the whole loop.
    static std::mutex lock;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard<std::mutex> hold(lock);
    for (int i = 0; i < kTokenDraws; ++i) {
        const uint32_t r1 = engine() % 10000;
        const uint32_t r2 = engine() % 1000;
        // The number runs from 300 (0 + 0 + 300) to 11298 (9999 + 999 + 300).
        std::string token = "osdtoken_" + std::to_string(r1 + r2 + 300);
        if (taken.count(token) == 0) {
            return token;
        }
    }
    // After 64 taken draws the empty string reports failure; add_OSD then returns false without
    // contacting the camera.
    return std::string();
}

bool SameText(const char* text, const char* expected)
{
    return text != nullptr && std::strcmp(text, expected) == 0;
}

// How the first extension text of a plain overlay marks it: none, a channel name, or
// something else.
enum class NameMark { None, ChannelName, Other };

// Looks for the mark as plain text, without parsing XML, and accepts "true" only after it. An
// extension text of <ChannelName>true</ChannelName> gives ChannelName, the same with false gives
// Other, and an overlay without extension text gives None.
NameMark MarkOf(const tt__OSDTextConfiguration& text)
{
    const tt__OSDTextConfigurationExtension* extension = text.Extension;
    if (extension == nullptr || extension->__size <= 0 || extension->__any == nullptr ||
        extension->__any[0] == nullptr) {
        return NameMark::None;
    }
    const char* at = std::strstr(extension->__any[0], kChannelNameMark);
    return at != nullptr && std::strstr(at, "true") != nullptr ? NameMark::ChannelName : NameMark::Other;
}

// The overlay's point, when it has one with both coordinates; cameras may send any float.
bool PointOf(const tt__OSDConfiguration& osd, double& x, double& y)
{
    if (osd.Position == nullptr || osd.Position->Pos == nullptr || osd.Position->Pos->x == nullptr ||
        osd.Position->Pos->y == nullptr) {
        return false;
    }
    x = *osd.Position->Pos->x;
    y = *osd.Position->Pos->y;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    // Clamping keeps the pixel computed from the point inside the reference frame, since (x + 1) *
    // 0.5 then lies between 0 and 1.
    x = std::clamp(x, -1.0, 1.0);
    y = std::clamp(y, -1.0, 1.0);
    return true;
}

// Converting a double outside the range of uint16_t is undefined, hence the clamp before the cast.
// Fractions are cut off, not rounded.
uint16_t ToPixel(double value)
{
    return uint16_t(std::clamp(value, 0.0, 65535.0));
}

// Inverse of the pixel formula in ReadOSDs, measured from the frame's centre: with a size of 704,
// pixel 528 gives (528 - 352) / 352 = 0.5. A size of 0 or 1 has a half of 0 and yields 0 rather
// than a division by zero.
float ToCoordinate(int pixel, int size)
{
    const int half = size / 2;
    return half == 0 ? 0.0f : float(pixel - half) / float(half);
}

// The coordinates are optional elements held by pointer. Memory from soap_malloc belongs to the
// context, so nobody deletes it and it must not be used after the context is cleaned up. Null
// comes back when the allocation fails.
float* NewFloat(struct soap* s, float value)
{
    auto* p = static_cast<float*>(soap_malloc(s, sizeof(float)));
    if (p != nullptr) {
        *p = value;
    }
    return p;
}

int* NewInt(struct soap* s, int value)
{
    auto* p = static_cast<int*>(soap_malloc(s, sizeof(int)));
    if (p != nullptr) {
        *p = value;
    }
    return p;
}

// The type is set only on a text part made here; one the camera sent keeps its own type.
tt__OSDTextConfiguration& TextOf(struct soap* s, tt__OSDConfiguration& osd, const char* type)
{
    if (osd.TextString == nullptr) {
        osd.TextString = soap_new_tt__OSDTextConfiguration(s);
        osd.TextString->Type = soap_strdup(s, type);
    }
    return *osd.TextString;
}

// The name may fill the whole array without a terminating zero, so its length is bounded by the
// array size.
std::string ChannelNameOf(const VNNetNew_SoleLivingset_t& record)
{
    return std::string(record.ChnName, strnlen(record.ChnName, sizeof record.ChnName));
}

} // namespace

const char* CVNParamLive::get_dateMode(int code)
{
    // A code outside the table, such as 7, falls back to the first format instead of reading past
    // the end.
    return code >= 0 && code < int(std::size(kDateFormats)) ? kDateFormats[code] : kDateFormats[0];
}

const char* CVNParamLive::get_timeMode(int code)
{
    return code >= 0 && code < int(std::size(kTimeFormats)) ? kTimeFormats[code] : kTimeFormats[0];
}

// Returns the index of the first date-and-time overlay, or -1. SetParam uses that index to change
// or delete the entry in the same answer, so it is valid only for the answer passed in.
int CVNParamLive::have_Time(const _trt__GetOSDsResponse& answer)
{
    for (int i = 0; i < answer.__sizeOSDs && answer.OSDs != nullptr; ++i) {
        const tt__OSDTextConfiguration* text = answer.OSDs[i].TextString;
        if (text != nullptr && SameText(text->Type, kDateAndTime)) {
            return i;
        }
    }
    return -1;
}

int CVNParamLive::have_ChannelName(const _trt__GetOSDsResponse& answer)
{
    for (int i = 0; i < answer.__sizeOSDs && answer.OSDs != nullptr; ++i) {
        const tt__OSDTextConfiguration* text = answer.OSDs[i].TextString;
        // A plain overlay without any mark counts as the channel name too; only one whose
        // extension says something else is passed over.
        if (text != nullptr && SameText(text->Type, kPlain) && MarkOf(*text) != NameMark::Other) {
            return i;
        }
    }
    return -1;
}

void CVNParamLive::ReadOSDOptions(const _trt__GetOSDOptionsResponse& answer, VNNetNew_SoleLivingset_t& record)
{
    // A camera without text options offers no date formats; the read still succeeds.
    const tt__OSDConfigurationOptions* options = answer.OSDOptions;
    if (options == nullptr || options->TextOption == nullptr || options->TextOption->DateFormat == nullptr) {
        return;
    }
    const tt__OSDTextOptions& text = *options->TextOption;
    // Counts stored formats separately from offered ones, so null entries leave no gap and the
    // limit of 11 applies to what is stored.
    int slot = 0;
    for (int i = 0; i < text.__sizeDateFormat && slot < kDateFormatSlots; ++i) {
        const char* format = text.DateFormat[i];
        if (format == nullptr) {
            continue;
        }
        char* out = record.MulitRowOsdContent[slot++];
        // Copies at most 64 bytes and adds no terminator; a shorter format ends properly because
        // QueryParam zeroed the record beforehand.
        std::memcpy(out, format, strnlen(format, kDateFormatBytes));
    }
}

// Expects a zeroed record: fields are written only for what the overlays supply, so a missing
// overlay leaves its flag at 0 and an overlay without a usable point leaves its position
// untouched.
void CVNParamLive::ReadOSDs(const _trt__GetOSDsResponse& answer, VNNetNew_SoleLivingset_t& record) const
{
    for (int i = 0; i < answer.__sizeOSDs && answer.OSDs != nullptr; ++i) {
        const tt__OSDConfiguration& osd = answer.OSDs[i];
        const tt__OSDTextConfiguration* text = osd.TextString;
        if (text == nullptr || text->Type == nullptr) {
            continue;
        }
        double x = 0;
        double y = 0;
        const bool placed = PointOf(osd, x, y);
        if (SameText(text->Type, kDateAndTime)) {
            // A date format outside the table matches nothing and leaves DateMode as it was, 0 in
            // a fresh record.
            for (int code = 0; code < int(std::size(kDateFormats)); ++code) {
                if (SameText(text->DateFormat, kDateFormats[code])) {
                    record.DateMode = uint8_t(code);
                }
            }
            // Any format containing "tt" counts as twelve-hour, so "h:mm tt" also reads as 1. A
            // missing format reads as 0.
            record.TimeMode = text->TimeFormat != nullptr && std::strstr(text->TimeFormat, kTwelveHourMark) ? 1 : 0;
            if (placed) {
                // Maps -1..1 to 0..width, and for y flips the axis because pixels count downwards.
                // In a 704 by 576 frame the point (0.5, 0.5) becomes 704 * 1.5 * 0.5 = 528 and 576
                // * 0.5 * 0.5 = 144.
                record.DateTimePos_X = ToPixel(m_width * (x + 1) * 0.5);
                record.DateTimePos_Y = ToPixel(m_height * (1 - y) * 0.5);
            }
            record.PreviewTimeFlag = 1;
        } else if (SameText(text->Type, kPlain)) {
            const NameMark mark = MarkOf(*text);
            if (mark != NameMark::Other) {
                record.ChnNameFlag = 1;
            } else if (record.ChnNameFlag != 1) {
                continue;
            }
            if (placed) {
                record.ChnNamePos_X = ToPixel(m_width * (x + 1) * 0.5);
                record.ChnNamePos_Y = ToPixel(m_height * (1 - y) * 0.5);
            }
            // Cleared first so that a shorter name leaves no tail of an earlier one; a name as
            // long as the array is stored without a terminator.
            std::memset(record.ChnName, 0, sizeof record.ChnName);
            if (text->PlainText != nullptr) {
                std::memcpy(record.ChnName, text->PlainText, strnlen(text->PlainText, sizeof record.ChnName));
            }
        }
    }
}

bool CVNParamLive::GetOSDOptions(VNNetNew_SoleLivingset_t& record)
{
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__GetOSDOptions request;
    // The generated request takes a char*, hence the cast; the member string outlives the call.
    request.ConfigurationToken = const_cast<char*>(m_sourceConfigToken.c_str());
    _trt__GetOSDOptionsResponse answer;
    if (guard->GetOSDOptions(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    ReadOSDOptions(answer, record);
    return true;
}

bool CVNParamLive::GetOSD(VNNetNew_SoleLivingset_t& record)
{
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__GetOSDs request;
    request.ConfigurationToken = const_cast<char*>(m_sourceConfigToken.c_str());
    _trt__GetOSDsResponse answer;
    if (guard->GetOSDs(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    // The answer must be read while the guard is alive; ReadOSDs copies values into the record, so
    // nothing there points into the answer afterwards.
    ReadOSDs(answer, record);
    return true;
}

bool CVNParamLive::QueryParam(const VNNetQueryParamParam* param)
{
    VNNetNew_SoleLivingset_t record;
    // Tested before any request goes out, so a refused query costs no exchange with the camera.
    if (!ListRecordFits(param, sizeof record)) {
        return false;
    }
    std::memset(&record, 0, sizeof record);
    if (!GetOSDOptions(record) || !GetOSD(record)) {
        return false;
    }
    DeliverListRecord(param, &record, sizeof record);
    return true;
}

// Works both on a fetched overlay and on the empty one add_OSD builds, creating whatever part of
// the position is absent.
void CVNParamLive::SetPoint(struct soap* s, tt__OSDConfiguration& osd, int x, int y) const
{
    // A position the camera left out (or sent empty) becomes one placed by its point.
    if (osd.Position == nullptr) {
        osd.Position = soap_new_tt__OSDPosConfiguration(s);
    }
    if (osd.Position->Type == nullptr) {
        osd.Position->Type = soap_strdup(s, kCustomPosition);
    }
    if (osd.Position->Pos == nullptr) {
        osd.Position->Pos = soap_new_tt__Vector(s);
    }
    osd.Position->Pos->x = NewFloat(s, ToCoordinate(x, m_width));
    // Negated because the camera's y points up: in a 576 high frame, pixel 144 gives -(144 - 288)
    // / 288 = 0.5.
    osd.Position->Pos->y = NewFloat(s, -ToCoordinate(y, m_height));
}

// Replaces both formats, the font size and the point, but leaves the token alone, because SetOSD
// finds the overlay by it.
void CVNParamLive::ChangeTimeOSD(struct soap* s, tt__OSDConfiguration& osd, const VNNetNew_SoleLivingset_t& record) const
{
    tt__OSDTextConfiguration& text = TextOf(s, osd, kDateAndTime);
    text.DateFormat = soap_strdup(s, get_dateMode(record.DateMode));
    text.TimeFormat = soap_strdup(s, get_timeMode(record.TimeMode));
    text.FontSize = NewInt(s, kOsdFontSize);
    SetPoint(s, osd, record.DateTimePos_X, record.DateTimePos_Y);
}

// Unlike the time overlay, the font size stays as the camera sent it.
void CVNParamLive::ChangeChannelNameOSD(struct soap* s, tt__OSDConfiguration& osd,
                                        const VNNetNew_SoleLivingset_t& record) const
{
    tt__OSDTextConfiguration& text = TextOf(s, osd, kPlain);
    text.PlainText = soap_strdup(s, ChannelNameOf(record).c_str());
    SetPoint(s, osd, record.ChnNamePos_X, record.ChnNamePos_Y);
}

// A non-empty dateFormat makes a date-and-time overlay and text is ignored; an empty one makes a
// plain overlay from text and timeFormat is ignored.
bool CVNParamLive::add_OSD(int x, int y, int fontSize, const std::string& dateFormat, const std::string& timeFormat,
                           const std::string& text)
{
    const std::string token = DrawOsdToken(m_tokensInUse);
    if (token.empty()) {
        return false;
    }
    // Reserved before the request, so the token stays taken for the rest of this write even if the
    // camera refuses the overlay.
    m_tokensInUse.insert(token);
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    // The overlay's parts come from this guard's context and live until the function returns,
    // which covers the CreateOSD call.
    struct soap* s = guard.soap();
    auto* osd = soap_new_tt__OSDConfiguration(s);
    osd->token = soap_strdup(s, token.c_str());
    osd->VideoSourceConfigurationToken = soap_new_tt__OSDReference(s);
    osd->VideoSourceConfigurationToken->__item = soap_strdup(s, m_sourceConfigToken.c_str());
    osd->Type = tt__OSDType__Text;
    SetPoint(s, *osd, x, y);
    osd->TextString = soap_new_tt__OSDTextConfiguration(s);
    if (!dateFormat.empty()) {
        osd->TextString->Type = soap_strdup(s, kDateAndTime);
        osd->TextString->DateFormat = soap_strdup(s, dateFormat.c_str());
        osd->TextString->TimeFormat = soap_strdup(s, timeFormat.c_str());
    } else {
        osd->TextString->Type = soap_strdup(s, kPlain);
        osd->TextString->PlainText = soap_strdup(s, text.c_str());
    }
    osd->TextString->FontSize = NewInt(s, fontSize);
    _trt__CreateOSD request;
    request.OSD = osd;
    _trt__CreateOSDResponse answer;
    return guard->CreateOSD(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}

// The overlay may belong to another guard's context, as it does when SetParam calls; that guard
// must stay alive during the call.
bool CVNParamLive::set_OSD(tt__OSDConfiguration* osd)
{
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__SetOSD request;
    request.OSD = osd;
    _trt__SetOSDResponse answer;
    return guard->SetOSD(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}

bool CVNParamLive::remove_OSD(const char* token)
{
    if (token == nullptr) {
        return false;
    }
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    _trt__DeleteOSD request;
    request.OSDToken = const_cast<char*>(token);
    _trt__DeleteOSDResponse answer;
    return guard->DeleteOSD(m_serviceAddress.c_str(), nullptr, &request, &answer) == SOAP_OK;
}

bool CVNParamLive::SetParam(const VNNetSetParamParam* param)
{
    const auto* first = static_cast<const VNNetNew_SoleLivingset_t*>(FirstListRecord(param, sizeof(VNNetNew_SoleLivingset_t)));
    if (first == nullptr) {
        return false;
    }
    const VNNetNew_SoleLivingset_t record = *first;

    // The answer is changed in place and sent back, so its guard lives until the end.
    SoapProxyGuard<MediaBindingProxy> guard(new MediaBindingProxy);
    guard.set_credentials(m_deviceAddress, m_port, m_user, m_password);
    struct soap* s = guard.soap();
    _trt__GetOSDs request;
    request.ConfigurationToken = const_cast<char*>(m_sourceConfigToken.c_str());
    _trt__GetOSDsResponse answer;
    if (guard->GetOSDs(m_serviceAddress.c_str(), nullptr, &request, &answer) != SOAP_OK) {
        return false;
    }
    // Rebuilt from the fresh answer before any overlay is added, because add_OSD draws its token
    // against this set. Tokens from an earlier write are dropped here.
    m_tokensInUse.clear();
    for (int i = 0; i < answer.__sizeOSDs && answer.OSDs != nullptr; ++i) {
        if (answer.OSDs[i].token != nullptr) {
            m_tokensInUse.insert(answer.OSDs[i].token);
        }
    }

    // Flag and lookup give four cases: flag 1 creates a missing overlay or changes the present
    // one; any other flag value deletes a present overlay or does nothing.
    const int t = have_Time(answer);
    if (record.PreviewTimeFlag == 1) {
        bool done;
        if (t == -1) {
            done = add_OSD(record.DateTimePos_X, record.DateTimePos_Y, kOsdFontSize, get_dateMode(record.DateMode),
                           get_timeMode(record.TimeMode), std::string());
        } else {
            ChangeTimeOSD(s, answer.OSDs[t], record);
            done = set_OSD(&answer.OSDs[t]);
        }
        // Ends the write here, so a failed time overlay leaves the channel name unchanged on the
        // camera.
        if (!done) {
            return false;
        }
    } else if (t != -1 && !remove_OSD(answer.OSDs[t].token)) {
        return false;
    }

    // Searches the answer fetched above, not a new one. A time overlay already written stays in
    // effect if the name then fails.
    const int c = have_ChannelName(answer);
    if (record.ChnNameFlag == 1) {
        if (c == -1) {
            return add_OSD(record.ChnNamePos_X, record.ChnNamePos_Y, kOsdFontSize, std::string(), std::string(),
                           ChannelNameOf(record));
        }
        ChangeChannelNameOSD(s, answer.OSDs[c], record);
        return set_OSD(&answer.OSDs[c]);
    }
    // A name that is switched off and has no overlay needs no request and counts as success.
    return c == -1 || remove_OSD(answer.OSDs[c].token);
}
