/*
 * Makes a single attempt at a snapshot: after the login it sends the request, takes the picture
 * length from the answer, reads that many bytes from the same socket and writes the file. There is
 * no retry, and a failed transfer or write leaves only a log line.
 */
#include "AsyncDeviceCapture.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "DevConnection.h"
#include "NetLog.h"
#include "NetState.h"
#include "NetTuning.h"
#include "PictureFile.h"

namespace vnnet {

// strnlen stops at 260 bytes, so a path without a terminator is not read past its array.
CAsyncDeviceCapture::CAsyncDeviceCapture(DevConnection& connection, const VNNetDevCaptureParam& param)
    : DevSession(connection), m_request(param), m_path(param.path, strnlen(param.path, kCapturePathBytes))
{
}

CAsyncDeviceCapture::~CAsyncDeviceCapture()
{
    Stop();
}

bool CAsyncDeviceCapture::PathUsable(const VNNetDevCaptureParam& param)
{
    // The longest usable path has 259 characters; 260 without a NUL are refused.
    return strnlen(param.path, kCapturePathBytes) < kCapturePathBytes;
}

uint32_t CAsyncDeviceCapture::AnnouncedLength(const uint8_t* body, uint32_t size)
{
    if (size < sizeof(int32_t)) return 0;
    int32_t length = 0;
    std::memcpy(&length, body, sizeof length);
    // Read as signed, so a negative length fails the first test before the conversion to unsigned.
    // 16777216 is accepted, while 16777217 gives 0.
    return length >= 1 && uint32_t(length) <= kCapturePictureMaxBytes ? uint32_t(length) : 0;
}

void CAsyncDeviceCapture::Run()
{
    const NetTuning& tuning = Tuning();
    CloseSocket();
    if (WaitForLogin(tuning.sessionLoginPollMs)) {
        std::unique_ptr<MsgBuf> answer(new MsgBuf());
        CaptureRequestBody body{};
        body.Size = kCaptureBodyBytes;
        body.LoginId = Connection().LoginId();
        body.Channel = m_request.channel;
        body.Option = m_request.option;
        const MsgHeadWrap head = Connection().MakeHead(kMsgTypeCapture, 0, kCaptureBodyBytes);
        const SocketTimings timings{kSendTimeoutMs, tuning.captureRecvTimeoutMs, kCaptureRecvBufferBytes,
                                    tuning.connectTimeoutMs};
        // The answer's AckFlag is not looked at: the announced length decides.
        const uint32_t length =
            Open(head, &body, *answer, timings) ? AnnouncedLength(answer->Body(), answer->Head.MsgSize) : 0;
        std::vector<uint8_t> picture;
        try {
            picture.resize(length);
        } catch (const std::bad_alloc&) {
            // An empty vector no longer matches the length, so a failed allocation ends in the
            // branch that logs a missing picture.
            picture.clear();
        }
        // The file is written only after the whole picture has arrived.
        if (length != 0 && picture.size() == length && m_socket.RecvExactly(picture.data(), length)) {
            if (!CPictureFile::Write(m_path, picture.data(), length)) {
                CNetLog::Write(gEnableMsgStatus, "capture file could not be written: %s", m_path.c_str());
            }
        } else {
            CNetLog::Write(gEnableMsgStatus, "capture of channel %u brought no picture", m_request.channel);
        }
    }
    CloseSocket();
}

}  // namespace vnnet
