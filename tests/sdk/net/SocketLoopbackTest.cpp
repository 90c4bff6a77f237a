// The socket wrapper against the device simulator over loopback: round trips in the three
// modes, the secure-login probe and the SRP-6a handshake, refusals, and broken links.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DevSim.h"
#include "VNSyncSocketWrapper.h"

using namespace vnnet;

namespace {

// Real sockets are driven through login, handshake, messages and frame packets, and the bytes and
// counters seen at the far end are compared with what was sent. The loopback fixture starts a
// simulator, connects a wrapper to its port and then logs in or sends directly, so StartSim has to
// come before Connect. The socket pair and UDP tests need no simulator and join two wrappers, or a
// wrapper and a raw descriptor. Helpers that assert return only from themselves, which is why
// callers wrap them in ASSERT_NO_FATAL_FAILURE.
constexpr unsigned kConnectTimeoutMs = 5000;

// Supplies the credentials the wrapper uses for the SRP handshake, apart from those in the login
// body. The tests pass its address to the wrapper before the handshake runs, so the owner is
// declared first and destroyed last. Its mode is a fixed answer and does not follow the socket's
// real mode.
class FakeOwner : public ISocketOwner {
public:
    FakeOwner(std::string user, std::string password, int mode = kSocketModePlain)
        : m_user(std::move(user)), m_password(std::move(password)), m_mode(mode)
    {
    }
    std::string UserName() const override { return m_user; }
    std::string Password() const override { return m_password; }
    int CommandSocketMode() const override { return m_mode; }

private:
    std::string m_user, m_password;
    int m_mode;
};

// The sequence number is shared by all tests and raised before use, so the first head gets 101 and
// an answer can be matched to its request. The counter has no lock, so heads should be built on
// one thread. The size must equal the length of the body passed along with the head, because
// nothing here checks it.
MsgHeadWrap Head(uint8_t modeBits, uint16_t type, uint16_t sub, uint32_t size)
{
    static uint32_t seq = 100;
    MsgHeadWrap head{};
    head.Mode = modeBits;
    head.MsgType = type;
    head.MsgSubType = sub;
    head.MsgSize = size;
    head.Seq = ++seq;
    return head;
}

// The record holds two 36-byte fields, the user at 0 and the password at 36, followed by 8 zero
// bytes. Each copy stops at 35 bytes, so a terminating zero remains even for longer input: a
// 100-character name keeps its first 35 characters.
std::vector<uint8_t> PlainLogin(const std::string& user, const std::string& password)
{
    std::vector<uint8_t> body(80, 0);
    std::memcpy(body.data(), user.data(), std::min<std::size_t>(user.size(), 35));
    std::memcpy(body.data() + 36, password.data(), std::min<std::size_t>(password.size(), 35));
    return body;
}

// The message in `buf` is of `type` and carries exactly `body`.
void ExpectMessage(const MsgBuf& buf, uint16_t type, const std::vector<uint8_t>& body)
{
    EXPECT_EQ(buf.Head.MsgType, type);
    // This has to be an assertion that returns, because the comparison below reads body.size()
    // bytes and a shorter message would not have them.
    ASSERT_EQ(buf.Head.MsgSize, body.size());
    EXPECT_EQ(0, std::memcmp(buf.Body(), body.data(), body.size()));
}

// Two wrappers joined by a stream socket pair; `first` holds the first end.
void AttachPair(VNSyncSocketWrapper& first, VNSyncSocketWrapper* second, int& peerFd)
{
    // Without a second wrapper, the raw descriptor in peerFd is the caller's to write to and
    // close. With one, the same descriptor is also attached to that wrapper, so the caller should
    // leave it alone.
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    first.Attach(fds[0], true);
    peerFd = fds[1];
    if (second != nullptr) second->Attach(fds[1], true);
}

devsim::DevSimConfig SrpConfig()
{
    devsim::DevSimConfig config;
    config.srp = true;
    return config;
}

class NetSocketLoopback : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which Connect then reads from sim->Port().
    // Assigning to sim destroys an earlier simulator only after the new one has been constructed.
    void StartSim(devsim::DevSimConfig config)
    {
        sim = std::make_unique<devsim::CDevSim>(std::move(config));
        ASSERT_TRUE(sim->Start(0));
    }
    void Connect(VNSyncSocketWrapper& socket)
    {
        ASSERT_TRUE(socket.CreateSocket("127.0.0.1", sim->Port(), true));
        ASSERT_TRUE(socket.ConnectTimeout(kConnectTimeoutMs));
    }
    // Secure login as the command connection does it.
    bool Login(VNSyncSocketWrapper& socket, MsgBuf& buf, const std::string& user, const std::string& password,
               uint8_t modeBits = kModeBitsScrambled)
    {
        // The size 80 in the head has to stay equal to the length PlainLogin returns. The final
        // true asks for the secure login, whereas LoginWithoutProbe passes false.
        const std::vector<uint8_t> body = PlainLogin(user, password);
        return socket.SendAndRecvMsg(Head(modeBits, 31, 0, 80), body.data(), buf, true);
    }
    // Plain login straight away, without the secure-login probe.
    bool LoginWithoutProbe(VNSyncSocketWrapper& socket, MsgBuf& buf)
    {
        // The temporary login record lives until the end of the whole expression, so its data
        // pointer stays valid throughout the call.
        return socket.SendAndRecvMsg(Head(kModeBitsScrambled, 31, 0, 80), PlainLogin("admin", "123456").data(), buf,
                                     false);
    }
    // Checks both directions. The echo alone could match even if the device had misread the
    // request and returned it in the same altered form, so the body the simulator recorded is
    // compared as well.
    void ExpectEcho(VNSyncSocketWrapper& socket, uint8_t modeBits)
    {
        std::vector<uint8_t> body(5000);
        // The pattern wraps at 256, so index 20 gives 260 and is stored as 4. Neighbouring bytes
        // differ, which exposes shifted or lost bytes.
        for (std::size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i * 13);
        const MsgHeadWrap head = Head(modeBits, 777, 4, uint32_t(body.size()));
        ASSERT_TRUE(socket.SendMsg(head, body.data()));
        auto buf = std::make_unique<MsgBuf>();
        ASSERT_TRUE(socket.RecvMsg(*buf));
        EXPECT_EQ(buf->Head.Seq, head.Seq);
        ASSERT_NO_FATAL_FAILURE(ExpectMessage(*buf, 777, body));
        const devsim::SimMessage seen = sim->LastRequest();
        EXPECT_EQ(seen.body, body);
    }

