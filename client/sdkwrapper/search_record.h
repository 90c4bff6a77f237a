#ifndef VN_SDKWRAPPER_SEARCH_RECORD_H
#define VN_SDKWRAPPER_SEARCH_RECORD_H

// A record search of one device: which days of a month hold recordings, or which record
// files lie in a span of one day. Each answer reaches the caller as a JSON text, each batch
// of answers ends with a null text; a day search may instead hand each batch over in one call,
// its texts and the null together. Every file the search reports is kept under a
// process-wide index until the search is destroyed, so that a download can name it.
//
// Threads: start and stop on the caller's thread; answers on a thread of the network SDK.
// No lock is held while the caller's callback runs: an answer passes `gate_` for the length
// of its calls, and stop() returns once no other thread holds a pass, so no callback runs
// after it; a callback may stop or restart its own search. The callbacks and their user
// data are written only while the gate is shut. `records_mutex_` guards the kept files,
// which the answers write and the device's download starts read.
//
// The search holds a use of its device's connection handle from its construction until its
// stop has cancelled the query.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <json/json.h>

#include "CallbackGate.h"
#include "VNNet.h"
#include "base_instance.h"
#include "connection.h"
#include "vn_sdk_wrapper.h"

class search_record : public base_instance {
public:
    // `use` may be null: the query then fails as on a logged-out device.
    search_record(CVNDevice* device, std::unique_ptr<connection::handle_use> use);
    ~search_record() override;

    // A month search when `month_cb` is given, else a day search: 0 started, -1 refused or
    // failed, -3 not JSON.
    int start(const char* json, vn_json_callback month_cb, vn_json_callback day_cb, void* user);
    // A day search whose answers reach `batch_cb` a batch at a time.
    int start(const char* json, vn_json_batch_callback batch_cb, void* user);
    int stop() override;
    bool get_record_detail(int index, record_entry* out) override;
    bool get_new_record_detail(int index, record_entry* out) override;
    int64_t get_record_size_in_range(const DateTime* begin, const DateTime* end) override;
    int64_t get_new_record_size_in_range(const DateTime* begin, const DateTime* end) override;

    static void VNNetQueryRecordDayOutlineCallbackFunEx(RecordDayOutlineRsp* records, uint32_t count, void* user);
    static void VNNetQueryRecordDetailCallbackFunEx(RecordDetailRsp* records, uint32_t count, void* user);
    static void VNNetNewQueryRecordDetailCallbackFunEx(NewRecordDetailRsp* records, uint32_t count, void* user);
    static void VNNetQueryRecordStatusCallbackFun(QueryStatusCallbackInfo* info, void* user);

    // The next answer index of the process-wide counter that searches and thumbnail runs
    // share (the first is 11).
    static int next_index();
    // The first of `count` consecutive answer indexes of the same counter (each the int of
    // its low 32 bits).
    static uint32_t take_indexes(uint32_t count);
    static int get_days_in_month(int year, int month);
    static DateTime make_time(int year, int month, int day, int hour, int minute, int second);
    // Reads a "%d-%d-%d %d:%d:%d" text; false when the key is missing, not a text, or the
    // date or time is out of its range.
    static bool read_date_time(const Json::Value& request, const char* key, DateTime& out);
    // Reads "%d-%d" with a month of 1-12.
    static bool read_month(const std::string& text, int& year, int& month);
    // The 256-bit channel mask of a month search's channel text; numbers outside 0-255 set
    // nothing.
    static void channel_mask(const std::string& text, uint32_t mask[8]);
    static std::string time_text(const DateTime& begin, const DateTime& end);
    // A day search's answer for one record: the JSON text of its index, size, time and type.
    static std::string record_answer(int index, const NewRecordDetailRsp& record);
    // The same text appended to `text`.
    static void append_record_answer(std::string& text, int index, const NewRecordDetailRsp& record);
    // Seconds since 1970-01-01 00:00:00 on the proleptic Gregorian calendar, no time zone.
    static int64_t seconds_of(const DateTime& t);
    // The bytes of a file of `size` bytes from `begin` to `end` that lie in the window.
    static int64_t size_in_window(int64_t window_begin, int64_t window_end, int64_t begin, int64_t end, uint32_t size);

protected:
    // Open from a start until the stop: answers call the caller only through it.
    CallbackGate gate_;

private:
    int start_search(const char* json, vn_json_callback month_cb, vn_json_callback day_cb,
                     vn_json_batch_callback batch_cb, void* user);
    // Whether an answer holding `pass` may still call the caller.
    bool live(const CallbackGate::Pass& pass) const { return running_.load() && pass.valid(); }
    void deliver(const CallbackGate::Pass& pass, vn_json_callback search_record::*which, const char* text);
    // A day search's text that ends no batch (a status), to whichever form of callback it has.
    void deliver_day(const CallbackGate::Pass& pass, const char* text);
    // The answer of each of the `count` records of `stride` bytes (their first `layout` bytes
    // read), indexed from `first`, then the null that ends the batch.
    void deliver_batch(const CallbackGate::Pass& pass, uint32_t first, const uint8_t* records, uint32_t count,
                       uint32_t stride, uint32_t layout);
    void keep_and_send(const CallbackGate::Pass& pass, const uint8_t* records, uint32_t count, uint32_t layout);
    // The record kept under `index` in `list`, found through its runs.
    struct kept_run;
    static bool find_kept(const std::vector<kept_run>& runs, const std::vector<NewRecordDetailRsp>& list, int index,
                          record_entry* out);
    static int64_t size_in_range(const std::vector<NewRecordDetailRsp>& list, const DateTime* begin,
                                 const DateTime* end);

    static std::atomic<uint64_t> s_global_index;

    std::unique_ptr<connection::handle_use> use_;
    void* login_handle_;
    uint32_t net_handle_ = 0;
    vn_json_callback month_cb_ = nullptr;
    vn_json_callback day_cb_ = nullptr;
    vn_json_batch_callback day_batch_cb_ = nullptr;
    void* user_ = nullptr;
    uint32_t channel_ = 0;
    uint32_t stream_type_ = 0;
    // The records of one answer: consecutive indexes from `first`, at `at` in their list.
    struct kept_run {
        uint32_t first;
        uint32_t count;
        std::size_t at;
        uint32_t channel;
        uint32_t stream_type;
    };
    std::mutex records_mutex_;
    // Both lists hold their records widened to the longer layout, in the order they came;
    // the runs say under which index each is kept.
    std::vector<NewRecordDetailRsp> records_;
    std::vector<NewRecordDetailRsp> new_records_;
    std::vector<kept_run> runs_;
    std::vector<kept_run> new_runs_;
};

#endif
