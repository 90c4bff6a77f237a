// Fuzz entry of the snapshot report decoder: any bytes give documents that are JSON objects
// of one list each, or nothing, and nothing is read outside the report. The first byte says
// whether the work area comes from an earlier, larger report, and whether the report header
// and the first record header are made plausible, so that random bytes reach the records.
#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "face_snapshot_report.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20)) return 0;
    face_snapshot_report::work_area area;
    std::vector<face_snapshot_report::document> out;
    if ((data[0] & 1) != 0) {
        const std::vector<char> larger(size * 2 + 64, 0);
        face_snapshot_report::decode(larger.data(), int(larger.size()), area, out);
        out.clear();
    }
    // An exact copy, so that a read past the report is a read past this heap block.
    std::vector<char> report(data + 1, data + size);
    if ((data[0] & 2) != 0 && report.size() >= 16) {
        static const uint8_t kRecordHeaders[] = {57, 68, 72, 80};
        const uint8_t version = uint8_t(2 + (data[0] >> 2) % 3);
        report[0] = 12;
        report[1] = report[2] = report[3] = 0;
        report[5] = report[6] = report[7] = 0;
        report[8] = char(version);
        report[9] = 0;
        report[12] = char(kRecordHeaders[(data[0] >> 4) & 3]);
        report[13] = report[14] = report[15] = 0;
    }
    const bool accepted =
        face_snapshot_report::decode(report.empty() ? nullptr : report.data(), int(report.size()), area, out);
    if (!accepted && !out.empty()) std::abort();
    if (out.size() > 2) std::abort();
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (const auto& d : out) {
        Json::Value value;
        std::string errors;
        if (!reader->parse(d.text.data(), d.text.data() + d.text.size(), &value, &errors)) std::abort();
        if (!value.isObject() || value.size() != 1) std::abort();
        const Json::Value& list = value.isMember("FaceInfo") ? value["FaceInfo"] : value["SnapedObjInfo"];
        if (!list.isArray() || list.empty()) std::abort();
        if (d.head.empty()) std::abort();
    }
    return 0;
}