    std::unique_ptr<devsim::CDevSim> sim;
};

}  // namespace

TEST_F(NetSocketLoopback, RoundTripInPlainMode)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    ASSERT_NO_FATAL_FAILURE(ExpectEcho(socket, 0));
    EXPECT_EQ(socket.Mode(), kSocketModePlain);
    EXPECT_FALSE(sim->LastRequest().enveloped);
}

TEST_F(NetSocketLoopback, RoundTripInScrambledMode)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    ASSERT_NO_FATAL_FAILURE(ExpectEcho(socket, kModeBitsScrambled));
    EXPECT_EQ(socket.Mode(), kSocketModeScrambled);
    // This second round trip starts on a socket that is already in scrambled mode.
    ASSERT_NO_FATAL_FAILURE(ExpectEcho(socket, kModeBitsScrambled));
}

TEST_F(NetSocketLoopback, SrpHandshakeGivesBothSidesOneKeyAndEnvelopesLaterMessages)
{
    devsim::DevSimConfig config = SrpConfig();
    config.loginId = 0xABCD1234;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    FakeOwner owner("admin", "123456");
    VNSyncSocketWrapper socket(&owner);
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(Login(socket, *buf, "admin", "123456"));
    EXPECT_EQ(buf->Head.AckFlag, 0);
    EXPECT_EQ(socket.Mode(), kSocketModeEnveloped);
    ASSERT_EQ(buf->Head.MsgSize, devsim::CDevSim::kLoginAnswerBytes);
    EXPECT_EQ(buf->Body()[6], 'N');
    EXPECT_EQ(buf->Body()[7], 'V');
    uint32_t loginId;
    // The login id occupies bytes 160 to 163 of the answer. Copying it avoids reading a byte
    // buffer through a uint32_t pointer.
    std::memcpy(&loginId, buf->Body() + 160, 4);
    EXPECT_EQ(loginId, 0xABCD1234u);
    EXPECT_EQ(buf->Body()[166], 4);  // channel count
    // One Login call leads to exactly one probe, one completed handshake and one real login on the
    // device.
    EXPECT_EQ(sim->ProbeCount(), 1);
    EXPECT_EQ(sim->SrpSuccessCount(), 1);
    EXPECT_EQ(sim->LoginCount(), 1);
    // Later messages travel enveloped both ways, whatever mode bits their heads carry.
    ASSERT_NO_FATAL_FAILURE(ExpectEcho(socket, kModeBitsScrambled));
    EXPECT_TRUE(sim->LastRequest().enveloped);
    ASSERT_NO_FATAL_FAILURE(ExpectEcho(socket, 0));
}

