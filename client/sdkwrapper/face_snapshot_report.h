#ifndef VN_SDKWRAPPER_FACE_SNAPSHOT_REPORT_H
#define VN_SDKWRAPPER_FACE_SNAPSHOT_REPORT_H

// A device's snapshot report of faces and other objects, turned into the JSON documents the
// client reads: {"FaceInfo": [...]} for face records and {"SnapedObjInfo": [...]} for object
// records, pictures and face features as Base64 text.
//
// Layout (little-endian): a report header (header length, record count, version, shared-
// picture flag), then records, each a record header followed by its payloads 1 and 2, 3 from
// version 3, 4 from version 4. With the flag set the last counted record is a picture that
// every record without payload 4 shares.
//
// Pictures are encoded into a work area that the caller keeps from one report to the next,
// grown only for a report larger than half of it. A report whose headers are too short, or
// whose version is 0 or 255, gives nothing; a report cut short inside its records gives the
// records before the cut; a record with an impossible date is left out.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class face_snapshot_report {
public:
    struct document {
        std::string text;
        std::string head;
    };

    struct work_area {
        std::unique_ptr<char[]> data;
        uint32_t size = 0;  // 0 while none is allocated
    };

    static constexpr uint32_t kReportHeaderBytes = 12;

    // Fills `out` with the face document, then the object document, each only when it has
    // elements; texts already in `out` are reused, so that a caller keeping `out` from one
    // report to the next allocates nothing for them. False when the report is refused whole
    // (`out` empty).
    static bool decode(const char* data, int size, work_area& area, std::vector<document>& out);

    // {"report type": type, "version": version}.
    static std::string head_text(int type, int version);

    // Seconds since 1970-01-01 00:00:00 (no time zone) of a date whose year counts from
    // 2000; -1 for a date that does not exist.
    static int64_t seconds_of(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                              uint32_t second);

    // The record header bytes a version reads.
    static uint32_t record_header_bytes(uint32_t version);
};

#endif
