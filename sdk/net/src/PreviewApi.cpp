// The preview entry points of the exported interface: a caller's preview is a subscription
// to the connection's one session for that stream, created with the first subscriber and
// ended with the last.

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "DevConnection.h"
#include "DevPreview.h"
#include "VNNet.h"

using vnnet::DevConnection;
using vnnet::IPreviewLink;
using Session = vnnet::DevConnection::DevPreview;

VN_API void* VNNetStartPreview(void* connection, const VNNetPreviewParam* param)
{
    if (connection == nullptr || param == nullptr) return nullptr;
    auto* link = static_cast<DevConnection*>(connection);
    Session* joined = nullptr;
    void* opened = link->WithPreviewSessions([&](std::vector<IPreviewLink*>& sessions) -> void* {
        for (IPreviewLink* entry : sessions) {
            auto* session = static_cast<Session*>(entry);
            if (!session->Running() || !session->Matches(*param)) continue;
            session->ReserveJoin();
            joined = session;
            return nullptr;
        }
        std::unique_ptr<Session> session(new (std::nothrow) Session(*link));
        if (!session) return nullptr;
        VNNetPreviewParam* handle = session->Open(*param);
        if (handle == nullptr) return nullptr;
        sessions.push_back(session.release());
        return handle;
    });
    if (joined == nullptr) {
        if (opened != nullptr) ++link->PreviewCount();
        return opened;
    }
    // The session's subscriber lock may be held by a callback that is itself waiting for the
    // list lock: the subscriber is appended outside it.
    VNNetPreviewParam* handle = joined->Join(*param);
    // The newcomer waits for a key frame: ask the device for one now.
    vnnet::KeyFrameRequestBody body{};
    body.Channel = param->channel;
    body.StreamType = param->streamType;
    body.Content = param->content;
    body.TimePosition = param->timePosition;
    link->SendCommand(link->MakeHead(vnnet::kMsgTypeKeyFrameRequest, 0, vnnet::kKeyFrameRequestBodyBytes), &body);
    ++link->PreviewCount();
    return handle;
}

VN_API void VNNetStopPreview(void* connection, void** handle)
{
    if (connection == nullptr || handle == nullptr || *handle == nullptr) return;
    auto* link = static_cast<DevConnection*>(connection);
    const auto* subscription = static_cast<const VNNetPreviewParam*>(*handle);
    *handle = nullptr;
    Session* owner = link->WithPreviewSessions([&](std::vector<IPreviewLink*>& sessions) -> Session* {
        for (IPreviewLink* entry : sessions) {
            auto* session = static_cast<Session*>(entry);
            if (session->Leave(subscription)) return session;
        }
        return nullptr;
    });
    if (owner == nullptr) return;
    --link->PreviewCount();
    // Waits for a callback of that session that is running now; outside the list lock,
    // which such a callback may need.
    owner->RemoveSubscriber(subscription);
    const bool unused = link->WithPreviewSessions([&](std::vector<IPreviewLink*>& sessions) {
        if (!owner->Left()) return false;
        sessions.erase(std::remove(sessions.begin(), sessions.end(), owner), sessions.end());
        return true;
    });
    // The session's thread is ended outside the list lock: the connection's link cleanup
    // takes that lock and must not wait behind a session that is winding down.
    if (unused) {
        owner->Stop();
        delete owner;
    }
}

VN_API uint64_t VNNetGetPreviewBitRate(void* connection, void* handle)
{
    if (connection == nullptr || handle == nullptr) return 0;
    auto* link = static_cast<DevConnection*>(connection);
    const auto* subscription = static_cast<const VNNetPreviewParam*>(handle);
    return link->WithPreviewSessions([&](std::vector<IPreviewLink*>& sessions) -> uint64_t {
        for (IPreviewLink* entry : sessions) {
            auto* session = static_cast<Session*>(entry);
            if (session->HasSubscriber(subscription)) return session->BitRate();
        }
        return 0;
    });
}
