/*
 * Turns raw Annex-B bytes from a camera into a picture width and height. ParseStreamInfo picks the
 * codec, ExtractRbsp finds the SPS and makes an unescaped, trimmed copy, and ProcessSPS or
 * ProcessSPSH265 reads that copy field by field into a zero-filled record, from which H264Size or
 * H265Size works out the cropped size. The syntax has no field markers, so the reads must follow
 * the bitstream order exactly: one bit too many or too few shifts every later value. Counts that
 * would overrun an array fail at once, while unreadable codes set a sticky flag in the shared
 * SpsBits cursor that is tested at the end.
 */
#include "SpsParser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMbSize = 16;
constexpr int kCodedHeight1080 = 1088; // 1080 lines in whole macroblocks, when not cropped
// 600 lines need 37.5 macroblock rows, so 38 rows are coded: 38 * 16 = 608.
constexpr int kCodedHeight600 = 608;
constexpr int kMaxPictureSide = 65535; // the frame head holds 16-bit sizes
constexpr int kH264NalHeaderBytes = 1;
constexpr int kH265NalHeaderBytes = 2;
constexpr uint8_t kH264SpsType = 7;
constexpr uint8_t kH265SpsType = 33;
constexpr unsigned kMaxUeLeadingZeros = 31;
constexpr unsigned kMaxChromaFormatIdc = 3;
constexpr unsigned kMaxH265SubLayersMinus1 = 6;
// The presence flags of the sub-layers are padded to this many two-bit slots whenever there is at
// least one sub-layer.
constexpr unsigned kH265SubLayerSlots = 8;
// Same width as the general profile fields that ProcessSPSH265 reads before the level: 2 + 1 + 5 +
// 32 + 4 + 44 = 88.
constexpr int kH265SubLayerProfileBits = 88;
constexpr int kH265SubLayerLevelBits = 8;

bool IsSpsHeader(uint8_t header, int type)
{
    // H.265 keeps the unit type in the six bits below the top one, so 0x42 gives 0x21 = 33. H.264
    // keeps it in the low five bits, so 0x67 gives 7.
    if (type == kSpsTypeH265) {
        return ((header >> 1) & 0x3F) == kH265SpsType;
    }
    return (header & 0x1F) == kH264SpsType;
}

// Profiles whose SPS carries chroma format, bit depths and scaling matrices (the list of
// H.264 7.3.2.1.1, including the scalable, multiview and 3D profiles).
bool HasChromaInfo(unsigned profileIdc)
{
    switch (profileIdc) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86:
    case 118: case 128: case 138: case 139: case 134: case 135:
        return true;
    default:
        return false;
    }
}

bool Bit(const SpsBits& bits, std::size_t at)
{
    // The bounds test comes first, so data is not touched past the end and the bit reads as zero.
    // Bit 10, for example, is in byte 1 and needs a shift by 5, as bit 0 is the top bit of byte 0.
    return at < bits.size * 8 && (bits.data[at / 8] >> (7 - at % 8)) & 1;
}

