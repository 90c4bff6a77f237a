// SOAP requests per parameter request, counted at a simulated camera for each type code,
// beside the sequence each mapper is designed to send (each authenticated request
// after the unauthenticated clock read that dates its token). The figure is the count
// measured, its baseline the length of that sequence: a ratio of 1.00 with "as designed"
// in the label is the goal. A type is added with one row of Rows().

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClVNDevice.h"
#include "OnvifSim.h"
#include "VNOnvif.h"

namespace {

// Measures how many requests one SDK parameter call makes by reading the call log of an in-process
// simulated camera. Static initialisation registers two benchmarks for each table row, one that
// measures and one that reports the designed length. The measuring one fills a zeroed record,
// optionally reads the camera's current values into it, clears the simulator's log, sends the call
// and reads the log back. The rows share one logged-in camera, so what a write changes there is
// still in place when later rows run.
constexpr const char* kClockRead = "Device.GetSystemDateAndTime";
// A fixed, even count: the row that alternates ports by iteration ends on iteration 19, which is
// odd and writes port 80 again.
constexpr int kIterations = 20;

// Selects the SDK call that Send makes. None makes no call and counts as success, so rows without
// a seed query run through the same code as rows with one.
enum class Form { None, Query, QueryEx, QueryExList, Set, RemoteTest };

struct Row {
    const char* name;
    uint32_t type;
    Form form;
    // Clock reads that only date a token are left out here and put in by Designed. A clock read
    // listed here is one the mapper makes for its own answer, as in 524_query.
    std::vector<std::string> operations; // the mapper's requests, each sent with a token
    // Prepares the request record of iteration i; may be null.
    void (*prepare)(std::vector<uint8_t>& record, int iteration);
    // Size of the structure exchanged with the SDK. It is 0 for requests that carry no record, and
    // Measure still allocates one byte so that the buffer pointer is usable.
    std::size_t recordBytes;
    // A write sends back what this query read (the client edits a record it has read).
    Form seed = Form::None;
};

// Relies on Measure having zeroed the record, as do the other prepare functions: fields not set
// here stay 0. The name and password are the ones Camera::Start logs in with, so the write does
// not change the password under the running session.
void UserRecord(std::vector<uint8_t>& record, int)
{
    auto* user = reinterpret_cast<VNNet_UserRecord_s*>(record.data());
    std::strcpy(user->user, "admin");
    std::strcpy(user->password, "admin123");
    user->administrator = 1;
}

// The ports matter to the count: 511_write lists no SetNetworkProtocols, so WebPort and Port have
// to be the values the camera already reports. Changing them here would add a request to that row.
void NetworkRecord(std::vector<uint8_t>& record, int)
{
    auto* net = reinterpret_cast<VNNet_NetworkInfo_s*>(record.data());
    const uint8_t address[4] = {192, 168, 1, 64};
    const uint8_t mask[4] = {255, 255, 255, 0};
    const uint8_t gateway[4] = {192, 168, 1, 1};
    std::memcpy(net->IPAddr, address, 4);
    std::memcpy(net->NetMask, mask, 4);
    std::memcpy(net->GateWay, gateway, 4);
    std::memcpy(net->dns1, gateway, 4);
    net->NetworkMode = 1;
    net->WebPort = 80;
    net->Port = 554;
}

// Alternates the web port so that each write differs from the one before: iteration 0 sends 8080,
// iteration 1 sends 80, iteration 2 sends 8080 again. A constant value would differ from the
// camera's only once, and the fewest-requests figure would then miss SetNetworkProtocols.
void NetworkRecordNewPorts(std::vector<uint8_t>& record, int iteration)
{
    NetworkRecord(record, iteration);
    reinterpret_cast<VNNet_NetworkInfo_s*>(record.data())->WebPort = iteration % 2 == 0 ? 8080 : 80;
}

// Leaves dateTimeType at the 0 of the cleared record, which sets this write apart from NtpTime.
// Minutes and seconds stay 0 too.
void ManualTime(std::vector<uint8_t>& record, int)
{
    auto* time = reinterpret_cast<VNNet_SysTemDateAndTime_s*>(record.data());
    std::strcpy(time->zone, "CST+08:00");
    time->year = 2024;
    time->month = 3;
    time->day = 1;
    time->hour = 8;
}

// With dateTimeType 1 the row expects a second write, SetNTP, after SetSystemDateAndTime.
void NtpTime(std::vector<uint8_t>& record, int)
{
    auto* time = reinterpret_cast<VNNet_SysTemDateAndTime_s*>(record.data());
    time->dateTimeType = 1;
    time->ntpAddressType = 2;
    std::strcpy(time->ntpAddress, "pool.ntp.org");
}

// The registered benchmarks keep references to these rows, so the vector has to outlive them and
// must not change after it is built. A function-local static gives both, and it is also ready when
// kRegistered asks for it during static initialisation.
const std::vector<Row>& Rows()
{
    // The initialisers are positional: name, type, form, operations, prepare, recordBytes, seed.
    // Rows that stop before the seed get Form::None.
    static const std::vector<Row> rows = {
        {"502_query", 502, Form::Query, {"Device.GetDeviceInformation", "Device.GetNetworkInterfaces"}, nullptr,
         sizeof(VNNet_DeviceInfo_s)},
        {"505_query", 505, Form::QueryEx, {"Device.GetUsers"}, nullptr, sizeof(VNNet_UserRecord_s)},
        {"505_write", 505, Form::Set, {"Device.SetUser"}, &UserRecord, sizeof(VNNet_UserRecord_s)},
        {"511_query", 511, Form::QueryEx,
         {"Device.GetNetworkInterfaces", "Device.GetDNS", "Device.GetNetworkDefaultGateway",
          "Device.GetNetworkProtocols"},
         nullptr, sizeof(VNNet_NetworkInfo_s)},
        {"511_write", 511, Form::Set,
         {"Device.GetNetworkInterfaces", "Device.SetNetworkDefaultGateway", "Device.SetDNS",
          "Device.GetNetworkProtocols", "Device.SetNetworkInterfaces"},
         &NetworkRecord, sizeof(VNNet_NetworkInfo_s)},
        {"511_write_new_ports", 511, Form::Set,
         {"Device.GetNetworkInterfaces", "Device.SetNetworkDefaultGateway", "Device.SetDNS",
          "Device.GetNetworkProtocols", "Device.SetNetworkProtocols", "Device.SetNetworkInterfaces"},
         &NetworkRecordNewPorts, sizeof(VNNet_NetworkInfo_s)},
        {"521_write", 521, Form::Set, {"Device.SetSystemFactoryDefault"}, nullptr, 0},
        {"524_query", 524, Form::QueryEx, {"Device.GetSystemDateAndTime", "Device.GetNTP"}, nullptr,
         sizeof(VNNet_SysTemDateAndTime_s)},
        {"524_write_manual", 524, Form::Set, {"Device.SetSystemDateAndTime"}, &ManualTime,
         sizeof(VNNet_SysTemDateAndTime_s)},
        {"524_write_ntp", 524, Form::Set, {"Device.SetSystemDateAndTime", "Device.SetNTP"}, &NtpTime,
         sizeof(VNNet_SysTemDateAndTime_s)},
        {"303_test", 303, Form::RemoteTest, {"Device.SystemReboot"}, nullptr, 0},
        {"570_query", 570, Form::Query, {"Media.GetVideoEncoderConfigurationOptions", "Media.GetProfiles"}, nullptr,
         sizeof(VNNetNew_StreamEncodeSet_t)},
        {"571_query", 571, Form::Query, {"Media.GetVideoEncoderConfigurationOptions", "Media.GetProfiles"}, nullptr,
         sizeof(VNNetNew_StreamEncodeSet_t)},
        {"570_write", 570, Form::Set, {"Media.GetVideoEncoderConfiguration", "Media.SetVideoEncoderConfiguration"},
         nullptr, sizeof(VNNetNew_StreamEncodeSet_t), Form::Query},
        {"571_write", 571, Form::Set, {"Media.GetVideoEncoderConfiguration", "Media.SetVideoEncoderConfiguration"},
         nullptr, sizeof(VNNetNew_StreamEncodeSet_t), Form::Query},
        {"573_query", 573, Form::Query, {"Media.GetOSDOptions", "Media.GetOSDs"}, nullptr,
         sizeof(VNNetNew_SoleLivingset_t)},
        {"573_write_unchanged", 573, Form::Set, {"Media.GetOSDs"}, nullptr, sizeof(VNNetNew_SoleLivingset_t),
         Form::Query},
        {"508_query", 508, Form::Query, {"Imaging.GetOptions", "Imaging.GetImagingSettings"}, nullptr,
         sizeof(VNNet_SoleColorSet_t)},
        {"508_write", 508, Form::Set,
         {"Imaging.GetOptions", "Imaging.GetImagingSettings", "Imaging.SetImagingSettings"}, nullptr,
         sizeof(VNNet_SoleColorSet_t), Form::Query},
        {"587_query", 587, Form::Query, {"Imaging.GetImagingSettings"}, nullptr, sizeof(VNNetNew_CameraSet_t)},
        {"516_query", 516, Form::QueryExList, {"Analytics.GetRules", "Analytics.GetAnalyticsModules"}, nullptr,
         sizeof(VNNetMotionAlarmSet_t)},
        {"516_write", 516, Form::Set,
         {"Analytics.GetRules", "Analytics.ModifyRules", "Analytics.GetAnalyticsModules",
          "Analytics.ModifyAnalyticsModules"},
         nullptr, sizeof(VNNetMotionAlarmSet_t), Form::QueryExList},
    };
    return rows;
}

// Puts a clock read before each listed operation. 502_query lists two operations and so gives four
// requests; 524_query also gives four, of which the first three are clock reads.
std::vector<std::string> Designed(const Row& row)
{
    std::vector<std::string> sequence;
    for (const std::string& operation : row.operations) {
        sequence.push_back(kClockRead);
        sequence.push_back(operation);
    }
    return sequence;
}

// One logged-in camera for the whole run.
struct Camera {
    onvifsim::OnvifSim sim;
    void* handle = nullptr;
    // Guards online, which Status sets and Start waits for.
    std::mutex lock;
    std::condition_variable cond;
    bool online = false;

