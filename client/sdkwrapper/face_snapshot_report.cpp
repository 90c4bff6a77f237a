#include "face_snapshot_report.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kVersionNone = 0;
constexpr uint32_t kVersionInvalid = 255;
constexpr uint32_t kSharedHeaderBytes = 12;  // header length and payload-1 size

// Record header offsets.
constexpr uint64_t kChannel = 4;
constexpr uint64_t kSize1 = 8;
constexpr uint64_t kSize2 = 12;
constexpr uint64_t kSnapId = 16;
constexpr uint64_t kStart = 36;
constexpr uint64_t kEnd = 44;
constexpr uint64_t kObjectType = 54;
constexpr uint64_t kScore = 56;
constexpr uint64_t kSize3 = 64;
constexpr uint64_t kSize4 = 68;

constexpr uint8_t kFace = 0;
constexpr uint8_t kObjectA = 1;
constexpr uint8_t kObjectB = 2;

uint32_t u32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t u16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

int32_t s32(const uint8_t* p)
{
    return int32_t(u32(p));
}

// A text in the work area: offset and length (length 0: absent).
struct text_ref {
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct element {
    uint32_t snap_id = 0;
    uint32_t channel = 0;
    uint8_t type = 0;
    uint8_t score = 0;
    int64_t start = 0;
    int64_t end = 0;
    text_ref p1, p2, p3, p4;
};

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The two characters of every 12-bit group: three bytes become two look-ups and one store.
struct pair_table {
    uint16_t pairs[4096];
    pair_table()
    {
        for (int i = 0; i < 4096; ++i) {
            const char two[2] = {kAlphabet[i >> 6], kAlphabet[i & 63]};
            std::memcpy(&pairs[i], two, 2);
        }
    }
};

const pair_table& pairs()
{
    static const pair_table table;
    return table;
}

// Encodes into the work area at `used`; false when it does not fit.
bool encode(const uint8_t* in, uint64_t n, face_snapshot_report::work_area& area, uint64_t& used, text_ref& ref)
{
    const uint64_t length = (n + 2) / 3 * 4;
    if (used + length + 1 > area.size) return false;
    const uint16_t* table = pairs().pairs;
    char* out = area.data.get() + used;
    const uint8_t* end = in + n / 3 * 3;
    for (; in != end; in += 3, out += 4) {
        const uint32_t v = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
        const uint32_t four = uint32_t(table[v >> 12]) | uint32_t(table[v & 0xFFF]) << 16;
        std::memcpy(out, &four, 4);
    }
    const uint64_t rest = n % 3;
    if (rest != 0) {
        const bool two = rest == 2;
        const uint32_t v = uint32_t(in[0]) << 16 | (two ? uint32_t(in[1]) << 8 : 0);
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = two ? kAlphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
        out += 4;
    }
    *out = '\0';
    ref.offset = used;
    ref.length = length;
    used += length + 1;
    return true;
}

void add_key(std::string& out, bool& first, const char* key)
{
    if (!first) out += ',';
    first = false;
    out += '"';
    out += key;
    out += "\":";
}

void add_number(std::string& out, bool& first, const char* key, int64_t value)
{
    add_key(out, first, key);
    out += std::to_string(value);
}

void add_text(std::string& out, bool& first, const char* key, const face_snapshot_report::work_area& area,
              const text_ref& ref)
{
    if (ref.length == 0) return;
    add_key(out, first, key);
    out += '"';
    out.append(area.data.get() + ref.offset, ref.length);
    out += '"';
}

void face_element(std::string& out, const element& e, const face_snapshot_report::work_area& area,
                  const text_ref& shared)
{
    // Keys in the order the JSON library writes them.
    bool first = true;
    out += '{';
    add_number(out, first, "Chn", e.channel);
    add_number(out, first, "EndTime", e.end);
    add_text(out, first, "Feature", area, e.p3);
    add_text(out, first, "Image2", area, e.p1);
    add_text(out, first, "Image3", area, e.p2);
    add_text(out, first, "Image4", area, e.p4.length != 0 ? e.p4 : shared);
    add_number(out, first, "Score", e.score);
    add_number(out, first, "SnapId", e.snap_id);
    add_number(out, first, "StartTime", e.start);
    out += '}';
}

void object_element(std::string& out, const element& e, const face_snapshot_report::work_area& area,
                    const text_ref& shared)
{
    bool first = true;
    out += '{';
    add_text(out, first, "Background", area, e.p4.length != 0 ? e.p4 : shared);
    add_number(out, first, "Chn", e.channel);
    add_number(out, first, "EndTime", e.end);
    add_text(out, first, "ObjectImage", area, e.p1);
    add_number(out, first, "SnapId", e.snap_id);
    add_number(out, first, "StartTime", e.start);
    add_number(out, first, "Type", e.type);
    out += '}';
}

int64_t date_at(const uint8_t* p)
{
    return face_snapshot_report::seconds_of(u16(p), p[2], p[3], p[4], p[5], p[6]);
}

}  // namespace

uint32_t face_snapshot_report::record_header_bytes(uint32_t version)
{
    if (version >= 4) return uint32_t(kSize4 + 4);
    if (version == 3) return uint32_t(kSize3 + 4);
    return uint32_t(kScore + 1);
}