// Copies the SPS found in the data, removes its escapes and the NAL header and trims it to
// the stop bit: the RBSP payload, or false.
bool ExtractRbsp(const uint8_t* data, std::size_t len, int type, std::vector<uint8_t>& rbsp)
{
    std::size_t length = 0;
    const uint8_t* nal = SearchSPS(data, len, length, type);
    // SearchSPS leaves the length at 0 when no start code follows the SPS, so the unit is accepted
    // only if another one comes after it in the same data.
    if (nal == nullptr || length < 1 || length > kSpsMaxBytes) {
        return false;
    }
    const int headerBytes = type == kSpsTypeH265 ? kH265NalHeaderBytes : kH264NalHeaderBytes;
    rbsp.assign(nal, nal + length);
    // Unescaping starts after the first header byte and works inside the copy, so the caller's
    // data stays unchanged. The vector keeps its old size until the resize below.
    const int end = EBSPtoRBSP(rbsp.data(), int(rbsp.size()), 1);
    // Catches the -1 of an invalid escape as well as a unit too short to hold its header.
    if (end < headerBytes) {
        return false;
    }
    rbsp.erase(rbsp.begin(), rbsp.begin() + headerBytes);
    // Cuts off the stale bytes left behind when the escapes were squeezed out; end still counts
    // the header, which is already erased.
    rbsp.resize(std::size_t(end - headerBytes));
    // The last byte kept still contains the stop bit, so the readers see that bit and any padding
    // below it as data if the syntax runs that far.
    const int sodb = RBSPtoSODB(rbsp.data(), int(rbsp.size()));
    if (sodb == 0) {
        std::printf(" Panic: All zero data sequence in RBSP \n");
        return false;
    }
    rbsp.resize(std::size_t(sodb));
    return true;
}

// Sizes in whole coded units kept when nothing crops them: 1088 and 608 lines are the
// padded forms of 1080 and 600.
int UncroppedHeight(int height)
{
    // Only these exact heights are changed. 720 is 45 whole macroblock rows and passes through as
    // it is.
    if (height == kCodedHeight1080) {
        return 1080;
    }
    if (height == kCodedHeight600) {
        return 600;
    }
    return height;
}

// The cropped size, or false when the crop leaves nothing or the size does not fit.
bool CropSize(long long codedWidth, long long codedHeight, bool cropped, long long cropX, long long cropY,
              int& width, int& height)
{
    // The fields are 32 bits wide, so the sums and products are done in 64 bits and checked before
    // they are narrowed to int. Width and height are not written when the check fails.
    const long long w = codedWidth - cropX;
    const long long h = codedHeight - cropY;
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
        return false;
    }
    width = int(w);
    // An explicit crop is taken at its word: with the crop flag set and all offsets zero, 1088
    // stays 1088.
    height = cropped ? int(h) : UncroppedHeight(int(h));
    return true;
}

// Works in macroblocks, then subtracts the crop. With pic_width_in_mbs_minus1 = 119 and
// pic_height_in_map_units_minus1 = 67 in a frame-only 4:2:0 stream, the coded size is 1920x1088; a
// bottom crop offset of 4 counts units of 2 lines, so 8 lines go and 1080 remain. The interlaced
// form has 33 map units minus 1, doubled to the same 1088, and a crop unit of 4 lines.
bool H264Size(const seq_parameter_set_rbsp_t& sps, int& width, int& height)
{
    const long long fieldFactor = 2 - sps.frame_mbs_only_flag; // a map unit is a field pair's row
    const long long codedWidth = (static_cast<long long>(sps.pic_width_in_mbs_minus1) + 1) * kMbSize;
    const long long codedHeight =
        (static_cast<long long>(sps.pic_height_in_map_units_minus1) + 1) * kMbSize * fieldFactor;
    long long cropUnitX = 1;
    long long cropUnitY = fieldFactor;
    // Separately coded colour planes crop like monochrome: one sample across, and one line or one
    // field pair down.
    const unsigned chromaArrayType = sps.separate_colour_plane_flag ? 0 : sps.chroma_format_idc;
    if (chromaArrayType != 0) {
        // Crop offsets count chroma samples. Format 1 (4:2:0) halves both directions, format 2
        // (4:2:2) only the width, and format 3 (4:4:4) neither.
        cropUnitX = chromaArrayType == 3 ? 1 : 2;
        cropUnitY = (chromaArrayType == 1 ? 2 : 1) * fieldFactor;
    }
    const bool cropped = sps.frame_cropping_flag != 0;
    const long long cropX = cropped ? cropUnitX * (static_cast<long long>(sps.frame_crop_left_offset) +
                                                   sps.frame_crop_right_offset) : 0;
    const long long cropY = cropped ? cropUnitY * (static_cast<long long>(sps.frame_crop_top_offset) +
                                                   sps.frame_crop_bottom_offset) : 0;
    return CropSize(codedWidth, codedHeight, cropped, cropX, cropY, width, height);
}

