#ifndef VN_SDKWRAPPER_PARAMS_PARAMRECORD_H
#define VN_SDKWRAPPER_PARAMS_PARAMRECORD_H

// Device parameter records as the pages hold them: fixed-size byte blocks in the device's
// little-endian layout whose first u32 is the record's own size. Fields are read and
// written by offset; an offset known at compile time is checked against the record's size
// by a static_assert, so a layout that does not fit does not build. Offsets computed at run
// time (a loop over an item array) go through the checked forms, which read 0 and write
// nothing outside the record.
//
// A store never cuts a value to fit: a value outside its field's type (300 or -5 in an
// unsigned byte, 40000 in a signed short) is refused, the field keeps the bytes it had, and
// the refusal is noted for the thread (ParamRefusal) under the key read last. A save reader
// (ParamJsonIn) alive meanwhile is then no longer ok(), so the save sends nothing: a device
// never stores something other than what the operator typed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "ParamRefusal.h"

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

// Whether `value` is a value of T (no cut, no change of sign).
template <typename T>
bool fits_in(int64_t value)
{
    if (std::is_signed<T>::value) {
        return value >= int64_t(std::numeric_limits<T>::min()) && value <= int64_t(std::numeric_limits<T>::max());
    }
    return value >= 0 && uint64_t(value) <= uint64_t(std::numeric_limits<T>::max());
}

// Little-endian access to raw bytes; the caller has checked the bounds.
template <typename T>
T le_load(const uint8_t* at)
{
    using U = typename std::make_unsigned<T>::type;
    U v = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The host's own order: one load, where the loop below is not always merged into one.
    std::memcpy(&v, at, sizeof v);
#else
    for (std::size_t i = 0; i < sizeof(T); ++i) v = U(v | (U(at[i]) << (8 * i)));
#endif
    return T(v);
}

template <typename T>
void le_store(uint8_t* at, T value)
{
    using U = typename std::make_unsigned<T>::type;
    const U v = U(value);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(at, &v, sizeof v);
#else
    for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = uint8_t(v >> (8 * i));
#endif
}

// Compile-time checked field access.
template <typename Field, std::size_t Bytes>
typename Field::type get(const ParamRecord<Bytes>& record)
{
    static_assert(Field::offset + Field::width <= Bytes, "field lies outside the record");
    return le_load<typename Field::type>(record.data() + Field::offset);
}

// Stores `value` when it is a value of the field's type; otherwise refuses (see above) and
// answers false.
template <typename Field, std::size_t Bytes>
bool put(ParamRecord<Bytes>& record, int64_t value)
{
    static_assert(Field::offset + Field::width <= Bytes, "field lies outside the record");
    using T = typename Field::type;
    if (!fits_in<T>(value)) {
        ParamRefusal::note();
        return false;
    }
    le_store<T>(record.data() + Field::offset, T(uint64_t(value)));
    return true;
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
    if (!fits_in<T>(value)) {
        ParamRefusal::note();
        return false;
    }
    le_store<T>(data + at, T(uint64_t(value)));
    return true;
}

// How a field whose width is known only at run time reads its bytes: as one type, or, where
// the layout does not say, either sign (-128 ... 255 in a byte).
enum class FieldSign : uint8_t { Unsigned, Signed, Either };

// Stores `value` in the `width` bytes at `at` (1, 2 or 4; nothing for another width) when it
// is a value of such a field; otherwise refuses as put_at does.
bool put_width(uint8_t* at, std::size_t width, FieldSign sign, int64_t value);

// Text up to the first NUL or the width, whichever comes first.
std::string read_text(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width);
// How many leading bytes of `text` fit in `maxBytes` without splitting a UTF-8 character:
// the whole text when it fits, otherwise `maxBytes` stepped back to the start of a character
// that would straddle the limit. Text that is not UTF-8 where it is cut is cut plainly.
std::size_t utf8_whole_prefix(const std::string& text, std::size_t maxBytes);
// Zeroes the field and copies the text when its bytes fit the field (a text that fills the
// field has no NUL; bytes after an inner NUL are copied as given). A longer text is never cut:
// it is refused as a number outside its field is, and the field keeps its bytes; so is any
// text for a field of no bytes or one that does not lie whole in the record. The field's own
// text as an answer hands it out (longer where its bytes are no UTF-8) keeps the field as read.
bool write_text(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, const std::string& text);

// For blocks built from what the operator did not type (a request to try settings, a camera
// a search found): zeroes the field and copies the text cut before the first character that
// does not fit whole (utf8_whole_prefix); nothing for a field outside the data.
void write_text_cut(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, const std::string& text);

template <typename Text, std::size_t Bytes>
void put_text_cut(ParamRecord<Bytes>& record, const std::string& text)
{
    static_assert(Text::offset + Text::width <= Bytes, "text field lies outside the record");
    write_text_cut(record.data(), Bytes, Text::offset, Text::width, text);
}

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
