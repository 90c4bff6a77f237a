// A small fuzz driver for parsers of untrusted input: calls LLVMFuzzerTestOneInput with
// random buffers and with mutations of the inputs it has made, from a fixed seed so that a
// failure repeats. Optional seed files on the command line start the corpus. The sanitizer
// build turns any read past a buffer into a failure. --max-seconds=N ends the run early after
// N seconds; the inputs it made are still the first ones of the full run, so a fault repeats.
// The fuzz targets of a folder share one program; --target=NAME picks one (a program with one
// target needs none).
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

#include "FuzzTargets.h"

int main(int argc, char** argv)
{
    long runs = 20000;
    long maxSeconds = 0;
    unsigned seed = 12345;
    const VnFuzzTarget* target = vn_fuzz_target_count == 1 ? &vn_fuzz_targets[0] : nullptr;
    std::vector<std::vector<uint8_t>> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--runs=", 0) == 0) {
            runs = std::atol(arg.c_str() + 7);
        } else if (arg.rfind("--max-seconds=", 0) == 0) {
            maxSeconds = std::atol(arg.c_str() + 14);
        } else if (arg.rfind("--target=", 0) == 0) {
            target = nullptr;
            for (size_t t = 0; t < vn_fuzz_target_count; ++t) {
                if (arg.compare(9, std::string::npos, vn_fuzz_targets[t].name) == 0) {
                    target = &vn_fuzz_targets[t];
                }
            }
            if (target == nullptr) {
                std::fprintf(stderr, "fuzz: no target %s in this program\n", arg.c_str() + 9);
                return 2;
            }
        } else if (arg.rfind("--seed=", 0) == 0) {
            seed = unsigned(std::atol(arg.c_str() + 7));
        } else {
            std::ifstream in(arg, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (target == nullptr) {
        std::fprintf(stderr, "fuzz: this program holds %zu targets; name one with --target=NAME:\n",
                     vn_fuzz_target_count);
        for (size_t t = 0; t < vn_fuzz_target_count; ++t) {
            std::fprintf(stderr, "  %s\n", vn_fuzz_targets[t].name);
        }
        return 2;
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
        target->entry(input.data(), input.size());
        if (corpus.size() < 256 && rng() % 16 == 0) {
            corpus.push_back(input);
        }
    }
    std::printf("fuzz: %ld runs without a fault\n", run);
    return 0;
}
