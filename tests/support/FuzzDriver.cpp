// A small fuzz driver for parsers of untrusted input: calls LLVMFuzzerTestOneInput with
// random buffers and with mutations of the inputs it has made, from a fixed seed so that a
// failure repeats. Optional seed files on the command line start the corpus. The sanitizer
// build turns any read past a buffer into a failure. --max-seconds=N ends the run early after
// N seconds; the inputs it made are still the first ones of the full run, so a fault repeats.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    long runs = 20000;
    long maxSeconds = 0;
    unsigned seed = 12345;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0) {
            runs = std::atol(arg.c_str() + 7);
        } else if (arg.rfind("--max-seconds=", 0) == 0) {
            maxSeconds = std::atol(arg.c_str() + 14);
        } else if (arg.rfind("--seed=", 0) == 0) {
            seed = unsigned(std::atol(arg.c_str() + 7));
        } else {
            std::ifstream in(arg, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    std::mt19937 rng(seed);
    std::vector<uint8_t> input;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
    long run = 0;
    for (; run < runs; ++run) {
        if (maxSeconds > 0 && std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        const unsigned pick = rng() % 4;
        if (pick == 0 || corpus.empty()) {
            input.resize(rng() % 512);
            for (auto& b : input) {
                b = uint8_t(rng());
            }
        } else {
            input = corpus[rng() % corpus.size()];
            const unsigned edits = 1 + rng() % 8;
            for (unsigned e = 0; e < edits; ++e) {
                switch (rng() % 4) {
                case 0: // flip a byte
                    if (!input.empty()) input[rng() % input.size()] ^= uint8_t(1u << (rng() % 8));
                    break;
                case 1: // truncate
                    if (!input.empty()) input.resize(rng() % input.size());
                    break;
                case 2: // write an interesting value
                    if (input.size() >= 4) {
                        static const uint32_t values[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
                        uint32_t v = values[rng() % (sizeof values / sizeof values[0])];
                        std::memcpy(&input[rng() % (input.size() - 3)], &v, 4);
                    }
                    break;
                default: // append random bytes
                    for (unsigned n = rng() % 64; n > 0; --n) input.push_back(uint8_t(rng()));
                    break;
                }
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        if (corpus.size() < 256 && rng() % 16 == 0) {
            corpus.push_back(input);
        }
    }
    std::printf("fuzz: %ld runs without a fault\n", run);
    return 0;
}