// The coded size is already in luma samples here, so only the window offsets need scaling. For
// 1920x1088 in 4:2:0 with a bottom offset of 4, the height is 1088 - 2 * 4 = 1080.
bool H265Size(const seq_parameter_set_rbsp_th265& sps, int& width, int& height)
{
    long long subWidth = 1;
    long long subHeight = 1;
    // Monochrome, 4:4:4 and separate planes keep a unit of one sample in both directions.
    if (!sps.separate_colour_plane_flag && (sps.chroma_format_idc == 1 || sps.chroma_format_idc == 2)) {
        subWidth = 2;
        subHeight = sps.chroma_format_idc == 1 ? 2 : 1;
    }
    const bool cropped = sps.conformance_window_flag != 0;
    const long long cropX = cropped ? subWidth * (static_cast<long long>(sps.conf_win_left_offset) +
                                                  sps.conf_win_right_offset) : 0;
    const long long cropY = cropped ? subHeight * (static_cast<long long>(sps.conf_win_top_offset) +
                                                   sps.conf_win_bottom_offset) : 0;
    return CropSize(sps.pic_width_in_luma_samples, sps.pic_height_in_luma_samples, cropped, cropX, cropY, width,
                    height);
}

} // namespace

// Shifts in one bit at a time, so n = 32 works without a shift by the full word width. The
// position moves on even past the end, where zeros are delivered, and the bad flag is not set.
uint32_t u(SpsBits& bits, int n)
{
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) {
        value = (value << 1) | (Bit(bits, bits.pos) ? 1u : 0u);
        ++bits.pos;
    }
    return value;
}

// Exp-Golomb: n leading zeros, a one bit, then n more bits, giving 2^n - 1 plus those bits. For
// 00101, n is 2, the prefix is 3 and the suffix 01 adds 1, so the result is 4. A single 1 bit
// means 0.
uint32_t Ue(SpsBits& bits)
{
    const std::size_t endBits = bits.size * 8;
    // Reading past the end gives 0 without setting bad, so an SPS that stops early leaves its
    // remaining fields at zero.
    if (bits.pos >= endBits) {
        ++bits.pos;
        return 0;
    }
    unsigned zeros = 0;
    // The end test is what stops this loop, because Bit returns false for every position past the
    // data.
    while (bits.pos < endBits && !Bit(bits, bits.pos)) {
        ++zeros;
        ++bits.pos;
    }
    // With 31 zeros the largest result is (2^31 - 1) + (2^31 - 1) = 2^32 - 2, which still fits in
    // 32 bits. Callers get a harmless 0 for a longer code and may go on reading; the flag fails
    // the parse later.
    if (zeros > kMaxUeLeadingZeros) {
        bits.bad = true;
        return 0;
    }
    if (bits.pos >= endBits) {
        return 0; // only zeros up to the end: nothing more was written
    }
    ++bits.pos; // the one bit
    const uint32_t prefix = static_cast<uint32_t>((uint64_t(1) << zeros) - 1);
    return prefix + u(bits, int(zeros));
}

// Maps the unsigned code alternately to positive and negative: 1, 2, 3, 4 become 1, -1, 2, -2. Ue
// returns at most 2^32 - 2, so k + 1 cannot wrap and both halves fit in int32_t.
int32_t Se(SpsBits& bits)
{
    const uint32_t k = Ue(bits);
    if (k & 1) {
        return int32_t((k + 1) / 2);
    }
    return -int32_t(k / 2);
}

