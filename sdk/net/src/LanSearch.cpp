/*
 * Starts device searches on the LAN and carries out changes of a device's network settings. A
 * search wraps the caller's parameters in a reference-counted object that its tasks share, and the
 * starting call gives up its own reference at the end. A settings change starts one sender for
 * each body on each local address, then joins them all and combines their results. OldBody and
 * FromOld convert between the newer and the older record.
 */
#include "LanSearch.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <memory>

#include "LocalAddresses.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "VNNetNewDevInfoSender.h"
#include "VNNetSearchDevParamWrapper.h"
#include "VNNetSearchTask.h"

namespace vnnet {

void LanSearch::Broadcast(const VNNetSearchDevParam& param)
{
    auto* wrapper = new VNNetSearchDevParamWrapper(param);
    // This reference belongs to the task and is taken before Start, so the Release below gives up
    // only the one the wrapper was created with.
    wrapper->AddRef();
    VNNetSearchTask::Start(new VNNetSearchTask(wrapper));
    wrapper->Release();
}

void LanSearch::Range(const VNNetSearchDevParam& param)
{
    uint32_t first = 0;
    uint32_t last = 0;
    const bool parsed = ParseAddress(param.startAddress, sizeof param.startAddress, first) &&
                        ParseAddress(param.stopAddress, sizeof param.stopAddress, last);
    if (!parsed || last < first) {
        (new VNNetSearchDevParamWrapper(param))->Release();  // delivers the null record alone
        return;
    }
    auto* wrapper = new VNNetSearchDevParamWrapper(param, first, last);
    // Blocks are taken by a bounded number of tasks; each task searches block after block.
    const uint32_t cap = Tuning().lanSearchMaxTasks;
    // A cap of 0 means no limit. With 20 blocks, a cap of 8 starts 8 tasks and a cap of 0 starts
    // 20; with 5 blocks, a cap of 8 starts 5.
    const uint32_t tasks = cap == 0 || wrapper->BlockCount() < cap ? wrapper->BlockCount() : cap;
    for (uint32_t i = 0; i < tasks; ++i) {
        wrapper->AddRef();
        VNNetSearchTask::Start(new VNNetSearchTask(wrapper));
    }
    // Held until the loop is over, so tasks that finish early cannot bring the count to zero while
    // others are still being started.
    wrapper->Release();
}

bool LanSearch::ParseAddress(const char* text, std::size_t width, uint32_t& address)
{
    // The field may lack a terminator, which inet_pton needs; the copy supplies it without reading
    // past the width.
    const std::string copy(text, strnlen(text, width));
    in_addr parsed{};
    if (inet_pton(AF_INET, copy.c_str(), &parsed) != 1) {
        return false;
    }
    address = ntohl(parsed.s_addr);
    return true;
}

bool LanSearch::SendsOldBody(const VNNetNewDevInfoParam& param)
{
    // Both texts must be long to leave the older body out: a 12-character name with an 8-character
    // password still sends it, while 10 and 14 characters do not.
    return !(strnlen(param.userName, sizeof param.userName) >= 10 &&
             strnlen(param.password, sizeof param.password) >= 14);
}

VNNetOldDevInfo LanSearch::OldBody(const VNNetNewDevInfoParam& p)
{
    VNNetOldDevInfo old{};
    // The copies here and in FromOld use the widths of the older fields, so the newer fields must
    // be at least as wide, and longer text is cut.
    std::memcpy(old.tag, p.tag, sizeof old.tag);
    std::memcpy(old.userName, p.userName, sizeof old.userName);
    std::memcpy(old.password, p.password, sizeof old.password);
    std::memcpy(old.curIp, p.curIp, 4);
    std::memcpy(old.newIp, p.newIp, 4);
    std::memcpy(old.netmask, p.netmask, 4);
    std::memcpy(old.gateway, p.gateway, 4);
    std::memcpy(old.dns1, p.dns1, 4);
    std::memcpy(old.dns2, p.dns2, 4);
    // Only the low 16 bits of each port fit the older record.
    old.mediaPort = uint16_t(p.mediaPort);
    old.webPort = uint16_t(p.webPort);
    old.netMode = p.netMode;
    old.option1 = p.option1;
    old.option2 = p.option2;
    old.devTypeCode = p.devTypeCode;
    std::memcpy(old.mac, p.mac, sizeof old.mac);
    return old;
}

VNNetNewDevInfoParam LanSearch::FromOld(const VNNetOldDevInfo& old)
{
    // Zeroed first, so any room the newer fields have beyond the older ones reads as the end of
    // the text.
    VNNetNewDevInfoParam p{};
    std::memcpy(p.tag, old.tag, sizeof old.tag);
    std::memcpy(p.userName, old.userName, sizeof old.userName);
    std::memcpy(p.password, old.password, sizeof old.password);
    std::memcpy(p.curIp, old.curIp, 4);
    std::memcpy(p.newIp, old.newIp, 4);
    std::memcpy(p.netmask, old.netmask, 4);
    std::memcpy(p.gateway, old.gateway, 4);
    std::memcpy(p.dns1, old.dns1, 4);
    std::memcpy(p.dns2, old.dns2, 4);
    std::memcpy(p.mac, old.mac, sizeof old.mac);
    p.devTypeCode = old.devTypeCode;
    p.mediaPort = old.mediaPort;
    p.webPort = old.webPort;
    p.netMode = old.netMode;
    p.option1 = old.option1;
    p.option2 = old.option2;
    // Leaves the target empty in SetNewDevInfo, so a converted request is broadcast rather than
    // sent to the current address.
    p.pointToPoint = 0;
    return p;
}

uint8_t LanSearch::SetNewDevInfo(const VNNetNewDevInfoParam& param)
{
    return SetNewDevInfo(param, LocalAddresses::Ipv4Up());
}

uint8_t LanSearch::SetNewDevInfo(const VNNetNewDevInfoParam& param, const std::vector<std::string>& localAddresses)
{
    char current[16];
    std::snprintf(current, sizeof current, "%d.%d.%d.%d", param.curIp[0], param.curIp[1], param.curIp[2],
                  param.curIp[3]);
    const std::string target = param.pointToPoint != 0 ? current : "";
    const bool withOld = SendsOldBody(param);
    const VNNetOldDevInfo old = OldBody(param);
    // One byte more than the field, so a name that fills it completely still ends in a NUL for the
    // log.
    char user[sizeof param.userName + 1]{};
    std::memcpy(user, param.userName, sizeof param.userName);
    CNetLog::Write(gEnableBroadcastStatus, "set dev info ip=%s, user=%s, password=%s, old body=%d\n",
                   target.empty() ? "255.255.255.255" : current, user,
                   CNetLog::Mask(param.password), int(withOld));

    // Held by pointer, so a sender already started stays at its address when the vector grows. The
    // senders are given pointers to param and old, which both outlast the joins below.
    std::vector<std::unique_ptr<VNNetNewDevInfoSender>> senders;
    for (const std::string& local : localAddresses) {
        senders.push_back(std::make_unique<VNNetNewDevInfoSender>(local, param.tag, kMsgTypeNewDevInfo, &param,
                                                                  uint32_t(sizeof param), target));
        senders.back()->Start();
        if (withOld) {
            senders.push_back(std::make_unique<VNNetNewDevInfoSender>(local, param.tag, kMsgTypeOldDevInfo, &old,
                                                                      uint32_t(sizeof old), target));
            senders.back()->Start();
        }
    }
    uint8_t result = 0;
    // Every sender is joined before its result is read, even after one has succeeded. A single
    // acknowledgement makes the result 1; an empty address list gives 0.
    for (auto& sender : senders) {
        sender->Join();
        if (sender->Result() == 0) {
            result = 1;
        }
    }
    return result;
}

}  // namespace vnnet
