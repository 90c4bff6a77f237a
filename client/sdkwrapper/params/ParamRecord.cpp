#include "ParamRecord.h"

#include "ParamJsonText.h"
#include "ParamWriteProbe.h"

namespace vnparam {

namespace {

template <typename S, typename U>
bool fits_width(FieldSign sign, int64_t value)
{
    if (sign == FieldSign::Signed) return fits_in<S>(value);
    if (sign == FieldSign::Unsigned) return fits_in<U>(value);
    return fits_in<S>(value) || fits_in<U>(value);
}

}  // namespace

bool put_width(uint8_t* at, std::size_t width, FieldSign sign, int64_t value)
{
    bool fits = false;
    switch (width) {
    case 1: fits = fits_width<int8_t, uint8_t>(sign, value); break;
    case 2: fits = fits_width<int16_t, uint16_t>(sign, value); break;
    case 4: fits = fits_width<int32_t, uint32_t>(sign, value); break;
    default: return false;
    }
    if (!fits) {
        ParamRefusal::note();
        return false;
    }
    const uint64_t bits = uint64_t(value);
    for (std::size_t i = 0; i < width; ++i) at[i] = uint8_t(bits >> (8 * i));
    return true;
}

std::string read_text(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width)
{
    if (data == nullptr || at >= size) return std::string();
    if (width > size - at) width = size - at;
    const char* text = reinterpret_cast<const char*>(data + at);
    return std::string(text, strnlen(text, width));
}

namespace {

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Bytes of the character a lead byte starts; 0 for a continuation or an invalid byte.
std::size_t sequence_length(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

std::size_t utf8_whole_prefix(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes) return text.size();
    // The first byte left out: when it continues a character, that character straddles the
    // limit and is left out whole, provided its lead byte really starts such a character.
    std::size_t start = maxBytes;
    for (int steps = 0; steps < 3 && start > 0 && is_continuation(static_cast<unsigned char>(text[start])); ++steps)
        --start;
    if (start == maxBytes || is_continuation(static_cast<unsigned char>(text[start]))) return maxBytes;
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[start]));
    if (length > maxBytes - start) return start;
    return maxBytes;
}

void write_text_cut(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, const std::string& text)
{
    if (data == nullptr || at >= size) return;
    if (width > size - at) width = size - at;
    std::memset(data + at, 0, width);
    std::memcpy(data + at, text.data(), utf8_whole_prefix(text, width));
}

bool write_text(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, const std::string& text)
{
    ParamWriteProbe::text(width);
    if (data == nullptr || width == 0 || at > size || width > size - at) {
        ParamRefusal::note();
        return false;
    }
    if (text.size() > width) {
        // The field's own text as its answer handed it out (bytes that are no UTF-8 come out
        // longer) goes back as the device sent it.
        if (text == ParamJsonText::handedOut(read_text(data, size, at, width))) return true;
        ParamRefusal::note();
        return false;
    }
    std::memset(data + at, 0, width);
    std::memcpy(data + at, text.data(), text.size());
    return true;
}

}  // namespace vnparam