// Each entry is coded as a difference from the previous one, starting from 8. Once nextScale
// becomes 0, no more bits are read and the last value fills the rest of the list. A first delta of
// -8 gives 0 at j = 0, which sets the default-matrix flag and leaves every entry at 8.
void Scaling_List(int* scalingList, int sizeOfScalingList, eBOOL* useDefaultScalingMatrixFlag, SpsBits& bits)
{
    int lastScale = 8;
    int nextScale = 8;
    for (int j = 0; j < sizeOfScalingList; ++j) {
        if (nextScale != 0) {
            const int32_t delta = Se(bits);
            // The range keeps the sum below positive, as lastScale is at least 1 and 1 - 128 + 256
            // = 129. On failure the list stays partly filled, and ProcessSPS returns -1 when it
            // tests the flag.
            if (delta < -128 || delta > 127) {
                bits.bad = true;
                return;
            }
            // Wraps into 0..255: a last value of 200 with a delta of 127 gives 583 % 256 = 71.
            nextScale = (lastScale + delta + 256) % 256;
            *useDefaultScalingMatrixFlag = (j == 0 && nextScale == 0) ? eTRUE : eFALSE;
        }
        scalingList[j] = nextScale == 0 ? lastScale : nextScale;
        lastScale = scalingList[j];
    }
}

bool ReadHRDParameters(hrd_parameters_t* hrd, SpsBits& bits)
{
    hrd->cpb_cnt_minus1 = Ue(bits);
    // Must come before the loop, which runs cpb_cnt_minus1 + 1 times over arrays of
    // kSpsMaxCpbCount entries.
    if (hrd->cpb_cnt_minus1 >= kSpsMaxCpbCount) {
        return false;
    }
    hrd->bit_rate_scale = u(bits, 4);
    hrd->cpb_size_scale = u(bits, 4);
    for (unsigned i = 0; i <= hrd->cpb_cnt_minus1; ++i) {
        hrd->bit_rate_value_minus1[i] = Ue(bits);
        hrd->cpb_size_value_minus1[i] = Ue(bits);
        hrd->cbr_flag[i] = u(bits, 1);
    }
    hrd->initial_cpb_removal_delay_length_minus1 = u(bits, 5);
    hrd->cpb_removal_delay_length_minus1 = u(bits, 5);
    hrd->dpb_output_delay_length_minus1 = u(bits, 5);
    hrd->time_offset_length = u(bits, 5);
    return true;
}

