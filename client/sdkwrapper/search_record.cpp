/*
 * Runs a month or day query for recordings and hands the answers on as JSON texts. start_search
 * fills the SDK's parameters, opens the gate and sends the query; the SDK then calls the static
 * callbacks, which find the object through the user pointer and must get a pass from the gate
 * before touching it. Day records are also kept under process-wide indexes, guarded by
 * records_mutex_, so that lookups and size sums work later from an index or a time span. stop
 * cancels the query, closes the gate and only then clears the callbacks and gives up the
 * connection.
 */
#include "search_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "CVNDevice.h"
#include "json_read.h"
#include "preview.h"
#include "wrapper_log.h"

namespace {

constexpr uint32_t kOutlineBytes = 12;
constexpr uint32_t kDetailBytes = 28;
constexpr uint32_t kNewDetailBytes = 48;
constexpr uint32_t kQueryKindDetail = 3;
constexpr uint32_t kQueryKindNewDetail = 4;
constexpr int kChannels = 256;

// Copies out of the SDK's answers are bounded by these byte counts, so a struct that changed size
// must stop the build.
static_assert(sizeof(RecordDetailRsp) == kDetailBytes, "record layout");
static_assert(sizeof(NewRecordDetailRsp) == kNewDetailBytes, "record layout");

}  // namespace

// The casts cut silently, so callers check the ranges first, as read_date_time and read_month do.
DateTime search_record::make_time(int year, int month, int day, int hour, int minute, int second)
{
    DateTime t{};
    t.year = uint16_t(year);
    t.month = uint8_t(month);
    t.day = uint8_t(day);
    t.hour = uint8_t(hour);
    t.minute = uint8_t(minute);
    t.second = uint8_t(second);
    return t;
}

std::atomic<uint64_t> search_record::s_global_index{10};

int search_record::next_index()
{
    // The counter is 64 bits wide but an index keeps the low 32, so it turns negative past
    // 2147483647 and in time wraps. The first index handed out is 11.
    return int(uint32_t(++s_global_index));
}

uint32_t search_record::take_indexes(uint32_t count)
{
    // fetch_add returns the old value, hence the + 1. With the counter at 10, taking 3 returns 11,
    // reserves 11 to 13 and leaves the counter at 13.
    return uint32_t(s_global_index.fetch_add(count) + 1);
}

// The handle is read from use_, since the parameter has been moved from by then; use_ must
// therefore be declared before login_handle_ in the class.
search_record::search_record(CVNDevice* device, std::unique_ptr<connection::handle_use> use)
    : base_instance(device, kSearchRecord, "search_record", device->tag()), use_(std::move(use)),
      login_handle_(use_ != nullptr ? use_->get() : nullptr)
{
}

search_record::~search_record()
{
    // The SDK holds this object's address as user data, so the query has to be cancelled and its
    // callbacks finished before the members go.
    stop();
}

