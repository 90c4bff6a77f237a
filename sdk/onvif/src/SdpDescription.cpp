/*
 * Turns an SDP text into a list of media sections and decodes the codec parameter sets they carry.
 * Parse goes line by line: an m= line opens a section and sets defaults from its payload type, and
 * the a= lines after it refine that section through ReadAttribute. ParameterSets later picks the
 * Base64 values out of a section's fmtp map and decodes them with DecodeBase64.
 */
#include "SdpDescription.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <openssl/evp.h>

namespace vnonvif {

namespace {

struct StaticType {
    int payloadType;
    const char* codec;
    int clockRate;
};

// RFC 3551 static payload types a camera may use without a=rtpmap.
constexpr StaticType kStaticTypes[] = {{0, "PCMU", 8000}, {3, "GSM", 8000},   {5, "DVI4", 8000},
                                       {8, "PCMA", 8000}, {9, "G722", 8000},  {26, "JPEG", 90000}};

std::string Upper(std::string text)
{
    // The unsigned char parameter matters: toupper is undefined for negative values, which bytes
    // above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return std::string();
    }
    const std::size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// A bounded non-negative integer at the front of the text; -1 when there is none.
int LeadingInt(const std::string& text)
{
    long value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const std::size_t start = i;
    // Nine digits at most are read, so the value fits an int; further digits are ignored and any
    // other character ends the number.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 9; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return i == start ? -1 : int(value);
}

// "96 rest" with the number matching the section's payload type.
bool ForPayload(const std::string& value, const SdpMedia& m, std::string& rest)
{
    const std::size_t space = value.find(' ');
    // Only the payload type kept from the m= line matches, so mappings for other formats of the
    // same section are passed over.
    if (space == std::string::npos || LeadingInt(value) != m.payloadType) {
        return false;
    }
    rest = Trim(value.substr(space + 1));
    return true;
}

void ReadAttribute(const std::string& name, const std::string& value, SdpMedia& m)
{
    std::string rest;
    if (name == "control") {
        m.control = value;
    } else if (name == "rtpmap" && ForPayload(value, m, rest)) {
        // codec/clock[/channels]
        const std::size_t slash = rest.find('/');
        // For 96 mpeg4-generic/16000/2 this gives codec MPEG4-GENERIC, clock rate 16000 and 2
        // channels. Without a second slash the channel count stays as it was.
        m.codec = Upper(rest.substr(0, slash));
        if (slash != std::string::npos) {
            m.clockRate = std::max(0, LeadingInt(rest.substr(slash + 1)));
            const std::size_t slash2 = rest.find('/', slash + 1);
            if (slash2 != std::string::npos) {
                m.channels = std::max(1, LeadingInt(rest.substr(slash2 + 1)));
            }
        }
    } else if (name == "fmtp" && ForPayload(value, m, rest)) {
        std::size_t pos = 0;
        while (pos <= rest.size()) {
            std::size_t end = rest.find(';', pos);
            if (end == std::string::npos) {
                end = rest.size();
            }
            const std::string item = Trim(rest.substr(pos, end - pos));
            // Only the first equals sign separates key and value, so Base64 padding at the end of
            // a value survives. Keys are lowercased because ParameterSets looks them up that way;
            // a repeated key keeps its last value.
            const std::size_t eq = item.find('=');
            if (eq != std::string::npos && eq > 0) {
                m.fmtp[Lower(Trim(item.substr(0, eq)))] = Trim(item.substr(eq + 1));
            }
            pos = end + 1;
        }
    } else if (name == "framerate" || name == "x-framerate") {
        // Adding 0.5 rounds to the nearest whole rate: 29.97 becomes 30. Text that is not a number
        // gives 0.
        m.frameRate = std::max(0, int(std::strtod(value.c_str(), nullptr) + 0.5));
    } else if (name == "x-dimensions") {
        const std::size_t comma = value.find(',');
        if (comma != std::string::npos) {
            // The width read stops at the comma: 1920,1080 gives 1920 here and 1080 from the text
            // behind the comma.
            m.width = std::max(0, LeadingInt(value));
            m.height = std::max(0, LeadingInt(value.substr(comma + 1)));
        }
    }
}

} // namespace

bool SdpDescription::Parse(const std::string& text)
{
    control.clear();
    media.clear();
    ignoredMedia = 0;
    bool inMedia = false;
    bool keeping = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Trimming also removes the carriage return, so both CRLF and bare LF line ends work.
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.size() < 2 || line[1] != '=') {
            continue;
        }
        const char kind = line[0];
        const std::string value = line.substr(2);
        if (kind == 'm') {
            inMedia = true;
            // Sections beyond the limit are counted but not stored. Clearing the keeping flag also
            // drops their attributes, which would otherwise overwrite those of the last stored
            // section.
            if (media.size() >= kMaxMedia) {
                keeping = false;
                ++ignoredMedia;
                continue;
            }
            keeping = true;
            SdpMedia m;
            // <media> <port> <proto> <fmt> ...
            const std::size_t s1 = value.find(' ');
            // Each search depends on the one before it, so a short m= line leaves the later
            // positions at npos and the matching fields at their defaults.
            const std::size_t s2 = s1 == std::string::npos ? s1 : value.find(' ', s1 + 1);
            const std::size_t s3 = s2 == std::string::npos ? s2 : value.find(' ', s2 + 1);
            m.medium = Lower(value.substr(0, s1));
            if (s2 != std::string::npos) {
                m.protocol = value.substr(s2 + 1, s3 == std::string::npos ? std::string::npos : s3 - s2 - 1);
            }
            if (s3 != std::string::npos) {
                m.payloadType = LeadingInt(value.substr(s3 + 1));
                if (m.payloadType > 127) {
                    m.payloadType = -1;
                }
            }
            // The static table is applied first, so an rtpmap line that follows can still replace
            // the codec and clock rate.
            for (const StaticType& st : kStaticTypes) {
                if (st.payloadType == m.payloadType) {
                    m.codec = st.codec;
                    m.clockRate = st.clockRate;
                }
            }
            media.push_back(m);
            continue;
        }
        if (kind != 'a') {
            continue;
        }
        const std::size_t colon = value.find(':');
        // An attribute without a colon is a bare flag: the whole text becomes the name and its
        // value is empty.
        const std::string name = Lower(value.substr(0, colon));
        const std::string attr = colon == std::string::npos ? std::string() : Trim(value.substr(colon + 1));
        // Before the first m= line, control describes the whole session; other session attributes
        // are ignored.
        if (!inMedia) {
            if (name == "control") {
                control = attr;
            }
        } else if (keeping) {
            ReadAttribute(name, attr, media.back());
        }
    }
    return !media.empty() || ignoredMedia > 0;
}

