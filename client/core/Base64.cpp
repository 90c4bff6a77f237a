/*
 * Converts between bytes and Base64 text, once for std::string and once for caller-supplied
 * buffers. Both encoders feed the same grouping code and differ only in where each character goes.
 * The two decoders share the character lookup but treat bad input differently: Base64::Decode
 * skips foreign characters, while base64_64_to_bits gives up with -1 at the first one.
 */
#include "Base64.h"

const std::string Base64::_base64_table =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Six-bit value of an alphabet character, -1 for any other byte (128 and above included).
int sextet(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Packs three bytes into 24 bits and hands put four 6-bit characters, highest first. The bytes of
// "Man" make 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
template <typename Sink>
void encodeInto(const unsigned char* in, int len, Sink put)
{
    int i = 0;
    for (; i + 2 < len; i += 3) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put(kAlphabet[v & 63]);
    }
    // One or two bytes left over are filled up with zero bits and padded: "M" gives "TQ==" and
    // "Ma" gives "TWE=".
    if (len - i == 1) {
        const unsigned v = in[i] << 16;
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put('=');
        put('=');
    } else if (len - i == 2) {
        const unsigned v = (in[i] << 16) | (in[i + 1] << 8);
        put(kAlphabet[(v >> 18) & 63]);
        put(kAlphabet[(v >> 12) & 63]);
        put(kAlphabet[(v >> 6) & 63]);
        put('=');
    }
}

} // namespace

std::string Base64::Encode(const unsigned char* data, int len)
{
    std::string out;
    if (data == nullptr || len <= 0) {
        return out;
    }
    out.reserve(static_cast<size_t>((len + 2) / 3) * 4);
    encodeInto(data, len, [&out](char c) { out.push_back(c); });
    return out;
}

std::string Base64::Decode(const char* text, int len)
{
    std::string out;
    if (text == nullptr) {
        return out;
    }
    // bits collects 6 bits per character and bitCount tells how many are still unwritten. For "TQ"
    // the values 19 and 16 make 12 bits: the top 8 give 0x4D, and the last 4 are dropped at the
    // end.
    unsigned bits = 0;
    int bitCount = 0;
    int inGroup = 0; // alphabet characters of the current group of four
    for (int i = 0; i < len && text[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '=') {
            // One character of a group carries only six bits: padding may follow it only
            // as "==".
            if (inGroup == 1) {
                const bool nextInText = i + 1 < len && text[i + 1] != '\0';
                if (nextInText && text[i + 1] != '=') {
                    return std::string();
                }
            }
            continue;
        }
        const int v = sextet(c);
        if (v < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<unsigned>(v);
        bitCount += 6;
        inGroup = (inGroup + 1) % 4;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

void base64_bits_to_64(char* out, const unsigned char* in, int len)
{
    char* p = out;
    // Null or empty input writes just the terminating zero.
    if (in != nullptr && len > 0) {
        encodeInto(in, len, [&p](char c) { *p++ = c; });
    }
    *p = '\0';
}

int base64_64_to_bits(unsigned char* out, const char* in)
{
    // A leading "+ " is stepped over. After it, a carriage return at once means no data and gives
    // 0, whereas an empty text fails the first lookup below and gives -1.
    if (in[0] == '+' && in[1] == ' ') {
        in += 2;
    }
    if (in[0] == '\r') {
        return 0;
    }
    int written = 0;
    for (;;) {
        // Checked one by one, so a text that ends inside a group is never read past its
        // terminating zero.
        const int a = sextet(static_cast<unsigned char>(in[0]));
        if (a < 0) {
            return -1;
        }
        const int b = sextet(static_cast<unsigned char>(in[1]));
        if (b < 0) {
            return -1;
        }
        const bool thirdPad = in[2] == '=';
        const int c = thirdPad ? 0 : sextet(static_cast<unsigned char>(in[2]));
        if (c < 0) {
            return -1;
        }
        const bool fourthPad = in[3] == '=';
        const int d = fourthPad ? 0 : sextet(static_cast<unsigned char>(in[3]));
        if (d < 0) {
            return -1;
        }
        // A padded place counts as zero bits here, and the flags then hold back its byte: "TWE="
        // writes two bytes. Bytes of earlier groups stay in out even if a later group fails.
        const unsigned v = (a << 18) | (b << 12) | (c << 6) | d;
        out[written++] = static_cast<unsigned char>(v >> 16);
        if (!thirdPad) {
            out[written++] = static_cast<unsigned char>(v >> 8);
            if (!fourthPad) {
                out[written++] = static_cast<unsigned char>(v);
            }
        }
        in += 4;
        // Padding in the fourth place, the terminating zero or a carriage return ends the text;
        // whatever follows is not looked at.
        if (fourthPad || in[0] == '\0' || in[0] == '\r') {
            return written;
        }
    }
}