TEST_F(NetSocketLoopback, EnvelopeWithOneChangedDigestCharacterIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(StartSim(SrpConfig()));
    FakeOwner owner("admin", "123456");
    VNSyncSocketWrapper socket(&owner);
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(Login(socket, *buf, "admin", "123456"));
    // Armed only after the login, so the handshake is untouched and the damage falls on the answer
    // to message 600. The send still succeeds, and only the receive reports the failure.
    sim->CorruptNextDigest();
    ASSERT_TRUE(socket.SendMsg(Head(0, 600, 0, 0), nullptr));
    EXPECT_FALSE(socket.RecvMsg(*buf));
}

TEST_F(NetSocketLoopback, RefusalsAfterTheHandshakeReadAs10004And10005)
{
    struct Case {
        const char* name;
        std::string user, password;
        uint16_t ack;
    };
    const Case cases[] = {
        {"unknown user refused at the first exchange", "nobody", "123456", kAckNoUserAfterSrp},
        {"wrong password refused at the proof", "admin", "wrong", kAckBadPasswordAfterSrp},
    };
    ASSERT_NO_FATAL_FAILURE(StartSim(SrpConfig()));
    for (const Case& c : cases) {
        FakeOwner owner(c.user, c.password);
        VNSyncSocketWrapper socket(&owner);
        ASSERT_NO_FATAL_FAILURE(Connect(socket));
        auto buf = std::make_unique<MsgBuf>();
        // A refused login still returns true, because an answer did arrive. The refusal shows only
        // in AckFlag, so a caller has to check both.
        EXPECT_TRUE(Login(socket, *buf, c.user, c.password)) << c.name;
        EXPECT_EQ(buf->Head.AckFlag, c.ack) << c.name;
        EXPECT_NE(socket.Mode(), kSocketModeEnveloped) << c.name;
    }
}

