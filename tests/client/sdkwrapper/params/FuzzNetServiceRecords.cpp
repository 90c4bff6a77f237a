// Fuzz entry of the RTSP, HTTPS, certificate, FTP, e-mail and SNMP pages. The first byte
// picks what is fuzzed:
//  - the certificate loader: the rest becomes a certificate file and a key file (each a run
//    of the input repeated, so that pairs beyond the 10,240-byte area occur), either of which
//    may be missing. Both must load and fill the area exactly when they fit, give 11 (and
//    nothing) when they do not, 10 when one is missing; the record outside the lengths and the
//    area must stay as it was. The certificate file also goes through the certificate sender,
//    which takes it whole up to 5,120 bytes and refuses it beyond.
//  - a page's record as the device delivered it (the input repeated over the record): it goes
//    out as the page's answer and comes back as a save, which must give back the same bytes
//    (texts cut at their first NUL, but for a text a save leaves as the device sent it). The
//    input read as a save text is then written over the record, which must never fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FTP.h"
#include "NetEmail.h"
#include "NewNetEmail.h"
#include "ParamJsonIn.h"
#include "ParamJsonText.h"
#include "ParamRecord.h"
#include "RTSP.h"
#include "SNMP.h"
#include "SSL.h"
#include "SXHTTPS.h"
#include "ScratchDir.h"
#include "SendCertificate.h"