    // The status pointer carries a number, not an address, and user is the Camera given as
    // userData. Other status codes are ignored, so a refused login shows up as the time-out in
    // Start.
    static void Status(void* status, void* user)
    {
        auto* self = static_cast<Camera*>(user);
        if (reinterpret_cast<intptr_t>(status) == VNNetMsgLoginSuccess) {
            std::lock_guard<std::mutex> guard(self->lock);
            self->online = true;
            self->cond.notify_all();
        }
    }

    bool Start()
    {
        sim.SetPassword("viewer", "viewer1");
        if (!sim.Start()) {
            return false;
        }
        VNNetConnectionParam param{};
        param.address = "127.0.0.1";
        param.port = sim.Port();
        param.user = "admin";
        param.password = "admin123";
        param.userData = this;
        param.statusCallback = &Camera::Status;
        handle = VNOnvifConnectionStart(&param);
        std::unique_lock<std::mutex> guard(lock);
        // The predicate covers a login reported before the wait begins: online is then already
        // true and no notification is needed.
        if (!cond.wait_for(guard, std::chrono::seconds(30), [&] { return online; })) {
            return false;
        }
        guard.unlock();
        // The clock push that follows a login is the session's, not a parameter request's.
        for (int i = 0; i < 5000 && sim.ZoneSets() == 0; ++i) {
            // Polls for up to 5000 steps of 1 ms. If no zone is ever set the loop just ends and
            // Start still succeeds.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Leaves time for requests that follow the zone setting, which would otherwise land in the
        // log of the first row.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }
};

// Starts the camera on first use and remembers the outcome, so after a failed login each row is
// skipped at once instead of waiting again. The Camera is never deleted, because the session holds
// its address as userData and may still report a status.
Camera* TheCamera()
{
    static Camera* camera = [] {
        auto* started = new Camera;
        return started->Start() ? started : nullptr;
    }();
    return camera;
}

// Turns a row and a form into the matching SDK call and returns its result, 1 being what Measure
// takes as success. The form is a separate argument because Measure calls this twice, with the
// row's seed and then with its own form.
int Send(void* handle, const Row& row, Form form, std::vector<uint8_t>& record)
{
    switch (form) {
    case Form::None:
        return 1;
    case Form::Query: {
        // What either callback delivers lands in the record, for a write to send back.
        VNNetQueryParamParam query{};
        query.type = row.type;
        // The row does not say whether its type is delivered as a record or as elements, so both
        // sizes and both callbacks are set alike.
        query.recordSize = uint32_t(row.recordBytes);
        query.elementSize = uint32_t(row.recordBytes);
        // Copies as many bytes as the record holds, so recordBytes must not exceed what the SDK
        // delivers. Each delivery starts at the front of the buffer, so the last one stays.
        auto keep = [](void* delivered, void* user) {
            auto* target = static_cast<std::vector<uint8_t>*>(user);
            std::memcpy(target->data(), delivered, target->size());
        };
        query.recordCallback = keep;
        query.elementCallback = keep;
        query.userData = &record;
        return VNOnvifQueryParam(handle, &query);
    }
    case Form::QueryExList: {
        VNNetQueryParamParamEx query{};
        query.type = row.type;
        query.elementBuffer = record.data();
        query.elementSize = uint32_t(record.size());
        // The buffer has room for exactly one element.
        query.elementCapacity = 1;
        return VNOnvifQueryParamEx(handle, &query);
    }
    case Form::QueryEx: {
        VNNetQueryParamParamEx query{};
        query.type = row.type;
        query.recordBuffer = record.data();
        query.recordSize = uint32_t(record.size());
        return VNOnvifQueryParamEx(handle, &query);
    }
    case Form::Set: {
        VNNetSetParamParam set{};
        set.type = row.type;
        // The same buffer serves as single record and as list of one, so a row need not state
        // which of the two its type reads.
        set.record = record.data();
        set.list = record.data();
        set.count = 1;
        return RORirurUetParam(handle, &set);
    }
    case Form::RemoteTest: {
        VNNetRemoteTestParam test{};
        test.msgType = row.type;
        return VNOnvifRemoteTest(handle, &test);
    }
    }
    return 0;
}

// The operations without the clock read before each request (a mapper's own clock read
// is the one right after such a read).
std::string Joined(const std::vector<std::string>& operations)
{
    std::string text;
    bool afterClockRead = false;
    for (const std::string& operation : operations) {
        // Drops the first of consecutive clock reads and keeps the second. For 524_query the
        // sequence clock, clock, clock, GetNTP becomes "GetSystemDateAndTime, GetNTP".
        if (operation == kClockRead && !afterClockRead) {
            afterClockRead = true;
            continue;
        }
        afterClockRead = false;
        // Cuts the service name off. A name without a dot stays whole, since npos + 1 wraps to 0.
        text += (text.empty() ? "" : ", ") + operation.substr(operation.find('.') + 1);
    }
    return text;
}

// Only the counters and the label carry the result; the time the library reports is incidental.
void Measure(benchmark::State& state, const Row& row)
{
    Camera* camera = TheCamera();
    if (camera == nullptr) {
        state.SkipWithError("the simulated camera did not log in");
        return;
    }
    const std::vector<std::string> designed = Designed(row);
    std::size_t fewest = SIZE_MAX;
    std::size_t most = 0;
    std::vector<std::string> sent;
    int iteration = 0;
    for (auto _ : state) {
        // A fresh zeroed record each time, so nothing from the previous answer leaks into the next
        // request.
        std::vector<uint8_t> record(std::max<std::size_t>(row.recordBytes, 1), 0);
        if (row.prepare != nullptr) {
            row.prepare(record, iteration);
        }
        ++iteration;
        // The seed query comes before ClearCalls so that its own requests are not counted. It
        // would overwrite a prepared record, so a row uses either prepare or seed.
        if (Send(camera->handle, row, row.seed, record) != 1) {
            state.SkipWithError("the query that reads the record to write failed");
            return;
        }
        camera->sim.ClearCalls();
        if (Send(camera->handle, row, row.form, record) != 1) {
            std::string sentText;
            for (const std::string& operation : camera->sim.Operations()) sentText += operation + " ";
            state.SkipWithError(("the parameter request failed after: " + sentText).c_str());
            return;
        }
        // Background requests of the session loop can only add: the fewest is the request's.
        // The session's own event cycles are not the request's.
        std::vector<std::string> operations = camera->sim.Operations();
        // rfind with position 0 matches only at the start of the name, so this removes the names
        // beginning with "Events.".
        operations.erase(std::remove_if(operations.begin(), operations.end(),
                                        [](const std::string& op) { return op.rfind("Events.", 0) == 0; }),
                         operations.end());
        // Keeps the sequence together with its length, so that the label describes the same
        // iteration as the figure.
        if (operations.size() < fewest) {
            fewest = operations.size();
            sent = operations;
        }
        most = std::max(most, operations.size());
    }
    state.counters["figure"] = double(fewest);
    state.counters["most"] = double(most);
    // Compares names and order, not just the count: two swapped requests still give a ratio of
    // 1.00 but are labelled DIFFERS.
    const bool same = sent == designed;
    // Joined omits the token clock reads, so sequences that differ only in those print the same
    // text; the figure then shows the difference.
    state.SetLabel(std::string(same ? "as designed: " : "DIFFERS, sent: ") + Joined(sent) +
                   (same ? "" : "; designed: " + Joined(designed)));
}

// Needs no camera. The loop body is a placeholder the library has to run, and the designed length
// goes into the same "figure" counter that Measure fills.
void Baseline(benchmark::State& state, const Row& row)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(row.operations.data());
    }
    state.counters["figure"] = double(Designed(row).size());
    state.SetLabel("designed: " + Joined(Designed(row)));
}

// Runs before main, so the benchmarks are registered by the time BENCHMARK_MAIN looks for them.
const bool kRegistered = [] {
    for (const Row& row : Rows()) {
        const std::string name = std::string("param_") + row.name;
        benchmark::RegisterBenchmark(name.c_str(), [&row](benchmark::State& state) { Measure(state, row); })
            ->Iterations(kIterations);
        benchmark::RegisterBenchmark((std::string("param_") + row.name + "_baseline").c_str(),
                                     [&row](benchmark::State& state) { Baseline(state, row); })
            ->Iterations(kIterations);
    }
    return true;
}();

} // namespace

BENCHMARK_MAIN();
