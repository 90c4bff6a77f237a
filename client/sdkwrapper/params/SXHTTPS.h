#ifndef VN_SDKWRAPPER_PARAMS_SXHTTPS_H
#define VN_SDKWRAPPER_PARAMS_SXHTTPS_H

// The device's HTTPS certificate (command 827, one 10,296-byte record per device): the
// HTTPS switch, the certificate file type, whether the device holds a certificate, and a
// 10,240-byte area for the certificate and its key. A save that names both a certificate
// file ("CerFile") and a key file ("KeyFile") on the client's disk sends their bytes one
// after the other in the area, with their lengths; without both, the area and lengths go
// out zero and only the switches count.
//
// Both files are read, and their sizes checked, before anything of the record changes: a
// file that does not open answers 10 and a pair larger than the area 11, and then nothing
// is sent and the record held stays as the last query or save left it. A defaults read
// answers the current values; a refused read answers "no_right" and holds nothing. The
// certificate and key bytes never reach a log line.

#include <cstdint>
#include <string>
#include <vector>

#include "ParamSinglePage.h"

class SXHTTPS : public vnparam::ParamSinglePage<10296> {
public:
    static constexpr int32_t kMessage = 827;
    static constexpr std::size_t kFileArea = 56;
    static constexpr std::size_t kFileRoom = 10240;
    // Page results of a save beyond the common ones.
    static constexpr int kFileNotOpened = 10;
    static constexpr int kFilesTooLarge = 11;

    SXHTTPS();

    using ParamSinglePage::QueryAll;
    std::string QueryAll(bool) override { return querySingle(false); }
    int SaveAll(std::string text) override;

    static Json::Value StructToJson(const Record& record);
    // The switches of a save; the file area is PutFiles' work.
    static void JsonToStruct(vnparam::ParamJsonIn& in, Record& record);
    // Both files' bytes: kSaveDone, kFileNotOpened (either file; it wins over size) or
    // kFilesTooLarge (more than kFileRoom together). The vectors are empty unless done.
    static int LoadFiles(const std::string& certificatePath, const std::string& keyPath,
                         std::vector<uint8_t>& certificate, std::vector<uint8_t>& key);
    // Clears bytes 16 to the end, then puts the two lengths at 16 and 20 and the bytes one
    // after the other at 56. False, and the record untouched, when they do not fit.
    static bool PutFiles(Record& record, const std::vector<uint8_t>& certificate, const std::vector<uint8_t>& key);

protected:
    Json::Value toJson(const Record& record) const override { return StructToJson(record); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record) const override { JsonToStruct(in, record); }
};

#endif