namespace {

using vnparam::ParamJsonIn;
using vnparam::ParamJsonText;

void require(bool condition)
{
    if (!condition) std::abort();
}

std::vector<uint8_t> repeated(const uint8_t* data, std::size_t size, std::size_t times)
{
    std::vector<uint8_t> out;
    for (std::size_t t = 0; t < times; ++t) out.insert(out.end(), data, data + size);
    return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    require(file != nullptr);
    if (!bytes.empty()) require(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    std::fclose(file);
}

void certificateFiles(const uint8_t* data, std::size_t size)
{
    // Kept for the whole run and removed at its end.
    static vntest::ScratchDir dir("vn-fuzz-cert");
    require(!dir.path().empty());
    if (size < 3) return;
    const uint8_t flags = data[0];
    const std::size_t split = data[1] % (size - 2);
    const std::size_t times = 1 + data[2] % 32;
    data += 3;
    size -= 3;
    const std::vector<uint8_t> certificate = repeated(data, split, times);
    const std::vector<uint8_t> key = repeated(data + split, size - split, 1 + (flags >> 3) % 32);
    const bool certificateMissing = (flags & 1) != 0;
    const bool keyMissing = (flags & 2) != 0;
    const std::string certificatePath = dir.file(certificateMissing ? "absent.pem" : "cert.pem");
    const std::string keyPath = dir.file(keyMissing ? "absent.key" : "key.pem");
    writeFile(dir.file("cert.pem"), certificate);
    writeFile(dir.file("key.pem"), key);

    std::vector<uint8_t> readCertificate{1}, readKey{2};
    const int loaded = SXHTTPS::LoadFiles(certificatePath, keyPath, readCertificate, readKey);
    if (certificateMissing || keyMissing) {
        require(loaded == SXHTTPS::kFileNotOpened);
    } else if (certificate.size() + key.size() > SXHTTPS::kFileRoom) {
        require(loaded == SXHTTPS::kFilesTooLarge);
    } else {
        require(loaded == CParamBase::kSaveDone);
        require(readCertificate == certificate && readKey == key);
    }
    if (loaded != CParamBase::kSaveDone) {
        require(readCertificate.empty() && readKey.empty());
    } else {
        SXHTTPS::Record record{};
        for (std::size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i * 13 + flags);
        const SXHTTPS::Record before = record;
        require(SXHTTPS::PutFiles(record, readCertificate, readKey));
        for (std::size_t i = 0; i < 16; ++i) require(record[i] == before[i]);
        require(vnparam::le_load<uint32_t>(record.data() + 16) == certificate.size());
        require(vnparam::le_load<uint32_t>(record.data() + 20) == key.size());
        for (std::size_t i = 24; i < SXHTTPS::kFileArea; ++i) require(record[i] == 0);
        const uint8_t* area = record.data() + SXHTTPS::kFileArea;
        for (std::size_t i = 0; i < SXHTTPS::kFileRoom; ++i) {
            const std::size_t k = i - certificate.size();
            const uint8_t want = i < certificate.size() ? certificate[i] : k < key.size() ? key[k] : 0;
            require(area[i] == want);
        }
        ParamJsonText::answer(SXHTTPS::StructToJson(record));  // binary texts must not fault
    }

    Json::Value send(Json::objectValue);
    send["CerType"] = int(flags);
    send["bInstall"] = true;
    send["filePath"] = certificatePath;
    SendCertificate::Record sent{};
    const int built = SendCertificate::BuildRecord(send, sent);
    if (certificateMissing || certificate.size() > SendCertificate::kFileRoom) {
        require(built == CParamBase::kSaveFailed);
        return;
    }
    require(built == CParamBase::kSaveDone);
    require(vnparam::le_load<uint32_t>(sent.data() + 5128) == certificate.size());
    for (std::size_t i = 0; i < SendCertificate::kFileRoom; ++i) {
        require(sent[SendCertificate::kFileArea + i] == (i < certificate.size() ? certificate[i] : 0));
    }
}

struct TextRun {
    // `saved`: how much of it a save writes; 0 where a text handed back unchanged is not
    // written and the field keeps the device's bytes.
    std::size_t at, width, saved;
};

// The record's answer read back as a save over a copy: the same bytes, but for each text
// written back up to its first NUL. Texts are made 7-bit: other bytes do not survive the
// JSON text (their answer must still not fault).
template <typename Page, typename Record = typename Page::Record>
void roundTrip(const uint8_t* data, std::size_t size, const std::vector<TextRun>& texts)
{
    Record record{};
    for (std::size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(data[i % size] ^ (i * 31));
    ParamJsonText::answer(Page::StructToJson(record));
    for (const TextRun& t : texts) {
        for (std::size_t i = t.at; i < t.at + t.width; ++i) record[i] &= 0x7F;
    }
    Record expected = record;
    for (const TextRun& t : texts) {
        if (t.saved == 0) continue;
        vnparam::write_text(expected.data(), expected.size(), t.at, t.saved,
                            vnparam::read_text(expected.data(), expected.size(), t.at, t.width));
    }
    Json::Value back;
    require(ParamJsonText::parseSave(ParamJsonText::answer(Page::StructToJson(record)), back));
    Record written = record;
    ParamJsonIn in(back);
    Page::JsonToStruct(in, written);
    require(in.ok());
    require(written == expected);

    Json::Value saved;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (ParamJsonText::parseSave(text, saved)) {
        ParamJsonIn other(saved);
        Page::JsonToStruct(other, written);
    }
}

// The FTP page's record and list element in one go.
struct FtpPair {
    using Record = FTP::Record;
    static FTP::Element element;
    static Json::Value StructToJson(const Record& record) { return FTP::StructToJson(record, element); }
    static void JsonToStruct(ParamJsonIn& in, Record& record)
    {
        FTP::Element written = element;
        FTP::JsonToStruct(in, record, written);
        if (in.ok() && written != element) std::abort();
    }
};
FTP::Element FtpPair::element{};

std::vector<TextRun> emailTexts(std::size_t first, std::size_t width)
{
    std::vector<TextRun> texts;
    for (std::size_t i = 0; i < 6; ++i) texts.push_back({first + i * width, width, width});
    texts.push_back({first + 6 * width + 8, width, width});
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const uint8_t pick = data[0] % 8;
    ++data;
    --size;
    switch (pick) {
    case 0: certificateFiles(data, size); break;
    case 1: roundTrip<RTSP>(data, size, {{16, 32, 32}, {48, 32, 32}}); break;
    case 2: roundTrip<SSL>(data, size, {}); break;
    case 3: roundTrip<SXHTTPS>(data, size, {{16, 40, 0}, {56, SXHTTPS::kFileRoom, 0}}); break;
    case 4: roundTrip<NetEmail>(data, size, emailTexts(4, 36)); break;
    case 5: roundTrip<NewNetEmail>(data, size, emailTexts(8, 128)); break;
    case 6:
        roundTrip<SNMP>(data, size,
                        {{88, 16, 16}, {104, 16, 16}, {120, 32, 32}, {152, 32, 32}, {192, 16, 16}, {208, 16, 16},
                         {224, 16, 16}, {248, 16, 16}, {264, 16, 16}, {280, 16, 16}});
        break;
    default:
        for (std::size_t i = 0; i < FtpPair::element.size(); ++i) FtpPair::element[i] = uint8_t(data[i % size] + i);
        roundTrip<FtpPair>(data, size,
                           {{4, 16, 16}, {20, 64, 64}, {84, 64, 64}, {160, 128, 0}, {288, 64, 64}, {352, 64, 64},
                            {416, 4096, 4096}, {4512, 64, 64}, {4576, 4096, 4096}, {8672, 64, 64}, {8776, 16, 16}});
        break;
    }
    return 0;
}