// Every optional group is read only when its flag is set, since its bits are absent otherwise; the
// skipped fields keep what the record held before.
bool ReadVUI(seq_parameter_set_rbsp_t* sps, SpsBits& bits)
{
    constexpr unsigned kExtendedSar = 255;
    vui_seq_parameters_t& vui = sps->vui_seq_parameters;
    vui.aspect_ratio_info_present_flag = u(bits, 1);
    if (vui.aspect_ratio_info_present_flag) {
        vui.aspect_ratio_idc = u(bits, 8);
        // Only this value is followed by an explicit width and height of the sample aspect ratio.
        if (vui.aspect_ratio_idc == kExtendedSar) {
            vui.sar_width = u(bits, 16);
            vui.sar_height = u(bits, 16);
        }
    }
    vui.overscan_info_present_flag = u(bits, 1);
    if (vui.overscan_info_present_flag) {
        vui.overscan_appropriate_flag = u(bits, 1);
    }
    vui.video_signal_type_present_flag = u(bits, 1);
    if (vui.video_signal_type_present_flag) {
        vui.video_format = u(bits, 3);
        vui.video_full_range_flag = u(bits, 1);
        vui.colour_description_present_flag = u(bits, 1);
        if (vui.colour_description_present_flag) {
            vui.colour_primaries = u(bits, 8);
            vui.transfer_characteristics = u(bits, 8);
            vui.matrix_coefficients = u(bits, 8);
        }
    }
    vui.chroma_location_info_present_flag = u(bits, 1);
    if (vui.chroma_location_info_present_flag) {
        vui.chroma_sample_loc_type_top_field = Ue(bits);
        vui.chroma_sample_loc_type_bottom_field = Ue(bits);
    }
    vui.timing_info_present_flag = u(bits, 1);
    if (vui.timing_info_present_flag) {
        vui.num_units_in_tick = u(bits, 32);
        vui.time_scale = u(bits, 32);
        vui.fixed_frame_rate_flag = u(bits, 1);
    }
    vui.nal_hrd_parameters_present_flag = u(bits, 1);
    if (vui.nal_hrd_parameters_present_flag && !ReadHRDParameters(&vui.hrd_parameters, bits)) {
        return false;
    }
    vui.vcl_hrd_parameters_present_flag = u(bits, 1);
    // Must be read even when the NAL set was present, to bring the cursor to the next field. With
    // both present, the VCL values replace the NAL ones in the shared record.
    if (vui.vcl_hrd_parameters_present_flag && !ReadHRDParameters(&vui.hrd_parameters, bits)) {
        return false;
    }
    if (vui.nal_hrd_parameters_present_flag || vui.vcl_hrd_parameters_present_flag) {
        vui.low_delay_hrd_flag = u(bits, 1);
    }
    vui.pic_struct_present_flag = u(bits, 1);
    vui.bitstream_restriction_flag = u(bits, 1);
    if (vui.bitstream_restriction_flag) {
        vui.motion_vectors_over_pic_boundaries_flag = u(bits, 1);
        vui.max_bytes_per_pic_denom = Ue(bits);
        vui.max_bits_per_mb_denom = Ue(bits);
        vui.log2_max_mv_length_horizontal = Ue(bits);
        vui.log2_max_mv_length_vertical = Ue(bits);
        vui.max_num_reorder_frames = Ue(bits);
        vui.max_dec_frame_buffering = Ue(bits);
    }
    return true;
}

// Has to run before ReadVUI, so that a value in the stream replaces this default.
void InitVUI(seq_parameter_set_rbsp_t* sps)
{
    sps->vui_seq_parameters.matrix_coefficients = 2; // unspecified
}

// The zero fill matters: ProcessSPS does not write fields that the stream omits, and H264Size
// reads some of them, such as separate_colour_plane_flag. The result is null when memory runs out,
// and the caller releases the record with FreeSPS.
seq_parameter_set_rbsp_t* AllocSPS()
{
    return static_cast<seq_parameter_set_rbsp_t*>(std::calloc(1, sizeof(seq_parameter_set_rbsp_t)));
}

void FreeSPS(seq_parameter_set_rbsp_t* sps)
{
    std::free(sps);
}

