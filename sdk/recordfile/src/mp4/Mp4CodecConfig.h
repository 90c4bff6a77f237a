#ifndef VN_MP4_CODEC_CONFIG_H
#define VN_MP4_CODEC_CONFIG_H

// Decoder configuration records of the sample entries, derived from the leading bytes (at most
// 1024) of a track's first key frame or first AAC frame as the device sent them. An empty
// result means no record can be built: the box is left out.

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kMp4FirstFrameCopyLimit = 1024;

// AVCDecoderConfigurationRecord from the last SPS and PPS of the access unit.
std::vector<uint8_t> vn_extra_data_h264(const uint8_t* data, std::size_t length);

// HEVCDecoderConfigurationRecord from the VPS, SPS, PPS and SEI units of the access unit.
std::vector<uint8_t> vn_extra_data_h265(const uint8_t* data, std::size_t length);

// Two-byte AudioSpecificConfig from an ADTS header; empty when the header is not usable.
std::vector<uint8_t> Mp4AdtsToAudioSpecificConfig(const uint8_t* data, std::size_t length);

// The whole "esds" box (51 bytes with a config, 44 without).
std::vector<uint8_t> Mp4BuildEsds(uint16_t trackId, const std::vector<uint8_t>& config);

#endif
