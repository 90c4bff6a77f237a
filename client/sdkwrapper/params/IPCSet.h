#ifndef VN_SDKWRAPPER_PARAMS_IPCSET_H
#define VN_SDKWRAPPER_PARAMS_IPCSET_H

// The IP channels of a recorder (command 530, one 528-byte record per channel slot): the
// table of slots with the camera bound to each, the search for cameras the recorder found on
// its network (temporary query 310, one 408-byte record per camera), and the saves that bind
// cameras to slots, change one slot, free slots, or change a camera's network settings
// through the recorder (command 848).
//
// The table and the addresses of its enabled slots are held per device. The search leaves
// out the cameras already bound to an enabled slot of the table the last table answer of
// the same device showed and the recorders among the found devices; a lone record whose
// address begins with 0 is the recorder's way of saying it found nothing. A save names slots by their place in the held table: a slot the table
// does not hold, a missing slot number, or one slot named twice in an add refuses the whole
// request (0, nothing sent). A save whose JSON has a wrong type anywhere sends nothing and
// keeps the held table; one that is sent leaves the table as sent, whatever the device
// answers.

#include <cstdint>
#include <string>

#include "ParamHeldRecords.h"
#include "ParamListPage.h"

class IPCSet : public vnparam::ParamListPage<528> {
public:
    static constexpr int32_t kMessage = 530;
    static constexpr uint32_t kSearchMessage = 310;
    static constexpr uint32_t kNetworkCommand = 848;
    static constexpr std::size_t kFoundBytes = 408;
    static constexpr std::size_t kNetworkBytes = 832;
    using FoundRecord = vnparam::ParamRecord<kFoundBytes>;
    using NetworkRecord = vnparam::ParamRecord<kNetworkBytes>;

    // The operations of a save's "type".
    static constexpr int kAdd = 0;
    static constexpr int kChange = 1;
    static constexpr int kDelete = 2;
    static constexpr int kNetworkChange = 3;

    IPCSet();

    using ParamListPage::QueryAll;
    // The table, current values whatever the flag says; answered as GetAll() answers.
    std::string QueryAll(bool useDefault) override;
    // The held table of the device, one object per slot; "[]" when nothing is held.
    std::string GetAll() override;
    // The camera search.
    std::string QueryAll2() override;
    // {"type": operation, "data": argument}.
    int SaveAll(std::string json) override;

    int AddIpc(const Json::Value& data);
    int ModifyIPCInfo(const Json::Value& data);
    int DeleteIpc(const Json::Value& data);
    int setRemoteIpcNet(const Json::Value& data);

    // The table object of a slot record.
    static Json::Value StructToJson(const Record& record, int index);
    // The keys of one camera of an add, "Enable" included (1 when absent); the selector and
    // the size are the caller's.
    static void AddToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The keys of a slot change; the selector and the size are the caller's.
    static void ModifyToStruct(vnparam::ParamJsonIn& in, Record& record);
    // The search object of a found camera.
    static Json::Value FoundToJson(const FoundRecord& record);
    // True when the found device's kind marks a recorder.
    static bool FoundIsRecorder(const FoundRecord& record);
    // The "a.b.c.d:port" text by which bound slots and found cameras are matched.
    static std::string AddressKey(const uint8_t* four, uint32_t port);
    static std::string SlotAddress(const Record& record);
    static std::string FoundAddress(const FoundRecord& record);
    // The network change record from its object: zeroed, sized, every key written.
    static void NetworkToStruct(vnparam::ParamJsonIn& in, NetworkRecord& record);

protected:
    Json::Value toJson(const Record& record, int index) const override { return StructToJson(record, index); }
    void fromJson(vnparam::ParamJsonIn& in, Record& record, int) const override { ModifyToStruct(in, record); }

private:
    // The slot named by `key` of a save element: false when missing, not a number, or not a
    // slot of a table of `count` slots.
    static bool slotOf(vnparam::ParamJsonIn& in, const char* key, std::size_t count, std::size_t& slot);

    // The addresses of the enabled slots of the device's last table answer, sorted.
    vnparam::ParamHeldRecords<std::string> added_;
};

#endif