// Expects a zero-filled record and data without the NAL header. Fields are stored as they are
// read, so after a -1 the record is partly filled; Valid is set only on success.
int ProcessSPS(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_t* sps)
{
    SpsBits bits;
    bits.data = data;
    bits.size = len;
    sps->profile_idc = u(bits, 8);
    sps->constraint_set0_flag = u(bits, 1);
    sps->constraint_set1_flag = u(bits, 1);
    sps->constraint_set2_flag = u(bits, 1);
    sps->constraint_set3_flag = u(bits, 1);
    // The value is dropped, but the bits must be consumed to reach level_idc.
    u(bits, 4); // constraint_set4/5 and reserved bits
    sps->level_idc = u(bits, 8);
    sps->seq_parameter_set_id = Ue(bits);
    // Profiles without the chroma fields are 4:2:0, and H264Size needs this value for its crop
    // units.
    sps->chroma_format_idc = 1;
    if (HasChromaInfo(sps->profile_idc)) {
        sps->chroma_format_idc = Ue(bits);
        if (sps->chroma_format_idc > kMaxChromaFormatIdc) {
            return -1;
        }
        if (sps->chroma_format_idc == 3) {
            sps->separate_colour_plane_flag = u(bits, 1);
        }
        sps->bit_depth_luma_minus8 = Ue(bits);
        sps->bit_depth_chroma_minus8 = Ue(bits);
        u(bits, 1); // qpprime_y_zero_transform_bypass_flag
        sps->seq_scaling_matrix_present_flag = u(bits, 1);
        if (sps->seq_scaling_matrix_present_flag) {
            // Six 4x4 lists plus two 8x8 lists normally, and six 8x8 lists for 4:4:4.
            const unsigned lists = sps->chroma_format_idc != 3 ? 8 : kSpsScalingLists;
            for (unsigned i = 0; i < lists; ++i) {
                sps->seq_scaling_list_present_flag[i] = u(bits, 1);
                if (!sps->seq_scaling_list_present_flag[i]) {
                    continue;
                }
                // The 8x8 lists follow the 4x4 ones in a single numbering, so list 7 goes to slot
                // 1 of the 8x8 arrays.
                if (i < 6) {
                    Scaling_List(sps->ScalingList4x4[i], 16, &sps->UseDefaultScalingMatrix4x4Flag[i], bits);
                } else {
                    Scaling_List(sps->ScalingList8x8[i - 6], 64, &sps->UseDefaultScalingMatrix8x8Flag[i - 6], bits);
                }
            }
        }
    }
    sps->log2_max_frame_num_minus4 = Ue(bits);
    sps->pic_order_cnt_type = Ue(bits);
    // Other order count types have no extra fields here, so reading goes straight on.
    if (sps->pic_order_cnt_type == 0) {
        sps->log2_max_pic_order_cnt_lsb_minus4 = Ue(bits);
    } else if (sps->pic_order_cnt_type == 1) {
        sps->delta_pic_order_always_zero_flag = u(bits, 1);
        sps->offset_for_non_ref_pic = Se(bits);
        sps->offset_for_top_to_bottom_field = Se(bits);
        sps->num_ref_frames_in_pic_order_cnt_cycle = Ue(bits);
        // Keeps the loop below inside offset_for_ref_frame.
        if (sps->num_ref_frames_in_pic_order_cnt_cycle >= kSpsMaxRefFramesInPocCycle) {
            return -1;
        }
        for (unsigned i = 0; i < sps->num_ref_frames_in_pic_order_cnt_cycle; ++i) {
            sps->offset_for_ref_frame[i] = Se(bits);
        }
    }
    sps->max_num_ref_frames = Ue(bits);
    sps->gaps_in_frame_num_value_allowed_flag = u(bits, 1);
    sps->pic_width_in_mbs_minus1 = Ue(bits);
    sps->pic_height_in_map_units_minus1 = Ue(bits);
    sps->frame_mbs_only_flag = u(bits, 1);
    if (!sps->frame_mbs_only_flag) {
        sps->mb_adaptive_frame_field_flag = u(bits, 1);
    }
    sps->direct_8x8_inference_flag = u(bits, 1);
    sps->frame_cropping_flag = u(bits, 1);
    if (sps->frame_cropping_flag) {
        sps->frame_crop_left_offset = Ue(bits);
        sps->frame_crop_right_offset = Ue(bits);
        sps->frame_crop_top_offset = Ue(bits);
        sps->frame_crop_bottom_offset = Ue(bits);
    }
    sps->vui_parameters_present_flag = u(bits, 1);
    InitVUI(sps);
    if (sps->vui_parameters_present_flag && !ReadVUI(sps, bits)) {
        return -1;
    }
    // One test at the end is enough: after a bad code Ue returns 0 and Scaling_List stops, so the
    // reads in between stay bounded. A bad code in the VUI therefore fails the parse even though
    // the size fields were already read.
    if (bits.bad) {
        return -1;
    }
    sps->Valid = eTRUE;
    return 0;
}