TEST_F(NetSocketLoopback, IdentityIsTheUpperCaseSha256OfAnyUserName)
{
    // At 100 characters this name is far longer than the 35 that fit in the login record, so the
    // two sources of the user name can be told apart.
    const std::string longName(100, 'u');
    devsim::DevSimConfig config = SrpConfig();
    config.users = {{"a", "pw1"}, {longName, "pw2"}};
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    const std::pair<std::string, std::string> users[] = {{"a", "pw1"}, {longName, "pw2"}};
    for (const auto& user : users) {
        FakeOwner owner(user.first, user.second);
        VNSyncSocketWrapper socket(&owner);
        ASSERT_NO_FATAL_FAILURE(Connect(socket));
        auto buf = std::make_unique<MsgBuf>();
        // The record gets the shortened name while the owner keeps the full one. The identity
        // below matches the hash of the full name, so it comes from the owner and not from the
        // login body.
        ASSERT_TRUE(Login(socket, *buf, user.first.substr(0, 35), user.second));
        const std::string identity = sim->LastSrpIdentity();
        EXPECT_EQ(identity, devsim::SimSha256UpperHex(user.first));
        // A SHA-256 digest has 32 bytes, which makes 64 hexadecimal digits.
        EXPECT_EQ(identity.size(), 64u);
        EXPECT_EQ(identity.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    }
}

TEST_F(NetSocketLoopback, DeviceProofMustMatchExactly)
{
    // The first two styles differ from the right proof only in how it is written, yet they must
    // fail just like a wrong one. Login returns false here, unlike for refused credentials, and
    // the reason is left in AckFlag.
    for (devsim::ProofStyle style : {devsim::ProofStyle::LowerCase, devsim::ProofStyle::LeadingZero,
                                     devsim::ProofStyle::Wrong}) {
        devsim::DevSimConfig config = SrpConfig();
        config.proofStyle = style;
        ASSERT_NO_FATAL_FAILURE(StartSim(config));
        FakeOwner owner("admin", "123456");
        VNSyncSocketWrapper socket(&owner);
        ASSERT_NO_FATAL_FAILURE(Connect(socket));
        auto buf = std::make_unique<MsgBuf>();
        EXPECT_FALSE(Login(socket, *buf, "admin", "123456"));
        EXPECT_EQ(buf->Head.AckFlag, kAckSrpProofRejected);
        // Ends this round's simulator before the next round starts one with another proof style.
        sim.reset();
    }
}

TEST_F(NetSocketLoopback, PlainDeviceAnswersTheProbeAndTakesAPlainLogin)
{
    devsim::DevSimConfig config;
    config.probeAnswer = 12;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    FakeOwner owner("admin", "123456");
    VNSyncSocketWrapper probeSocket(&owner);
    ASSERT_NO_FATAL_FAILURE(Connect(probeSocket));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(Login(probeSocket, *buf, "admin", "123456"));
    EXPECT_EQ(buf->Head.AckFlag, 12);  // a plain refusal is not remapped
    EXPECT_EQ(sim->ProbeCount(), 1);
    // The probe carried no credentials.
    EXPECT_EQ(sim->LoginCount(), 0);

    VNSyncSocketWrapper socket(&owner);
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    // With the probe skipped, the credentials go out at once, and the login count rises from 0 to
    // 1.
    ASSERT_TRUE(LoginWithoutProbe(socket, *buf));
    EXPECT_EQ(buf->Head.AckFlag, 0);
    EXPECT_EQ(sim->LoginCount(), 1);
    EXPECT_EQ(socket.Mode(), kSocketModeScrambled);
}

TEST_F(NetSocketLoopback, LoginAnswerWithPlainBitsSwitchesTheSocketToPlain)
{
    devsim::DevSimConfig config;
    // The request goes out with scrambled bits but the answer carries 0, and the socket adopts the
    // mode of the answer.
    config.loginAnswerModeBits = 0;
    ASSERT_NO_FATAL_FAILURE(StartSim(config));
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(Login(socket, *buf, "admin", "123456"));
    EXPECT_EQ(buf->Head.AckFlag, 0);
    EXPECT_EQ(socket.Mode(), kSocketModePlain);
    ASSERT_NO_FATAL_FAILURE(ExpectEcho(socket, 0));
}

TEST_F(NetSocketLoopback, SessionSocketRunsItsOwnHandshakeWhenTheCommandSocketIsEnveloped)
{
    ASSERT_NO_FATAL_FAILURE(StartSim(SrpConfig()));
    // The owner reports an enveloped command socket. That makes this new socket run a handshake
    // before its first message, even though type 121 is not a login, and no probe is sent.
    FakeOwner owner("admin", "123456", kSocketModeEnveloped);
    VNSyncSocketWrapper socket(&owner);
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    std::vector<uint8_t> body(68, 0x01);
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(socket.SendAndRecvMsg(Head(kModeBitsScrambled, 121, 0, uint32_t(body.size())), body.data(), *buf, true));
    EXPECT_EQ(buf->Head.AckFlag, 0);
    EXPECT_EQ(socket.Mode(), kSocketModeEnveloped);
    EXPECT_TRUE(sim->LastRequest().enveloped);
    EXPECT_EQ(sim->LastRequest().body, body);
    EXPECT_EQ(sim->ProbeCount(), 0);
}

TEST_F(NetSocketLoopback, SilenceGarbageAndClosedLinksFailTheReceive)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    auto buf = std::make_unique<MsgBuf>();
    // Set before the send, so that no answer can arrive and end the 100 ms wait early.
    sim->SetSilent(true);
    ASSERT_TRUE(socket.SendMsg(Head(0, 600, 0, 0), nullptr));
    EXPECT_EQ(socket.Wait(true, 100), VNSyncSocketWrapper::WaitResult::TimedOut);
    // Garbage announcing a body far beyond the limit, or a body that never comes.
    sim->SendGarbage(64);
    // Closing the link after the 64 stray bytes makes sure the receive ends: if those bytes
    // announce a longer body, the rest can no longer come.
    sim->DropLinks();
    EXPECT_FALSE(socket.RecvMsg(*buf));
}

