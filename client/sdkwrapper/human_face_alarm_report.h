#ifndef VN_SDKWRAPPER_HUMAN_FACE_ALARM_REPORT_H
#define VN_SDKWRAPPER_HUMAN_FACE_ALARM_REPORT_H

// The face report session: the device's report channel delivers snapshot reports of faces
// and other objects, which reach the caller as JSON documents with a head text
// {"report type": 1 faces, 2 objects, "version": ...}; reports of any other type pass on as
// the device sent them, with the head's own type and version. A device has at most one such
// session. Its status is never reported to the caller.
//
// Threads: start and stop on the caller's thread; reports on the network SDK's channel
// thread, one at a time. `mutex_` makes a delivery and its running test one step; the work
// area belongs to the report callback and is released by the stop after the channel closed.

#include <cstdint>
#include <memory>
#include <vector>

#include "VNNet.h"
#include "base_instance.h"
#include "connection.h"
#include "face_snapshot_report.h"
#include "vn_sdk_wrapper.h"

class human_face_alarm_report : public base_instance {
public:
    static constexpr int32_t kKind = 2;

    // `use` may be null: the channel then fails to open as on a logged-out device.
    human_face_alarm_report(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~human_face_alarm_report() override;

    // 0 open; -1 the network SDK refused the channel.
    int start(const human_face_alarm_report_param* param);
    int stop() override;

    static void VNNetAlarmRequestInfoDataCallbackFun(const char* data, int32_t size, const VNReportHeadOut* head,
                                                     void* user);
    static void VNNetAlarmRequestStatusCallbackFun(void* status, void* user);

private:
    void on_report(const char* data, int32_t size, const VNReportHeadOut* head);

    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    void* net_handle_ = nullptr;
    vn_face_report_data_callback data_cb_ = nullptr;
    vn_json_callback status_cb_ = nullptr;
    void* user_ = nullptr;
    face_snapshot_report::work_area b64_;
    std::vector<face_snapshot_report::document> documents_;  // reused like the work area
};

#endif
