// Fuzz entry of the network base page's merge and split of its three records: the first byte
// says which companions were read (bit 0 IPv6, bit 1 RTSP), the next 684 bytes are the base,
// IPv6 and RTSP records as the device delivered them (cut or zero-padded), the rest is a save
// text. The merged answer goes back through the split: every record it would send must come
// back as it was (texts up to their first NUL, the credential set the record's own mode
// picks, sizes set). The save text is then split over the records, which must never fault
// and, when the reader accepts it, leave every record its own size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "NetBase.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"

namespace {

using Records = NetBase::Records;

template <std::size_t Bytes>
std::size_t fill(vnparam::ParamRecord<Bytes>& record, const uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i < Bytes && i < size; ++i) record[i] = data[i];
    return size < Bytes ? size : Bytes;
}

// Texts the device sends are ASCII or UTF-8; bytes that are neither do not survive the JSON
// text, so the round trip is checked with 7-bit texts.
template <std::size_t Bytes>
void sevenBit(vnparam::ParamRecord<Bytes>& record, std::size_t at, std::size_t width)
{
    for (std::size_t i = at; i < at + width; ++i) record[i] &= 0x7F;
}

// A text as a save writes back what the answer showed: up to its first NUL, NUL-padded.
template <std::size_t Bytes>
void asSaved(vnparam::ParamRecord<Bytes>& record, std::size_t at, std::size_t width)
{
    vnparam::write_text(record.data(), Bytes, at, width, vnparam::read_text(record.data(), Bytes, at, width));
}

bool split(const Json::Value& saved, Records& records)
{
    vnparam::ParamJsonIn in(saved);
    NetBase::Split(in, records);
    return in.ok();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    Records records;
    records.ipv6Read = (data[0] & 1) != 0;
    records.rtspRead = (data[0] & 2) != 0;
    ++data;
    --size;
    std::size_t used = fill(records.base, data, size);
    used += fill(records.ipv6, data + used, size - used);
    used += fill(records.rtsp, data + used, size - used);
    const std::string text(reinterpret_cast<const char*>(data + used), size - used);

    const std::size_t credentials[] = {36, 72, 108, 144, 180, 216, 280, 316};
    for (std::size_t at : credentials) sevenBit(records.base, at, 36);
    sevenBit(records.base, 400, 16);
    for (std::size_t at : {8, 48, 88}) sevenBit(records.ipv6, at, 40);

    Json::Value back;
    if (!vnparam::ParamJsonText::parseSave(vnparam::ParamJsonText::answer(NetBase::Merge(records)), back)) {
        std::abort();
    }
    Records written = records;
    if (!split(back, written)) std::abort();

    Records expected = records;
    vnparam::set_record_size(expected.base);
    const uint8_t mode = records.base[24];
    if (mode == 1) {
        for (std::size_t at : {36, 72}) asSaved(expected.base, at, 36);
    } else if (mode == 3) {
        for (std::size_t at : {108, 144, 180, 216, 280, 316}) asSaved(expected.base, at, 36);
    } else if (mode == 4) {
        for (std::size_t at : {180, 216}) asSaved(expected.base, at, 36);
    }
    if (written.base != expected.base) std::abort();
    if (NetBase::SendsIpv6(records)) {
        vnparam::set_record_size(expected.ipv6);
        for (std::size_t at : {8, 48, 88}) asSaved(expected.ipv6, at, 40);
    }
    if (written.ipv6 != expected.ipv6) std::abort();
    if (NetBase::SendsRtsp(records)) vnparam::set_record_size(expected.rtsp);
    if (written.rtsp != expected.rtsp) std::abort();

    Json::Value saved;
    if (vnparam::ParamJsonText::parseSave(text, saved)) {
        Records other = records;
        if (split(saved, other)) {
            if (vnparam::le_load<uint32_t>(other.base.data()) != NetBase::kBaseBytes) std::abort();
            if (NetBase::SendsRtsp(records) && vnparam::le_load<uint32_t>(other.rtsp.data()) != NetBase::kRtspBytes) {
                std::abort();
            }
        }
    }
    return 0;
}
