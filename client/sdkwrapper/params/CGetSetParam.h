#ifndef VN_SDKWRAPPER_PARAMS_CGETSETPARAM_H
#define VN_SDKWRAPPER_PARAMS_CGETSETPARAM_H

// Export and import of a device's parameter file (page key 161121, no device command code).
// Both take {"filePath": ..., "fileName": ...} and move the whole file on a connection of
// their own to the device.
//
// Export (request data, type 900) asks the device for its parameter backup and writes the
// backup's data part to filePath + "/" + fileName ("/ipcParamPage" when the name is empty):
// "suc", "no_right" when the device refuses for lack of rights, else "err". The file is
// written under a temporary name and put in place only when every byte was written, so a
// failed export never leaves a file, whole or partial, and never spoils an older one; a
// backup that never arrived, or whose lengths do not fit what came, writes nothing. A failed
// export after the device was asked says why (ParamQueryFailure.h): {"Export": "empty"} when
// the device sent nothing, {"Export": "unusable", "Bytes": n} when what it sent is no backup,
// {"Export": "unwritten", "File": name, "Error": the system's reason} when the file could not
// be written.
//
// Import (save, type 2000) reads the file filePath, at most 393,216 bytes, into the block,
// names it fileName (cut to 31 bytes) and sends it: 1 accepted, 2 refused for lack of rights,
// 0 otherwise. With filePath or fileName empty the block goes as the page holds it (the last
// export's backup, the last imported file, or zeros). A file that cannot be opened or read,
// or is larger, returns 0 with nothing sent and the block unchanged.
//
// Keys of another type than text in either request refuse it unsent.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "CParamBase.h"

class CGetSetParam : public CParamBase {
public:
    static constexpr int32_t kMessage = 161121;
    static constexpr uint32_t kHeadBytes = 40;
    static constexpr uint32_t kNameBytes = 32;
    static constexpr uint32_t kDataBytes = 393216;
    static constexpr uint32_t kBlockBytes = kHeadBytes + kDataBytes;
    static constexpr const char* kAnswerDone = "suc";
    static constexpr const char* kDefaultFileName = "/ipcParamPage";

    // The unit that the device sends on export and takes on import, little-endian.
#pragma pack(push, 1)
    struct FileBlock {
        uint32_t totalLength;  // data length + 40
        uint32_t dataLength;   // at most kDataBytes
        char name[kNameBytes];  // NUL-terminated, zero-filled
        uint8_t data[kDataBytes];
    };
#pragma pack(pop)

    CGetSetParam();
    ~CGetSetParam() override;

    std::string QueryAll(std::string data) override;
    int SaveAll(std::string text) override;

    // The block as the page holds it.
    const FileBlock& block() const { return *block_; }

private:
    static void onBackup(void* data, uint32_t size, void* user);
    // False with the system's reason in `error` when the file could not be written whole.
    bool writeDataPart(const std::string& path, std::string& error) const;

    std::unique_ptr<FileBlock> block_;
    bool backupArrived_ = false;  // during one export
    uint32_t backupBytes_ = 0;    // what the device sent during one export
};

#endif