int ProcessSPSH265(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_th265* sps)
{
    SpsBits bits;
    bits.data = data;
    bits.size = len;
    sps->sps_video_parameter_set_id = u(bits, 4);
    sps->sps_max_sub_layers_minus1 = u(bits, 3);
    // Three bits can hold 7, but the two flag arrays below have six entries.
    if (sps->sps_max_sub_layers_minus1 > kMaxH265SubLayersMinus1) {
        return -1;
    }
    sps->sps_temporal_id_nesting_flag = u(bits, 1);
    // profile_tier_level(1, sps_max_sub_layers_minus1)
    sps->general_profile_space = u(bits, 2);
    sps->general_tier_flag = u(bits, 1);
    sps->general_profile_idc = u(bits, 5);
    sps->general_profile_compatibility_flags = u(bits, 32);
    sps->general_progressive_source_flag = u(bits, 1);
    sps->general_interlaced_source_flag = u(bits, 1);
    sps->general_non_packed_constraint_flag = u(bits, 1);
    sps->general_frame_only_constraint_flag = u(bits, 1);
    // u delivers at most 32 bits, so the 44-bit field is put together from 32 high and 12 low
    // bits.
    sps->general_reserved_zero_44bits = (uint64_t(u(bits, 32)) << 12) | u(bits, 12);
    sps->general_level_idc = u(bits, 8);
    const unsigned subLayers = sps->sps_max_sub_layers_minus1;
    bool profilePresent[kMaxH265SubLayersMinus1] = {};
    bool levelPresent[kMaxH265SubLayersMinus1] = {};
    // The flags of all sub-layers come before the data of the first one, so they have to be
    // remembered until the skip loop.
    for (unsigned i = 0; i < subLayers; ++i) {
        profilePresent[i] = u(bits, 1) != 0;
        levelPresent[i] = u(bits, 1) != 0;
    }
    if (subLayers > 0) {
        // With two sub-layers, two flag pairs are followed by six reserved pairs, 16 bits in
        // total. Without sub-layers, nothing is written here.
        for (unsigned i = subLayers; i < kH265SubLayerSlots; ++i) {
            u(bits, 2); // reserved_zero_2bits
        }
    }
    for (unsigned i = 0; i < subLayers; ++i) {
        // Skipping only moves the cursor. It may land past the end, where Ue and u deliver zeros.
        bits.pos += profilePresent[i] ? kH265SubLayerProfileBits : 0;
        bits.pos += levelPresent[i] ? kH265SubLayerLevelBits : 0;
    }
    sps->sps_seq_parameter_set_id = Ue(bits);
    sps->chroma_format_idc = Ue(bits);
    if (sps->chroma_format_idc > kMaxChromaFormatIdc) {
        return -1;
    }
    if (sps->chroma_format_idc == 3) {
        sps->separate_colour_plane_flag = u(bits, 1);
    }
    sps->pic_width_in_luma_samples = Ue(bits);
    sps->pic_height_in_luma_samples = Ue(bits);
    sps->conformance_window_flag = u(bits, 1);
    if (sps->conformance_window_flag) {
        sps->conf_win_left_offset = Ue(bits);
        sps->conf_win_right_offset = Ue(bits);
        sps->conf_win_top_offset = Ue(bits);
        sps->conf_win_bottom_offset = Ue(bits);
    }
    if (bits.bad) {
        return -1;
    }
    sps->Valid = eTRUE;
    return 0;
}

// Returns a pointer into the caller's data, at the header byte of the first matching unit; later
// SPS units are not considered. Length stays 0 if nothing matches.
const uint8_t* SearchSPS(const uint8_t* data, std::size_t len, std::size_t& length, int type)
{
    length = 0;
    if (data == nullptr) {
        return nullptr;
    }
    // Written as i + 3 < len because len - 3 would wrap for data shorter than three bytes.
    for (std::size_t i = 0; i + 3 < len; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || !IsSpsHeader(data[i + 3], type)) {
            continue;
        }
        const std::size_t start = i + 3;
        // Escaping keeps 00 00 01 out of a unit's payload, so the next match is the next unit. For
        // 00 00 01 67 AA BB 00 00 00 01, start is 3 and the match is at 7; the zero at 6 is left
        // out and the length is 3.
        for (std::size_t j = start; j + 2 < len; ++j) {
            if (data[j] == 0 && data[j + 1] == 0 && data[j + 2] == 1) {
                // A four-byte start code's leading zero belongs to it, not to the SPS.
                length = (j > start && data[j - 1] == 0) ? j - 1 - start : j - start;
                break;
            }
        }
        return data + start;
    }
    return nullptr;
}

