#ifndef VN_SDKWRAPPER_DOWNLOAD_RECORD_H
#define VN_SDKWRAPPER_DOWNLOAD_RECORD_H

// A download of a record file that a search reported (by file), or of a span of that
// file's channel (by time), into a local file; each status notice of the network SDK
// reaches the caller as {"status", "percent"}. The end of the transfer does not end the
// session: its caller stops it.
//
// Threads: start and stop on the caller's thread; notices on the network SDK's download
// thread. `mutex_` makes a notice's delivery and its running test one step.
//
// The session holds a use of its device's connection handle from its construction until
// its stop has ended the transfer.

#include <cstdint>
#include <memory>
#include <string>

#include "VNNet.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class download_record : public base_instance {
public:
    // Longest target name handed to the network SDK.
    static constexpr std::size_t kMaxNameBytes = 255;

    // `use` may be null: the transfer then fails to start as on a logged-out device.
    download_record(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~download_record() override;

    // `new_layout`: the entry's record has the longer layout. 0 started, -1 refused or
    // failed, -3 not JSON.
    int start(const record_entry& entry, const char* json, vn_json_callback callback, void* user, bool by_file,
              bool new_layout, uint64_t total_size);
    int stop() override;

    static void VNNetDownloadRecordStatusCallbackExFun(uint32_t code, uint32_t percent, uint32_t index, void* user);
    static const char* status_text(uint32_t code);

private:
    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    void* net_handle_ = nullptr;
    vn_json_callback result_cb_ = nullptr;
    void* user_ = nullptr;
    uint32_t channel_ = 0;
};

#endif