int search_record::get_days_in_month(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returning 0 lets read_date_time reject a bad month through its day check, as no day from 1
    // up fits into 0 days.
    if (month < 1 || month > 12) return 0;
    // Centuries are leap years only when divisible by 400: 2000 has a 29 February, 1900 has not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool search_record::read_date_time(const Json::Value& request, const char* key, DateTime& out)
{
    const Json::Value* value = request.isObject() ? request.find(key, key + std::strlen(key)) : nullptr;
    if (value == nullptr || !value->isString()) return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // All six numbers are required, with or without leading zeros; text after the seconds is
    // ignored.
    if (std::sscanf(value->asCString(), "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) {
        return false;
    }
    // The day is checked against its own month: "2023-02-29 00:00:00" fails, the same day of 2024
    // passes. out is written only after every check, so a failure leaves it as it was.
    if (year < 0 || year > 65535 || day < 1 || day > get_days_in_month(year, month) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        return false;
    }
    out = make_time(year, month, day, hour, minute, second);
    return true;
}

bool search_record::read_month(const std::string& text, int& year, int& month)
{
    // Reads just the first two numbers, so "2024-05-17" also passes as May 2024. The outputs may
    // already be changed when false is returned.
    if (std::sscanf(text.c_str(), "%d-%d", &year, &month) != 2) return false;
    return year >= 0 && year <= 65535 && month >= 1 && month <= 12;
}

void search_record::channel_mask(const std::string& text, uint32_t mask[8])
{
    std::fill(mask, mask + 8, 0u);
    if (text.empty() || text == "all") {
        std::fill(mask, mask + 8, 0xFFFFFFFFu);
        return;
    }
    std::size_t from = 0;
    // Splits at single spaces; the last piece has no space behind it, and moving from beyond the
    // size ends the loop. "0 33" sets bit 0 of mask[0] and bit 1 of mask[1].
    while (from <= text.size()) {
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string piece = text.substr(from, to - from);
        errno = 0;
        // Text that is no number counts as channel 0.
        const long channel = std::strtol(piece.c_str(), nullptr, 10);
        // A number too large for a long, a negative one and any from 256 up are dropped without
        // failing the request.
        if (errno == 0 && channel >= 0 && channel < kChannels) mask[channel / 32] |= 1u << (channel % 32);
        from = to + 1;
    }
}

namespace {

// The two digits of each number below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes a non-negative number as "%0*d" prints it (at least `width` digits) at `out`;
// the end of what it wrote.
char* put_padded(char* out, uint64_t value, int width)
{
    // The fields of a time: two digits, written at once.
    if (width == 2 && value < 100) {
        // The pair of a number starts at twice its value: 7 copies the two characters at offset
        // 14, "07".
        std::memcpy(out, kDigitPairs + 2 * value, 2);
        return out + 2;
    }
    // Twenty digits hold the largest 64-bit number.
    char digits[20];
    int n = 20;
    // Fills the buffer from its end, two digits a round: 12345 stores "45", then "23", and leaves
    // 1 for the single digit below.
    while (value >= 100) {
        n -= 2;
        std::memcpy(digits + n, kDigitPairs + 2 * (value % 100), 2);
        value /= 100;
    }
    if (value >= 10) {
        n -= 2;
        std::memcpy(digits + n, kDigitPairs + 2 * value, 2);
    } else {
        digits[--n] = char('0' + value);
    }
    // Zeros are added only up to the width, never cutting a longer number: year 24 at width 4
    // gives "0024", year 12345 keeps its five digits.
    for (int i = 20 - n; i < width; ++i) *out++ = '0';
    std::memcpy(out, digits + n, std::size_t(20 - n));
    return out + (20 - n);
}

// N counts the literal's terminator, which is left out so that the next piece follows directly.
template <std::size_t N>
char* put_text(char* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + (N - 1);
}

// Writes no terminator; callers use the returned end to know the length, and need kTimeBytes of
// room.
char* put_time(char* out, const DateTime& t)
{
    out = put_padded(out, t.year, 4);
    *out++ = '-';
    out = put_padded(out, t.month, 2);
    *out++ = '-';
    out = put_padded(out, t.day, 2);
    *out++ = ' ';
    out = put_padded(out, t.hour, 2);
    *out++ = ':';
    out = put_padded(out, t.minute, 2);
    *out++ = ':';
    return put_padded(out, t.second, 2);
}

// The longest time text: a five-digit year, five fields of up to three digits (a device
// may send any byte) and their five separators.
constexpr std::size_t kTimeBytes = 5 + 5 * 3 + 5;
// The longest record answer: the keys and punctuation, an index of 11 characters, a size
// and a type of 10 digits and two times.
constexpr std::size_t kAnswerBytes = 53 + 11 + 10 + 10 + 2 * kTimeBytes + 3;

void append_time(std::string& out, const DateTime& t)
{
    char text[kTimeBytes];
    out.append(text, std::size_t(put_time(text, t) - text));
}

}  // namespace

std::string search_record::time_text(const DateTime& b, const DateTime& e)
{
    std::string text;
    // Two ordinary times of 19 characters and the three between them make 41, so one allocation is
    // enough.
    text.reserve(48);
    append_time(text, b);
    text.append(" - ");
    append_time(text, e);
    return text;
}

std::string search_record::record_answer(int index, const NewRecordDetailRsp& record)
{
    std::string text;
    text.reserve(112);
    append_record_answer(text, index, record);
    return text;
}

void search_record::append_record_answer(std::string& text, int index, const NewRecordDetailRsp& record)
{
    // The text the JSON writer makes of {"index", "size", "time", "type"} (keys in its
    // order, tab-indented), written directly: a day holds thousands of records, and the
    // writer's streams cost more than the rest of an answer's way to the client.
    char answer[kAnswerBytes];
    char* out = answer;
    out = put_text(out, "{\n\t\"index\" : ");
    if (index < 0) {
        *out++ = '-';
        // Widened before the sign is turned, since -2147483648 has no positive counterpart in an
        // int.
        out = put_padded(out, uint64_t(-int64_t(index)), 1);
    } else {
        out = put_padded(out, uint64_t(index), 1);
    }
    out = put_text(out, ",\n\t\"size\" : ");
    out = put_padded(out, record.size, 1);
    out = put_text(out, ",\n\t\"time\" : \"");
    out = put_time(out, record.begin);
    out = put_text(out, " - ");
    out = put_time(out, record.end);
    out = put_text(out, "\",\n\t\"type\" : ");
    out = put_padded(out, record.recordType, 1);
    out = put_text(out, "\n}");
    text.append(answer, std::size_t(out - answer));
}

int64_t search_record::seconds_of(const DateTime& t)
{
    // Days from the civil date (proleptic Gregorian), counted from 1970-01-01.
    const int64_t y = int64_t(t.year) - (t.month <= 2 ? 1 : 0);
    // Rounds down for a negative year too, which occurs for January and February of year 0, where
    // y is -1.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t m = t.month;
    // The year is taken to begin in March, which puts the leap day at its end. The term before the
    // day gives the days of the months gone by: 0 for March, 31 for April, 61 for May.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + int64_t(t.day) - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make 400 years, and 719468 shifts the count so that 1970-01-01 gives 0: 4 *
    // 146097 + 135080 - 719468. The time is taken as it stands, with no zone applied.
    const int64_t days = era * 146097 + doe - 719468;
    return days * 86400 + int64_t(t.hour) * 3600 + int64_t(t.minute) * 60 + int64_t(t.second);
}

// Estimates the bytes of a file that fall into a window, taking them as spread evenly over its
// duration. The window runs from w to e and the file from b to f, all in seconds.
int64_t search_record::size_in_window(int64_t w, int64_t e, int64_t b, int64_t f, uint32_t size)
{
    // Single precision keeps 24 significant bits, so the share of a large file is approximate.
    const float s = float(size);
    const float d = float(f - b);
    if (b > e || f < w) return 0;
    // A file of no length lies wholly inside or outside the window.
    if (f - b <= 0) return size;
    // The file starts before the window and ends in it. With the window 100 to 200, a file of 1000
    // bytes from 50 to 150 counts 1000 * 50 / 100 = 500.
    if (f <= e && b < w) return int64_t(s * float(f - w) / d);
    // The file runs out over the window's end: from 150 to 250, the first 50 of its 100 seconds
    // count.
    if (b > w && f > e) return int64_t(s * float(e - b) / d);
    // The file covers the window on both sides: from 50 to 250, 100 of its 200 seconds count.
    if (b < w && f > e) return int64_t(s * float(e - w) / d);
    return size;
}

int search_record::start(const char* json, vn_json_callback month_cb, vn_json_callback day_cb, void* user)
{
    // A month callback, when given, makes this a month query and the day callback is not used;
    // without one it is a day query.
    return start_search(json, month_cb, day_cb, nullptr, user);
}

int search_record::start(const char* json, vn_json_batch_callback batch_cb, void* user)
{
    // With both single-text callbacks null, the day query's answers go out through the batch
    // callback.
    return start_search(json, nullptr, nullptr, batch_cb, user);
}

int search_record::start_search(const char* json, vn_json_callback month_cb, vn_json_callback day_cb,
                                vn_json_batch_callback batch_cb, void* user)
{
    // Comes before anything is read or changed: the fields set below are read by callbacks of a
    // running query, so that query must be over first. A request that then fails to parse has
    // still ended it.
    stop();
    Json::Value request;
    if (!vnwrap::parse_object(json, request)) {
        vnwrap::log_line("[%s] call <search_record start> error:vn_parse_json_error\n", tag_.c_str());
        return -3;
    }
    const bool month = month_cb != nullptr;
    stream_type_ = preview::stream_code(vnwrap::read_string(request, "stream type"));
    const uint32_t recordType = vnwrap::read_uint(request, "record type");
    const bool detail = vnwrap::read_bool(request, "detail info");
    const uint32_t count = vnwrap::read_uint(request, "count");
    if (month) {
        int year = 0, mon = 0;
        if (!read_month(vnwrap::read_string(request, "time"), year, mon)) {
            vnwrap::log_line("[%s] call <search_record_month start> error:vn_parse_time_error\n", tag_.c_str());
            return -1;
        }
        VNNetRecordByMonthParam param;
        std::memset(&param, 0, sizeof param);
        channel_mask(vnwrap::read_text(request, "channel"), param.channelMask);
        param.recordType = recordType;
        param.streamType = uint8_t(stream_type_);
        param.begin = make_time(year, mon, 1, 0, 0, 0);
        // The query spans the whole month, so February 2024 ends on the 29th at 23:59:59.
        param.end = make_time(year, mon, get_days_in_month(year, mon), 23, 59, 59);
        param.userData = this;
        param.outlineCallbackEx = &search_record::VNNetQueryRecordDayOutlineCallbackFunEx;
        param.statusCallback = &search_record::VNNetQueryRecordStatusCallbackFun;
        month_cb_ = month_cb;
        user_ = user;
        // Open before the query goes out: its first answer may arrive before the start returns.
        gate_.open();
        // The callbacks turn back while this is false, so it has to be set before the query is
        // sent or early answers would be lost.
        running_.store(true);
        net_handle_ = VNNetAsyncQueryRecordFileByMonth(login_handle_, &param);
    } else {
        DateTime begin{}, end{};
        if (!read_date_time(request, "begin time", begin) || !read_date_time(request, "end time", end)) {
            vnwrap::log_line("[%s] call <search_record_day start> error:vn_parse_time_error\n", tag_.c_str());
            return -1;
        }
        channel_ = vnwrap::read_uint(request, "channel");
        // Asking for a count also selects the longer record, even without "detail info".
        const bool longer = detail || count != 0;
        VNNetRecordByDayParam param;
        std::memset(&param, 0, sizeof param);
        param.channel = channel_;
        param.recordType = recordType;
        param.streamType = uint8_t(stream_type_);
        param.begin = begin;
        param.end = end;
        param.mode = longer ? kQueryKindNewDetail : kQueryKindDetail;
        // The callback must match the mode above, because each one assumes its own record layout;
        // the SDK takes it as an untyped pointer, so the compiler cannot check the pairing.
        param.callback = longer ? reinterpret_cast<void*>(&search_record::VNNetNewQueryRecordDetailCallbackFunEx)
                                : reinterpret_cast<void*>(&search_record::VNNetQueryRecordDetailCallbackFunEx);
        param.userData = this;
        param.statusCallback = &search_record::VNNetQueryRecordStatusCallbackFun;
        // Held at the field's maximum instead of being cut: 70000 becomes 65535, where a bare cast
        // would give 4464.
        param.count = uint16_t(std::min<uint32_t>(count, 0xFFFF));
        // Set before the gate opens, as answers read these fields on other threads without a lock.
        day_cb_ = day_cb;
        day_batch_cb_ = batch_cb;
        user_ = user;
        gate_.open();
        running_.store(true);
        net_handle_ = VNNetAsyncQueryRecordFileByDay(login_handle_, &param);
    }
    // Corrects the early setting once the result is known: a zero handle means that no query runs,
    // and the gate is shut again.
    running_.store(net_handle_ != 0);
    if (net_handle_ == 0) gate_.close();
    vnwrap::log_line(month ? "[%s ch:%d] call <search_record_month start> result:%s\n"
                           : "[%s ch:%d] call <search_record_day start> result:%s\n",
                     tag_.c_str(), int(channel_), net_handle_ != 0 ? "success" : "fail");
    return net_handle_ != 0 ? 0 : -1;
}

int search_record::stop()
{
    // Makes a second stop, or one before any start, do nothing, so the destructor and start_search
    // can call it freely.
    if (!running_.load() && net_handle_ == 0) return 0;
    // Cleared first, so callbacks arriving from now on turn back before they ask for a pass.
    running_.store(false);
    if (login_handle_ != nullptr && net_handle_ != 0) VNNetAsyncQueryRecordFileStop(login_handle_, net_handle_);
    net_handle_ = 0;
    // Waits for the answers in flight on other threads; one of this thread, whose callback
    // called the stop, ends when that callback returns.
    gate_.close();
    // Noted before the callback is cleared, because the log line below still needs to know the
    // kind of query.
    const bool month = month_cb_ != nullptr;
    month_cb_ = nullptr;
    day_cb_ = nullptr;
    day_batch_cb_ = nullptr;
    user_ = nullptr;
    stream_type_ = 0;
    // The query is cancelled: the connection may go now.
    use_.reset();
    // The handle came from the hold just released, so it must not be used beyond it.
    login_handle_ = nullptr;
    vnwrap::log_line(month ? "[%s ch:%d] call <search_record_month stop> result:success\n"
                           : "[%s ch:%d] call <search_record_day stop> result:success\n",
                     tag_.c_str(), int(channel_));
    return 0;
}

void search_record::deliver(const CallbackGate::Pass& pass, vn_json_callback search_record::*which, const char* text)
{
    // Both fields are copied before the call, since the callback may stop the search and so clear
    // them.
    const vn_json_callback callback = this->*which;
    void* const user = user_;
    if (live(pass) && callback != nullptr) callback(text, user);
}

void search_record::deliver_day(const CallbackGate::Pass& pass, const char* text)
{
    const vn_json_callback callback = day_cb_;
    const vn_json_batch_callback batch = day_batch_cb_;
    void* const user = user_;
    if (!live(pass)) return;
    if (callback != nullptr) {
        callback(text, user);
    } else if (batch != nullptr) {
        // A status goes out as a batch of one, without the closing null pointer that deliver_batch
        // adds.
        batch(&text, 1, user);
    }
}

void search_record::deliver_batch(const CallbackGate::Pass& pass, uint32_t first, const uint8_t* records,
                                  uint32_t count, uint32_t stride, uint32_t layout)
{
    // Copied first: a callback that stops or restarts the search rewrites them.
    const vn_json_callback callback = day_cb_;
    const vn_json_batch_callback batch = day_batch_cb_;
    void* const user = user_;
    // Rebuilds one record from the raw answer. Steps follow the length the answer states, but no
    // more than the known layout is copied: a stride of 60 with a layout of 48 copies 48 bytes and
    // moves on by 60, and a shorter record leaves its tail zero.
    const auto record_at = [&](uint32_t i) {
        NewRecordDetailRsp record{};
        std::memcpy(&record, records + std::size_t(i) * stride, std::min(stride, layout));
        return record;
    };
    if (callback == nullptr && batch != nullptr) {
        // The batch's texts one after another in one block, each ended by its NUL, and a
        // pointer to each, then the null that ends the batch, handed over in one call.
        std::string block;
        block.reserve(std::size_t(count) * kAnswerBytes);
        std::vector<std::size_t> starts;
        starts.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Offsets are noted instead of pointers, which would dangle if the block had to grow.
            starts.push_back(block.size());
            append_record_answer(block, int(first + i), record_at(i));
            block.push_back('\0');
        }
        std::vector<const char*> texts;
        texts.reserve(std::size_t(count) + 1);
        // Pointers are taken only now that the block is complete and no longer moves.
        for (const std::size_t at : starts) texts.push_back(block.data() + at);
        texts.push_back(nullptr);
        // The count includes the closing null: three records give 4, and an answer without records
        // gives 1. The texts live only until the callback returns.
        if (live(pass)) batch(texts.data(), uint32_t(texts.size()), user);
        return;
    }
    if (callback == nullptr) return;
    // One text rewritten for each record: the thousands of answers of a day cost no
    // allocation each.
    std::string text;
    text.reserve(112);
    for (uint32_t i = 0; i < count; ++i) {
        // Asked again for each record, because the callback just called may have stopped the
        // search.
        if (!live(pass)) return;
        text.clear();
        append_record_answer(text, int(first + i), record_at(i));
        callback(text.c_str(), user);
    }
    // The null text closes the answer and is sent for an empty one too.
    if (live(pass)) callback(nullptr, user);
}

void search_record::VNNetQueryRecordDayOutlineCallbackFunEx(RecordDayOutlineRsp* records, uint32_t count, void* user)
{
    auto* self = static_cast<search_record*>(user);
    // A cheap early exit; the pass taken next is what makes stop wait for this call.
    if (self == nullptr || !self->running_.load()) return;
    const CallbackGate::Pass pass = self->gate_.enter();
    if (!pass) return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(records);
    uint32_t stride = 0;
    // The first four bytes of the first record state the record length, which is used for all of
    // them. memcpy avoids assuming that the buffer is aligned.
    if (bytes != nullptr && count > 0) std::memcpy(&stride, bytes, 4);
    // A record too short to hold its own length carries nothing.
    if (stride >= 4) {
        for (uint32_t i = 0; i < count && self->live(pass); ++i) {
            uint8_t record[kOutlineBytes] = {};
            // Copied into a zeroed local record, so a shorter one reads as zero in its missing
            // fields and a longer one is cut to the known part.
            std::memcpy(record, bytes + std::size_t(i) * stride, std::min(stride, kOutlineBytes));
            Json::Value answer(Json::objectValue);
            answer["day"] = int(reinterpret_cast<const RecordDayOutlineRsp*>(record)->day);
            self->deliver(pass, &search_record::month_cb_, vnwrap::write_json(answer).c_str());
        }
    }
    // The null text tells the caller that the answer is complete, also when it held no days.
    self->deliver(pass, &search_record::month_cb_, nullptr);
}

void search_record::keep_and_send(const CallbackGate::Pass& pass, const uint8_t* bytes, uint32_t count,
                                  uint32_t layout)
{
    uint32_t stride = 0;
    if (bytes != nullptr && count > 0) std::memcpy(&stride, bytes, 4);
    // A record too short to hold its own length carries nothing.
    if (stride < 4 || !live(pass)) count = 0;
    // A day holds thousands of records: the answer's records take their indexes in one step
    // and are kept under one hold of the lock, in one run of their list.
    const uint32_t first = count > 0 ? take_indexes(count) : 0;
    // The lock covers only the keeping. Records and run are added under the same hold, so a lookup
    // cannot meet a run whose records are not there yet.
    if (count > 0) {
        std::lock_guard<std::mutex> lock(records_mutex_);
        // Both layouts are kept in the longer struct but in separate lists, so that each lookup
        // searches only its own kind.
        auto& list = layout == kDetailBytes ? records_ : new_records_;
        auto& runs = layout == kDetailBytes ? runs_ : new_runs_;
        const std::size_t at = list.size();
        // The new entries start zeroed, so the fields beyond a short record's bytes stay 0.
        list.resize(at + count);
        for (uint32_t i = 0; i < count; ++i) {
            std::memcpy(&list[at + i], bytes + std::size_t(i) * stride, std::min(stride, layout));
        }
        // One run describes the whole answer: first 11, count 3 and at 40 mean that indexes 11 to
        // 13 are entries 40 to 42 of the list.
        runs.push_back(kept_run{first, count, at, channel_, stream_type_});
    }
    // Called after the lock is released: a callback may look up the very record it was told of,
    // which would otherwise lock the same mutex twice.
    deliver_batch(pass, first, bytes, count, stride, layout);
}

void search_record::VNNetQueryRecordDetailCallbackFunEx(RecordDetailRsp* records, uint32_t count, void* user)
{
    auto* self = static_cast<search_record*>(user);
    if (self == nullptr || !self->running_.load()) return;
    const CallbackGate::Pass pass = self->gate_.enter();
    // The layout size passed on selects both the number of bytes copied and the list the records
    // are kept in.
    if (pass) self->keep_and_send(pass, reinterpret_cast<const uint8_t*>(records), count, kDetailBytes);
}

void search_record::VNNetNewQueryRecordDetailCallbackFunEx(NewRecordDetailRsp* records, uint32_t count, void* user)
{
    auto* self = static_cast<search_record*>(user);
    if (self == nullptr || !self->running_.load()) return;
    const CallbackGate::Pass pass = self->gate_.enter();
    if (pass) self->keep_and_send(pass, reinterpret_cast<const uint8_t*>(records), count, kNewDetailBytes);
}

void search_record::VNNetQueryRecordStatusCallbackFun(QueryStatusCallbackInfo* info, void* user)
{
    auto* self = static_cast<search_record*>(user);
    // Only a refusal for lack of rights is reported; any other status passes without a word to the
    // caller.
    if (self == nullptr || info == nullptr || !self->running_.load() || info->noRight == 0) return;
    const CallbackGate::Pass pass = self->gate_.enter();
    if (!pass) return;
    Json::Value answer(Json::objectValue);
    answer["status"] = "no authority";
    const std::string text = vnwrap::write_json(answer);
    self->deliver_day(pass, text.c_str());
    // Both deliveries are tried, and each skips a callback that is null, so the text reaches the
    // kind of callback that was set.
    self->deliver(pass, &search_record::month_cb_, text.c_str());
}

bool search_record::find_kept(const std::vector<kept_run>& runs, const std::vector<NewRecordDetailRsp>& list,
                              int index, record_entry* out)
{
    // The first kept wins should the counter have wrapped onto an index kept before.
    for (const kept_run& run : runs) {
        // Unsigned subtraction lets one comparison cover both ends. For a run of 3 from 11, index
        // 12 gives offset 1, while index 10 wraps to 4294967295 and is passed over.
        const uint32_t offset = uint32_t(index) - run.first;
        if (offset >= run.count) continue;
        // A null out turns the lookup into a plain test of whether the index is known.
        if (out != nullptr) {
            out->channel = run.channel;
            out->stream_type = run.stream_type;
            out->record = list[run.at + offset];
        }
        return true;
    }
    return false;
}

// Serves records that came in the short layout. stop leaves the kept records in place, so an index
// stays valid after its search has ended, and the entry is a copy that needs no lock.
bool search_record::get_record_detail(int index, record_entry* out)
{
    std::lock_guard<std::mutex> lock(records_mutex_);
    return find_kept(runs_, records_, index, out);
}

bool search_record::get_new_record_detail(int index, record_entry* out)
{
    std::lock_guard<std::mutex> lock(records_mutex_);
    return find_kept(new_runs_, new_records_, index, out);
}

// Takes no lock itself: the caller must hold records_mutex_ while the list is walked.
int64_t search_record::size_in_range(const std::vector<NewRecordDetailRsp>& list, const DateTime* begin,
                                     const DateTime* end)
{
    if (begin == nullptr || end == nullptr) return 0;
    const int64_t w = seconds_of(*begin);
    const int64_t e = seconds_of(*end);
    int64_t total = 0;
    // Sums over every kept record, whatever its channel or search, so a file that was kept twice
    // counts twice.
    for (const auto& r : list) total += size_in_window(w, e, seconds_of(r.begin), seconds_of(r.end), r.size);
    return total;
}

int64_t search_record::get_record_size_in_range(const DateTime* begin, const DateTime* end)
{
    std::lock_guard<std::mutex> lock(records_mutex_);
    return size_in_range(records_, begin, end);
}

int64_t search_record::get_new_record_size_in_range(const DateTime* begin, const DateTime* end)
{
    std::lock_guard<std::mutex> lock(records_mutex_);
    return size_in_range(new_records_, begin, end);
}