// The write index never passes the read index, so the buffer can be rewritten in place: 00 00 03
// 01 becomes 00 00 01. Bytes from the returned end onwards are leftovers.
int EBSPtoRBSP(uint8_t* buf, int end, int begin)
{
    if (buf == nullptr || begin < 0 || end < begin) {
        return -1;
    }
    int zeros = 0;
    int out = begin;
    for (int in = begin; in < end; ++in) {
        if (zeros == 2 && buf[in] == 0x03) {
            // Tested before the next byte is looked at, which keeps that read inside the buffer.
            if (in + 1 == end) {
                break; // a final 03 pads the unit
            }
            if (buf[in + 1] > 0x03) {
                return -1;
            }
            ++in; // drop the 03 and keep the byte after it as it is
            buf[out++] = buf[in];
            // A kept zero starts a new run, so 00 00 03 00 00 03 01 loses both 03 bytes and
            // becomes 00 00 00 00 01.
            zeros = buf[in] == 0 ? 1 : 0;
            continue;
        }
        buf[out++] = buf[in];
        zeros = buf[in] == 0 ? zeros + 1 : 0;
    }
    return out;
}

// Returns 0 for empty or all-zero data, which ExtractRbsp treats as a failure. Zero bytes after
// the stop bit would otherwise count as readable syntax.
int RBSPtoSODB(const uint8_t* data, int len)
{
    while (len > 0 && data[len - 1] == 0) {
        --len;
    }
    return len;
}

int ParseSPS(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_t* sps, int type)
{
    std::vector<uint8_t> rbsp;
    if (!ExtractRbsp(data, len, type, rbsp)) {
        return -1;
    }
    // The record receives plain values and no pointers into rbsp, so the copy can go when this
    // returns.
    return ProcessSPS(rbsp.data(), rbsp.size(), sps);
}

int ParseSPSH265(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_th265* sps, int type)
{
    std::vector<uint8_t> rbsp;
    if (!ExtractRbsp(data, len, type, rbsp)) {
        return -1;
    }
    return ProcessSPSH265(rbsp.data(), rbsp.size(), sps);
}

int ParseStreamInfo(const uint8_t* data, std::size_t len, int& width, int& height, int type)
{
    if (type == kSpsTypeH264) {
        seq_parameter_set_rbsp_t* sps = AllocSPS();
        if (sps == nullptr) {
            std::printf("Malloc SPS fail\n");
            return -1;
        }
        int result = ParseSPS(data, len, sps, kSpsTypeH264);
        // The size is worked out only from a completely parsed record; on failure width and height
        // stay untouched.
        if (result == 0 && !H264Size(*sps, width, height)) {
            result = -1;
        }
        FreeSPS(sps);
        return result;
    }
    if (type == kSpsTypeH265) {
        // The braces zero the record, which H265Size relies on for fields the stream omits.
        seq_parameter_set_rbsp_th265 sps{};
        int w = 0;
        int h = 0;
        if (ParseSPSH265(data, len, &sps, kSpsTypeH265) == 0 && H265Size(sps, w, h)) {
            width = w;
            height = h;
            return 0;
        }
        // A width of 1920 already known to the caller stays valid and gives 0. The H.264 branch
        // differs: its failure is -1 whatever the width was.
        return width == 0 ? -1 : 0;
    }
    return 0;
}
