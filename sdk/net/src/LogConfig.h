#ifndef VNNET_LOG_CONFIG_H
#define VNNET_LOG_CONFIG_H

// The log configuration read at library initialisation: section "VNNetLogConig" with
// "log_path" and the thirteen area switches under their own names.

namespace vnnet {

class CLogConfig {
public:
    // False when the file cannot be read or parsed (nothing changes then). Otherwise the
    // switches are set and the log file opened as VNNetInitLog would.
    static bool Load(const char* fileName);
};

}  // namespace vnnet

#endif
