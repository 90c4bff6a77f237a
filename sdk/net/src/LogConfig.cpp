/*
 * Reads the log settings from an INI file and passes them to CNetLog::Init. The parser calls
 * OnEntry for each entry, which fills a record that starts zeroed, so a switch missing from the
 * file stays off.
 */
#include "LogConfig.h"

#include <cctype>
#include <cstring>
#include <ini.h>
#include <string>

#include "NetLog.h"
#include "VNNet.h"

namespace vnnet {

namespace {

constexpr const char* kSection = "VNNetLogConig";
// The order must match the switch bytes that start at enableNetErr, because OnEntry stores by
// index: gEnableConnStatus, at index 2, sets the third byte.
constexpr const char* kSwitchNames[] = {
    "gEnableNetErr",         "gEnableBroadcastStatus",      "gEnableConnStatus",          "gEnableLoginStatus",
    "gEnableMsgStatus",      "gEnablePreviewStatus",        "gEnableFrameData",           "gEnableRecordPlayStatus",
    "gEnableDualtalkStatus", "gEnableDownloadRecordStatus", "gEnableRemoteUpgradeStatus", "gEnableRemoteParamImportStatus",
    "gEnableP2PStatus",
};
constexpr std::size_t kSwitchCount = sizeof kSwitchNames / sizeof kSwitchNames[0];

bool ParseBool(const char* value)
{
    std::string v(value);
    for (char& c : v) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Case does not matter, so "Yes" and "TRUE" switch on; other text, such as "2", switches off.
    return v == "true" || v == "yes" || v == "on" || v == "1";
}

int OnEntry(void* user, const char* section, const char* name, const char* value)
{
    auto* param = static_cast<VNNetInitLogParam*>(user);
    // Nonzero tells the parser to go on, so foreign sections and unknown names are skipped without
    // an error.
    if (std::strcmp(section, kSection) != 0) return 1;
    if (std::strcmp(name, "log_path") == 0) {
        // The last byte stays zero from the initialisation and ends a path that was cut.
        std::strncpy(param->logPath, value, sizeof param->logPath - 1);
        return 1;
    }
    uint8_t* switches = &param->enableNetErr;
    for (std::size_t i = 0; i < kSwitchCount; ++i) {
        if (std::strcmp(name, kSwitchNames[i]) == 0) switches[i] = ParseBool(value) ? 1 : 0;
    }
    return 1;
}

}  // namespace

bool CLogConfig::Load(const char* fileName)
{
    VNNetInitLogParam param{};
    if (fileName == nullptr || ini_parse(fileName, &OnEntry, &param) != 0) return false;
    CNetLog::Init(param);
    return true;
}

}  // namespace vnnet