int64_t face_snapshot_report::seconds_of(uint32_t year, uint32_t month, uint32_t day, uint32_t hour,
                                         uint32_t minute, uint32_t second)
{
    static const uint8_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int64_t y = 2000 + int64_t(year);
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return -1;
    if (day > uint32_t(kDays[month - 1] + (month == 2 && leap ? 1 : 0))) return -1;
    // Days from the civil date (proleptic Gregorian), 64-bit throughout.
    const int64_t ya = month <= 2 ? y - 1 : y;
    const int64_t era = ya / 400;
    const int64_t yoe = ya - era * 400;
    const int64_t mp = (int64_t(month) + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + int64_t(day) - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + int64_t(hour) * 3600 + int64_t(minute) * 60 + int64_t(second);
}

std::string face_snapshot_report::head_text(int type, int version)
{
    return "{\"report type\":" + std::to_string(type) + ",\"version\":" + std::to_string(version) + "}";
}

bool face_snapshot_report::decode(const char* data, int size, work_area& area, std::vector<document>& out)
{
    // The documents' texts keep their capacity from one report to the next.
    std::size_t documents = 0;
    auto next_document = [&]() -> document& {
        if (out.size() <= documents) out.emplace_back();
        document& d = out[documents++];
        d.text.clear();
        d.head.clear();
        return d;
    };
    if (data == nullptr || size < int(kReportHeaderBytes)) {
        out.clear();
        return false;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    const uint64_t total = uint64_t(size);
    const uint64_t header = u32(bytes);
    const uint32_t count = u32(bytes + 4);
    const uint32_t version = u16(bytes + 8);
    const bool shared_flag = bytes[10] != 0;
    if (header < kReportHeaderBytes || header > total || version == kVersionNone || version >= kVersionInvalid) {
        out.clear();
        return false;
    }

    const uint64_t wanted = total * 2;
    if (area.size < wanted) {
        area.data.reset();
        area.size = 0;
        area.data.reset(new (std::nothrow) char[wanted]);
        if (!area.data) {
            out.clear();
            return false;
        }
        area.size = uint32_t(wanted);
    }

    const uint32_t to_read = shared_flag ? (count > 0 ? count - 1 : 0) : count;
    const uint64_t need = record_header_bytes(version);
    const int payloads = version >= 4 ? 4 : version == 3 ? 3 : 2;
    std::vector<element> elements;
    uint64_t pos = header;
    uint64_t used = 0;
    uint32_t read = 0;
    bool faces = false;
    bool objects = false;
    while (read < to_read) {
        if (pos + need > total) break;
        const uint8_t* r = bytes + pos;
        const uint64_t record_header = u32(r);
        if (record_header < need) break;
        const int32_t sizes[4] = {s32(r + kSize1), s32(r + kSize2), version >= 3 ? s32(r + kSize3) : 0,
                                  version >= 4 ? s32(r + kSize4) : 0};
        uint64_t cursor = pos + record_header;
        if (cursor > total) break;
        uint64_t offsets[4] = {0, 0, 0, 0};
        bool cut = false;
        for (int k = 0; k < payloads; ++k) {
            if (sizes[k] <= 0) continue;
            if (cursor + uint64_t(sizes[k]) > total) {
                cut = true;
                break;
            }
            offsets[k] = cursor;
            cursor += uint64_t(sizes[k]);
        }
        if (cut) break;
        element e;
        e.channel = u32(r + kChannel);
        e.snap_id = u32(r + kSnapId);
        e.type = r[kObjectType];
        e.score = r[kScore];
        e.start = date_at(r + kStart);
        e.end = date_at(r + kEnd);
        const bool face = e.type == kFace;
        const bool object = e.type == kObjectA || e.type == kObjectB;
        pos = cursor;
        ++read;
        if (e.start < 0 || e.end < 0 || (!face && !object)) continue;
        text_ref* refs[4] = {&e.p1, &e.p2, &e.p3, &e.p4};
        bool fits = true;
        for (int k = 0; k < payloads && fits; ++k) {
            if (sizes[k] <= 0 || (object && (k == 1 || k == 2))) continue;
            fits = encode(bytes + offsets[k], uint64_t(sizes[k]), area, used, *refs[k]);
        }
        if (!fits) break;
        faces = faces || face;
        objects = objects || object;
        elements.push_back(e);
    }

    text_ref shared;
    if (shared_flag && read > 0 && pos + kSharedHeaderBytes <= total) {
        const uint64_t shared_header = u32(bytes + pos);
        const int32_t shared_size = s32(bytes + pos + kSize1);
        if (shared_header >= kSharedHeaderBytes && shared_size > 0 &&
            pos + shared_header + uint64_t(shared_size) <= total) {
            encode(bytes + pos + shared_header, uint64_t(shared_size), area, used, shared);
        }
    }

    uint64_t face_bytes = 32;
    for (const element& e : elements) face_bytes += 160 + e.p1.length + e.p2.length + e.p3.length + e.p4.length + shared.length;
    if (faces) {
        document& d = next_document();
        d.text.reserve(face_bytes);
        d.text += "{\"FaceInfo\":[";
        bool first = true;
        for (const element& e : elements) {
            if (e.type != kFace) continue;
            if (!first) d.text += ',';
            first = false;
            face_element(d.text, e, area, shared);
        }
        d.text += "]}";
        d.head = head_text(1, int(version));
    }
    if (objects) {
        document& d = next_document();
        d.text.reserve(face_bytes);
        d.text += "{\"SnapedObjInfo\":[";
        bool first = true;
        for (const element& e : elements) {
            if (e.type == kFace) continue;
            if (!first) d.text += ',';
            first = false;
            object_element(d.text, e, area, shared);
        }
        d.text += "]}";
        d.head = head_text(2, int(version));
    }
    out.resize(documents);
    return true;
}