bool SdpDescription::DecodeBase64(const std::string& input, std::vector<uint8_t>& out)
{
    // Cameras often leave the padding out; it is put back before decoding. One character
    // over a whole group can never be Base64.
    std::string text = input;
    if (text.size() % 4 == 1) {
        return false;
    }
    const bool padded = !text.empty() && text.back() == '=';
    // Text that already carries padding must consist of whole groups, since only fully unpadded
    // input is completed below.
    if (padded && text.size() % 4 != 0) {
        return false;
    }
    // Two left-over characters get two signs and three get one; the outer modulo adds none to a
    // whole group.
    text.append((4 - text.size() % 4) % 4, '=');
    if (text.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool pad = c == '=';
        // Padding may stand only in the last two places, and a sign in the first of them needs
        // another after it.
        if (pad && i + 2 < text.size()) {
            return false;
        }
        if (pad && i + 1 < text.size() && text[i + 1] != '=') {
            return false;
        }
        // The decoder strips some surrounding white space by itself, so the alphabet is checked
        // here to keep the text length and the decoded length in step.
        if (!pad && !std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') {
            return false;
        }
    }
    out.assign(text.size() / 4 * 3 + 1, 0);
    const int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0) {
        return false;
    }
    // EVP_DecodeBlock counts padded positions as zero bytes: QQ== returns 3, and taking off the
    // two signs leaves the one real byte.
    std::size_t padding = 0;
    if (text[text.size() - 1] == '=') {
        ++padding;
    }
    if (text[text.size() - 2] == '=') {
        ++padding;
    }
    out.resize(std::size_t(length) - padding);
    return true;
}

// Sets come out in the order of the keys below, not in the order of the fmtp line: video,
// sequence, then picture sets, and last the combined H.264 list.
std::vector<std::vector<uint8_t>> SdpDescription::ParameterSets(const SdpMedia& m)
{
    std::vector<std::string> texts;
    auto add = [&](const char* key) {
        auto it = m.fmtp.find(key);
        if (it == m.fmtp.end()) {
            return;
        }
        std::size_t pos = 0;
        while (pos <= it->second.size()) {
            std::size_t end = it->second.find(',', pos);
            if (end == std::string::npos) {
                end = it->second.size();
            }
            texts.push_back(Trim(it->second.substr(pos, end - pos)));
            pos = end + 1;
        }
    };
    add("sprop-vps");
    add("sprop-sps");
    add("sprop-pps");
    add("sprop-parameter-sets");
    std::vector<std::vector<uint8_t>> sets;
    for (const std::string& t : texts) {
        std::vector<uint8_t> bytes;
        // An entry that is empty or not valid Base64 is skipped without failing the others, so the
        // result may be shorter than the list or empty.
        if (DecodeBase64(t, bytes) && !bytes.empty()) {
            sets.push_back(std::move(bytes));
        }
    }
    return sets;
}

} // namespace vnonvif
