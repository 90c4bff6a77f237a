#ifndef VN_SDKWRAPPER_CONVERT_FILE_TYPE_H
#define VN_SDKWRAPPER_CONVERT_FILE_TYPE_H

// Conversion of a local record file into another format by the player's converter, which
// works on its own thread and reports its progress as {"progress": N}. Belongs to no
// device. Its end is reported only through the progress: the caller stops the session.
//
// Threads: start and stop on the caller's thread; progress on the converter's thread.
// `mutex_` makes a delivery and its running test one step.

#include <string>

#include "base_instance.h"
#include "vn_sdk_wrapper.h"

class convert_file_type : public base_instance {
public:
    convert_file_type();
    // A conversion still running is stopped: no progress reaches a gone caller.
    ~convert_file_type() override;

    // 0 converting, -1 the converter did not start, -3 not JSON.
    int start(const char* json, vn_json_callback callback, void* user);
    int stop() override;

    static int CONVERT_STATUS_CALLBACK_FUN(int status, void* user);

private:
    void* player_ = nullptr;
    void* user_ = nullptr;
    vn_json_callback result_cb_ = nullptr;
};

#endif