TEST_F(NetSocketLoopback, HashedLoginProbeBlanks512BytesAndCarriesTheTrailer)
{
    ASSERT_NO_FATAL_FAILURE(StartSim(SrpConfig()));
    FakeOwner owner("admin", "123456");
    VNSyncSocketWrapper socket(&owner);
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    std::vector<uint8_t> body(520, 'A');
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(socket.SendAndRecvMsg(Head(kModeBitsScrambled, 31, 621, 520), body.data(), *buf, true));
    const devsim::SimMessage probe = sim->LastProbe();
    // The probe is the 520-byte login body plus a 272-byte trailer, 792 bytes in all. Of the body,
    // only the first 512 bytes are blanked, and the last 8 keep their 'A'. The trailer starts at
    // 520, so its marker is read at 524.
    ASSERT_EQ(probe.head.size, 520u + 272);
    EXPECT_TRUE(std::all_of(probe.body.begin(), probe.body.begin() + 512, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(probe.body.begin() + 512, probe.body.begin() + 520, [](uint8_t b) { return b == 'A'; }));
    EXPECT_EQ(0, std::memcmp(&probe.body[520 + 4], "TEDD", 4));
    EXPECT_EQ(sim->SrpSuccessCount(), 1);
}

TEST_F(NetSocketLoopback, HeartbeatsAreEchoedAndReportsPushed)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(LoginWithoutProbe(socket, *buf));
    ASSERT_EQ(buf->Head.AckFlag, 0);
    ASSERT_TRUE(socket.SendMsg(Head(kModeBitsScrambled, kMsgTypeHeartbeat, 0, 0), nullptr));
    ASSERT_TRUE(socket.RecvMsg(*buf));
    EXPECT_EQ(buf->Head.MsgType, kMsgTypeHeartbeat);
    EXPECT_EQ(sim->HeartbeatCount(), 1);
    const std::vector<uint8_t> report(616, 0x01);
    // Pushed only after the heartbeat's echo has been read, so the next message on the link is the
    // report.
    sim->PushReport(187, report);
    ASSERT_TRUE(socket.RecvMsg(*buf));
    EXPECT_EQ(buf->Head.MsgSubType, 187);
    ASSERT_NO_FATAL_FAILURE(ExpectMessage(*buf, devsim::CDevSim::kReportMsgType, report));
}

TEST_F(NetSocketLoopback, ScriptedAnswersCarryTheirAckFlagAndBody)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    // Answers type 429, sub type 0 with ack flag 50 and a two-byte body. It is set up before the
    // request is sent, and the non-zero flag still counts as a completed exchange.
    sim->Script(429, 0, 50, {'{', '}'});
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(socket.SendAndRecvMsg(Head(0, 429, 0, 0), nullptr, *buf, false));
    EXPECT_EQ(buf->Head.AckFlag, 50);
    ASSERT_EQ(buf->Head.MsgSize, 2u);
    EXPECT_EQ(buf->Body()[0], '{');
}

TEST_F(NetSocketLoopback, SimulatorRefusesAnEnvelopeItCannotOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartSim({}));
    VNSyncSocketWrapper socket;
    ASSERT_NO_FATAL_FAILURE(Connect(socket));
    // The envelope is built by hand and sent raw, on a link where no handshake has taken place, so
    // the device has no session key to open it with. The announced size matches the 400 bytes that
    // follow, so the message is complete and fails on its content.
    MsgHeadWrap outer{};
    outer.MsgType = kMsgTypeEnvelope;
    outer.MsgSize = 400;
    std::vector<uint8_t> block(400, 0x5C);
    ASSERT_TRUE(socket.SendRaw(&outer, sizeof outer, block.data(), block.size()));
    auto buf = std::make_unique<MsgBuf>();
    EXPECT_FALSE(socket.RecvMsg(*buf));  // the device ends the link
    sim->Stop();
    EXPECT_EQ(sim->MalformedCount(), 1);
}

TEST(NetSocketPair, ConnectionClosedMidMessageFails)
{
    VNSyncSocketWrapper socket;
    int peer = -1;
    ASSERT_NO_FATAL_FAILURE(AttachPair(socket, nullptr, peer));
    MsgHeadWrap head{};
    head.MsgType = 600;
    // The head announces 100 bytes but only 7 follow. Data written before the close can still be
    // read, so the receiver gets the head and the 7 bytes, then meets the end of the stream with
    // 93 missing.
    head.MsgSize = 100;
    ASSERT_EQ(write(peer, &head, sizeof head), ssize_t(sizeof head));
    ASSERT_EQ(write(peer, "partial", 7), 7);
    close(peer);
    auto buf = std::make_unique<MsgBuf>();
    EXPECT_FALSE(socket.RecvMsg(*buf));
}

