#ifndef VN_MP4_BOXES_H
#define VN_MP4_BOXES_H

// The boxes the writer produces, as byte builders over a track's sample list. Pure functions,
// so that the tables of a file of several GiB can be checked from a synthetic sample list.

#include <cstdint>
#include <memory>
#include <vector>

#include "Mp4Track.h"

class atom_basic;

namespace Mp4Boxes {

std::vector<uint8_t> Ftyp(bool h264);
// The 16-byte media data prologue: a "free" box of 8 bytes, then an "mdat" header of size 0.
std::vector<uint8_t> MdatPrologue();
// The bytes that finish the prologue for `total` media bytes, and their offset within it.
std::vector<uint8_t> MdatSizePatch(uint64_t total, uint32_t* offsetInPrologue);

// Groups back-to-back samples into chunks of at most 1,048,575 bytes.
void BuildChunks(Mp4Track& track);

std::vector<uint8_t> Stts(const Mp4Track& track);
std::vector<uint8_t> Stss(const Mp4Track& track); // empty when not wanted
std::vector<uint8_t> Stsc(const Mp4Track& track);
std::vector<uint8_t> Stsz(const Mp4Track& track);
std::vector<uint8_t> Stco(const Mp4Track& track); // "co64" when an offset reaches 4 GiB

// Track duration in 1/1000 s, rounded up.
uint64_t DurationMs(uint64_t duration, uint32_t timeScale);

// The movie box tree over the tracks (tracks without samples are left empty).
std::unique_ptr<atom_basic> Moov(const std::vector<const Mp4Track*>& tracks, uint32_t nextTrackId);

} // namespace Mp4Boxes

#endif
