// Frame reassembly alone, for frames of 1 KB to 2 MB cut into 1,400-byte packets, against
// one memcpy of the same bytes. The ratio is reported, not judged.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "FrameAssembler.h"
#include "VNFrameHead.h"

namespace {

// Times vnnet::CFrameAssembler joining packets into a frame against one memcpy of a frame of the
// same length. MakeCut builds the frame and its packet heads before the timed loop; reassembly
// then feeds the packets in order, reading each payload straight from the frame at PackNo times
// 1,400. Both benchmarks count the whole frame, header included, as bytes processed.
struct Cut {
    std::vector<vnnet::PackHead> heads;
    std::vector<uint8_t> frame;
};

Cut MakeCut(std::size_t bytes)
{
    Cut c;
    c.frame.assign(bytes, 0x5A);
    __VN_FRAME_S__ h{};
    std::memcpy(h.Magic, "VNFm", 4);
    h.FrameType = 'I';
    // FrameSize leaves out the 40 header bytes, so bytes must be at least 40 or the subtraction
    // wraps; 1,024 gives 984.
    h.FrameSize = uint32_t(bytes - 40);
    std::memcpy(c.frame.data(), &h, sizeof h);
    const uint16_t count = uint16_t((bytes + 1399) / 1400);
    for (uint16_t i = 0; i < count; ++i) {
        vnnet::PackHead p{};
        p.PackNum = count;
        p.PackNo = i;
        // The last packet carries what is left: 4,096 bytes make 3 packets of 1,400, 1,400 and
        // 1,296.
        p.PackSize = uint16_t(std::min<std::size_t>(1400, bytes - std::size_t(i) * 1400));
        c.heads.push_back(p);
    }
    return c;
}

void reassembly(benchmark::State& state)
{
    Cut c = MakeCut(std::size_t(state.range(0)));
    vnnet::CFrameAssembler a;
    uint32_t frameNo = 0;
    for (auto _ : state) {
        // The heads are reused, so a new number marks each pass as a new frame.
        ++frameNo;
        for (auto& h : c.heads) {
            h.FrameNo = frameNo;
            a.Feed(h, c.frame.data() + std::size_t(h.PackNo) * 1400, true);
        }
        benchmark::DoNotOptimize(a.Frame());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void reassembly_baseline(benchmark::State& state)
{
    Cut c = MakeCut(std::size_t(state.range(0)));
    std::vector<uint8_t> target(c.frame.size());
    for (auto _ : state) {
        std::memcpy(target.data(), c.frame.data(), c.frame.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

} // namespace

BENCHMARK(reassembly)->RangeMultiplier(8)->Range(1024, 2 << 20);
BENCHMARK(reassembly_baseline)->RangeMultiplier(8)->Range(1024, 2 << 20);
BENCHMARK_MAIN();