TEST(NetSocketPair, SendFrameAndRecvPackRebuildTheFrame)
{
    VNSyncSocketWrapper sender, receiver;
    int peer = -1;
    ASSERT_NO_FATAL_FAILURE(AttachPair(sender, &receiver, peer));
    // FrameSize counts only the 3000 bytes after the 40-byte head. The packets carry the head as
    // payload too, so the rebuilt data must equal all 3040 bytes.
    std::vector<uint8_t> frame(40 + 3000);
    VNFrameHead head{};
    std::memcpy(head.Magic, "VNFm", 4);
    head.FrameType = 'I';
    head.FrameNo = 42;
    head.FrameSize = 3000;
    std::memcpy(frame.data(), &head, 40);
    for (std::size_t i = 40; i < frame.size(); ++i) frame[i] = uint8_t(i * 7);
    // Sending on its own thread lets this one drain the packets meanwhile, so the sender cannot
    // stall on a full socket buffer.
    std::thread writer([&] { EXPECT_TRUE(sender.SendFrame(reinterpret_cast<const VNFrameHead*>(frame.data()))); });
    std::vector<uint8_t> rebuilt;
    PackBuf pack;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(receiver.RecvPack(pack));
        EXPECT_EQ(pack.Head.PackNum, 3);
        EXPECT_EQ(pack.Head.PackNo, i);
        EXPECT_EQ(pack.Head.FrameNo, 42u);
        // Only PackSize bytes are taken, since the last packet may be shorter than the others.
        rebuilt.insert(rebuilt.end(), pack.Payload(), pack.Payload() + pack.Head.PackSize);
    }
    writer.join();
    EXPECT_EQ(rebuilt, frame);
}

TEST(NetSocketPair, PiecedSendDeliversTheSameBytes)
{
    VNSyncSocketWrapper sender, receiver;
    int peer = -1;
    ASSERT_NO_FATAL_FAILURE(AttachPair(sender, &receiver, peer));
    std::vector<uint8_t> body(10000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = uint8_t(i);
    const MsgHeadWrap head = Head(kModeBitsScrambled, 800, 1, uint32_t(body.size()));
    // Sending and receiving happen on one thread here, so the socket pair has to buffer the head
    // and all 10000 bytes before RecvMsg starts. The receiver uses the ordinary call and sees a
    // single message.
    ASSERT_TRUE(sender.SendMsg(head, body.data(), false, 4096, 1));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(receiver.RecvMsg(*buf));
    ASSERT_NO_FATAL_FAILURE(ExpectMessage(*buf, 800, body));
}

TEST(NetSocketUdp, MessagesAndPacketsTravelAsSingleDatagrams)
{
    const uint16_t portA = VNSyncSocketWrapper::FreeUdpPort();
    const uint16_t portB = VNSyncSocketWrapper::FreeUdpPort();
    ASSERT_NE(portA, 0);
    ASSERT_NE(portB, 0);
    VNSyncSocketWrapper a, b;
    // The ports are crossed: each wrapper is created with the other's port as its destination and
    // bound to its own. Both are bound before the first send, because a datagram sent to an
    // unbound port is lost.
    ASSERT_TRUE(a.CreateSocket("127.0.0.1", portB, false));
    ASSERT_TRUE(a.Bind("127.0.0.1", portA));
    ASSERT_TRUE(b.CreateSocket("127.0.0.1", portA, false));
    ASSERT_TRUE(b.Bind("127.0.0.1", portB));
    EXPECT_FALSE(a.IsTcp());

    const std::vector<uint8_t> body = {1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(a.SendMsg(Head(kModeBitsScrambled, 13, 0, uint32_t(body.size())), body.data()));
    auto buf = std::make_unique<MsgBuf>();
    ASSERT_TRUE(b.RecvMsg(*buf));
    ASSERT_NO_FATAL_FAILURE(ExpectMessage(*buf, 13, body));

    PackHead head{};
    head.PackNum = 1;
    // Has to equal the payload length passed to SendRaw, which sends the head as given.
    head.PackSize = 3;
    const uint8_t payload[3] = {9, 8, 7};
    ASSERT_TRUE(b.SendRaw(&head, sizeof head, payload, sizeof payload));
    PackBuf pack;
    ASSERT_TRUE(a.RecvPack(pack));
    EXPECT_EQ(pack.Head.PackSize, 3);
    EXPECT_EQ(pack.Payload()[2], 7);
}
