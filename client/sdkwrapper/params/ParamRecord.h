#ifndef VN_SDKWRAPPER_PARAMS_PARAMRECORD_H
#define VN_SDKWRAPPER_PARAMS_PARAMRECORD_H

// Device parameter records as the pages hold them: fixed-size byte blocks in the device's
// little-endian layout whose first u32 is the record's own size. Fields are read and
// written by offset; an offset known at compile time is checked against the record's size
// by a static_assert, so a layout that does not fit does not build. Offsets computed at run
// time (a loop over an item array) go through the checked forms, which read 0 and write
// nothing outside the record.
//
// Stores keep the low bytes of what they are given: 300 stored in one byte is 44, as the
// devices expect; the JSON side (ParamJsonIn) decides what is a valid number at all.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace vnparam {

template <std::size_t Bytes>
using ParamRecord = std::array<uint8_t, Bytes>;

// A field of a record: `At` bytes in, of type T (u8 ... u64, signed or not).
template <std::size_t At, typename T>
struct ParamField {
    static_assert(std::is_integral<T>::value, "record fields are integers");
    static constexpr std::size_t offset = At;
    static constexpr std::size_t width = sizeof(T);
    using type = T;
};

// A text field: `Width` bytes at `At`, NUL-padded, not necessarily NUL-terminated.
template <std::size_t At, std::size_t Width>
struct ParamText {
    static constexpr std::size_t offset = At;
    static constexpr std::size_t width = Width;
};

// Little-endian access to raw bytes; the caller has checked the bounds.
template <typename T>
T le_load(const uint8_t* at)
{
    using U = typename std::make_unsigned<T>::type;
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = U(v | (U(at[i]) << (8 * i)));
    return T(v);
}

template <typename T>
void le_store(uint8_t* at, T value)
{
    using U = typename std::make_unsigned<T>::type;
    const U v = U(value);
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = uint8_t(v >> (8 * i));
}

// Compile-time checked field access.
template <typename Field, std::size_t Bytes>
typename Field::type get(const ParamRecord<Bytes>& record)
{
    static_assert(Field::offset + Field::width <= Bytes, "field lies outside the record");
    return le_load<typename Field::type>(record.data() + Field::offset);
}

// Stores the low bytes of `value` that fit the field.
template <typename Field, std::size_t Bytes>
void put(ParamRecord<Bytes>& record, int64_t value)
{
    static_assert(Field::offset + Field::width <= Bytes, "field lies outside the record");
    le_store<typename Field::type>(record.data() + Field::offset, typename Field::type(uint64_t(value)));
}

// Run-time checked access: 0 / nothing written when the field does not lie in the record.
template <typename T>
T get_at(const uint8_t* data, std::size_t size, std::size_t at)
{
    if (data == nullptr || at > size || size - at < sizeof(T)) return T(0);
    return le_load<T>(data + at);
}

template <typename T>
bool put_at(uint8_t* data, std::size_t size, std::size_t at, int64_t value)
{
    if (data == nullptr || at > size || size - at < sizeof(T)) return false;
    le_store<T>(data + at, T(uint64_t(value)));
    return true;
}

// Text up to the first NUL or the width, whichever comes first.
std::string read_text(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width);
// How many leading bytes of `text` fit in `maxBytes` without splitting a UTF-8 character:
// the whole text when it fits, otherwise `maxBytes` stepped back to the start of a character
// that would straddle the limit. Text that is not UTF-8 where it is cut is cut plainly.
std::size_t utf8_whole_prefix(const std::string& text, std::size_t maxBytes);
// Zeroes the field and copies at most `width` bytes of the text: a text that fills the field
// has no NUL, a longer one is cut before the first character that does not fit whole
// (utf8_whole_prefix). Bytes after an inner NUL are copied as given.
void write_text(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, const std::string& text);

template <typename Text, std::size_t Bytes>
std::string get_text(const ParamRecord<Bytes>& record)
{
    static_assert(Text::offset + Text::width <= Bytes, "text field lies outside the record");
    return read_text(record.data(), Bytes, Text::offset, Text::width);
}

template <typename Text, std::size_t Bytes>
void put_text(ParamRecord<Bytes>& record, const std::string& text)
{
    static_assert(Text::offset + Text::width <= Bytes, "text field lies outside the record");
    write_text(record.data(), Bytes, Text::offset, Text::width, text);
}

// The record's own size in its first u32, as a save sends it.
template <std::size_t Bytes>
void set_record_size(ParamRecord<Bytes>& record)
{
    static_assert(Bytes >= 4, "a record begins with its u32 size");
    le_store<uint32_t>(record.data(), uint32_t(Bytes));
}

template <std::size_t Bytes>
ParamRecord<Bytes> sized_record()
{
    ParamRecord<Bytes> record{};
    set_record_size(record);
    return record;
}

}  // namespace vnparam

#endif
