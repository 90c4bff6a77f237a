// Sealing and opening an envelope against the bare cost of its cryptography: AES-128-OFB
// and SHA-1 over the same bytes, twice (once to seal, once to open).

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "MsgCodec.h"

using namespace vnnet;

namespace {

// Compares a full seal and open of a message in memory with the bare cipher and digest work.
// SealAndOpen encodes into a send buffer and reads the message back from that same memory, so no
// socket is involved; RawCrypto runs digest and cipher twice over a buffer of matching size. Both
// count body bytes alone, which makes their throughputs comparable.
const uint8_t kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void SealAndOpen(benchmark::State& state)
{
    const std::size_t bodySize = std::size_t(state.range(0));
    CEnvelope sender, receiver;
    // Both ends need the same key material, or the receiver could not open what the sender sealed.
    sender.SetKey(kKey, kKey);
    receiver.SetKey(kKey, kKey);
    std::vector<uint8_t> body(bodySize, 0x5A);
    auto buf = std::make_unique<MsgBuf>();
    CSendBuffer out;
    SendState sendState;
    sendState.trailerPending = false;
    sendState.mode = kSocketModeEnveloped;
    MsgHeadWrap head{};
    head.MsgType = 600;
    head.MsgSize = uint32_t(bodySize);
    for (auto _ : state) {
        CMsgCodec::Encode(head, body.data(), false, sendState, &sender, out);
        CMemorySource source(out.Data(), out.Size());
        if (!CMsgCodec::ReadMsg(source, *buf, &receiver)) {
            state.SkipWithError("envelope did not open");
            break;
        }
        benchmark::DoNotOptimize(buf->Body());
    }
    state.SetLabel("goal: time ratio at most 1.25 (0.8 of the raw throughput)");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bodySize));
}

void RawCrypto(benchmark::State& state)
{
    // A body of 1,024 bytes gives a buffer of 1,440, so the fixed 416 bytes weigh far more here
    // than at 64 KiB.
    const std::size_t bodySize = std::size_t(state.range(0));
    // The same bytes the envelope handles: block, inner head and body.
    std::vector<uint8_t> data(400 + 16 + bodySize, 0x5A);
    // Fetched once before the loop, so the algorithm lookup is not timed.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-OFB", nullptr);
    EVP_MD* sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    EVP_EncryptInit_ex2(ctx, cipher, kKey, kKey, nullptr);
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    int written = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            EVP_DigestInit_ex2(md, sha1, nullptr);
            EVP_DigestUpdate(md, data.data(), data.size());
            EVP_DigestFinal_ex(md, digest, &digestLength);
            // A null cipher and key keep those already set and reset just the IV, so the key is
            // not expanded again on each pass.
            EVP_EncryptInit_ex2(ctx, nullptr, nullptr, kKey, nullptr);
            // OFB encrypts and decrypts by the same XOR, so one call stands for either direction;
            // the second pass restores the buffer.
            EVP_EncryptUpdate(ctx, data.data(), &written, data.data(), int(data.size()));
        }
        benchmark::DoNotOptimize(digest);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bodySize));
    EVP_MD_CTX_free(md);
    EVP_CIPHER_CTX_free(ctx);
    EVP_MD_free(sha1);
    EVP_CIPHER_free(cipher);
}

}  // namespace

BENCHMARK(SealAndOpen)->Name("envelope_1KiB")->Arg(1024);
BENCHMARK(RawCrypto)->Name("envelope_1KiB_baseline")->Arg(1024);
BENCHMARK(SealAndOpen)->Name("envelope_64KiB")->Arg(65536);
BENCHMARK(RawCrypto)->Name("envelope_64KiB_baseline")->Arg(65536);

BENCHMARK_MAIN();
