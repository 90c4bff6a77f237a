#ifndef VN_ONVIF_SPS_PARSER_H
#define VN_ONVIF_SPS_PARSER_H

// Sequence parameter sets of H.264 and H.265: finds the SPS among the Annex-B units of an
// access unit, removes the emulation prevention bytes from a copy and reads the syntax far
// enough to give the picture size in pixels (cropping applied). The RTSP preview stream
// runs it once per connection on the stream event-loop thread; nothing here is shared
// between calls.
//
// The data is untrusted camera output: every reader stays inside the SPS (bits past its end
// read as zero) and values the records cannot hold fail the parse instead of overflowing.

#include <cstddef>
#include <cstdint>

enum eBOOL { eFALSE = 0, eTRUE = 1 };

// Stream types of ParseStreamInfo and the parsers.
constexpr int kSpsTypeH264 = 0;
constexpr int kSpsTypeH265 = 1;

// Limits of the records, the standard's ranges.
constexpr unsigned kSpsMaxRefFramesInPocCycle = 256; // num_ref_frames_in_pic_order_cnt_cycle <= 255
constexpr unsigned kSpsMaxCpbCount = 32;             // cpb_cnt_minus1 <= 31
constexpr unsigned kSpsScalingLists = 12;            // 6 of 4x4, up to 6 of 8x8 (4:4:4)
constexpr std::size_t kSpsMaxBytes = 4096;           // longest SPS unit accepted

// hrd_parameters() of H.264 Annex E.1.2; the NAL and VCL HRD share one record.
struct hrd_parameters_t {
    unsigned cpb_cnt_minus1;
    unsigned bit_rate_scale;
    unsigned cpb_size_scale;
    unsigned bit_rate_value_minus1[kSpsMaxCpbCount];
    unsigned cpb_size_value_minus1[kSpsMaxCpbCount];
    unsigned cbr_flag[kSpsMaxCpbCount];
    unsigned initial_cpb_removal_delay_length_minus1;
    unsigned cpb_removal_delay_length_minus1;
    unsigned dpb_output_delay_length_minus1;
    unsigned time_offset_length;
};

// vui_parameters() of H.264 Annex E.1.1.
struct vui_seq_parameters_t {
    unsigned aspect_ratio_info_present_flag;
    unsigned aspect_ratio_idc;
    unsigned sar_width;
    unsigned sar_height;
    unsigned overscan_info_present_flag;
    unsigned overscan_appropriate_flag;
    unsigned video_signal_type_present_flag;
    unsigned video_format;
    unsigned video_full_range_flag;
    unsigned colour_description_present_flag;
    unsigned colour_primaries;
    unsigned transfer_characteristics;
    unsigned matrix_coefficients;
    unsigned chroma_location_info_present_flag;
    unsigned chroma_sample_loc_type_top_field;
    unsigned chroma_sample_loc_type_bottom_field;
    unsigned timing_info_present_flag;
    unsigned num_units_in_tick;
    unsigned time_scale;
    unsigned fixed_frame_rate_flag;
    unsigned nal_hrd_parameters_present_flag;
    unsigned vcl_hrd_parameters_present_flag;
    hrd_parameters_t hrd_parameters;
    unsigned low_delay_hrd_flag;
    unsigned pic_struct_present_flag;
    unsigned bitstream_restriction_flag;
    unsigned motion_vectors_over_pic_boundaries_flag;
    unsigned max_bytes_per_pic_denom;
    unsigned max_bits_per_mb_denom;
    unsigned log2_max_mv_length_horizontal;
    unsigned log2_max_mv_length_vertical;
    unsigned max_num_reorder_frames;
    unsigned max_dec_frame_buffering;
};

// seq_parameter_set_rbsp() of H.264 7.3.2.1.1, one zero-filled record per parse.
struct seq_parameter_set_rbsp_t {
    eBOOL Valid;
    unsigned profile_idc;
    unsigned constraint_set0_flag;
    unsigned constraint_set1_flag;
    unsigned constraint_set2_flag;
    unsigned constraint_set3_flag;
    unsigned level_idc;
    unsigned seq_parameter_set_id;
    unsigned chroma_format_idc;
    unsigned separate_colour_plane_flag;
    unsigned bit_depth_luma_minus8;
    unsigned bit_depth_chroma_minus8;
    unsigned seq_scaling_matrix_present_flag;
    unsigned seq_scaling_list_present_flag[kSpsScalingLists];
    int ScalingList4x4[6][16];
    int ScalingList8x8[6][64];
    eBOOL UseDefaultScalingMatrix4x4Flag[6];
    eBOOL UseDefaultScalingMatrix8x8Flag[6];
    unsigned log2_max_frame_num_minus4;
    unsigned pic_order_cnt_type;
    unsigned log2_max_pic_order_cnt_lsb_minus4;
    unsigned delta_pic_order_always_zero_flag;
    int offset_for_non_ref_pic;
    int offset_for_top_to_bottom_field;
    unsigned num_ref_frames_in_pic_order_cnt_cycle;
    int offset_for_ref_frame[kSpsMaxRefFramesInPocCycle];
    unsigned max_num_ref_frames;
    unsigned gaps_in_frame_num_value_allowed_flag;
    unsigned pic_width_in_mbs_minus1;
    unsigned pic_height_in_map_units_minus1;
    unsigned frame_mbs_only_flag;
    unsigned mb_adaptive_frame_field_flag;
    unsigned direct_8x8_inference_flag;
    unsigned frame_cropping_flag;
    unsigned frame_crop_left_offset;
    unsigned frame_crop_right_offset;
    unsigned frame_crop_top_offset;
    unsigned frame_crop_bottom_offset;
    unsigned vui_parameters_present_flag;
    vui_seq_parameters_t vui_seq_parameters;
};

// seq_parameter_set_rbsp() of H.265 7.3.2.2, read up to the conformance window.
struct seq_parameter_set_rbsp_th265 {
    eBOOL Valid;
    unsigned sps_video_parameter_set_id;
    unsigned sps_max_sub_layers_minus1;
    unsigned sps_temporal_id_nesting_flag;
    unsigned general_profile_space;
    unsigned general_tier_flag;
    unsigned general_profile_idc;
    uint32_t general_profile_compatibility_flags;
    unsigned general_progressive_source_flag;
    unsigned general_interlaced_source_flag;
    unsigned general_non_packed_constraint_flag;
    unsigned general_frame_only_constraint_flag;
    uint64_t general_reserved_zero_44bits;
    unsigned general_level_idc;
    unsigned sps_seq_parameter_set_id;
    unsigned chroma_format_idc;
    unsigned separate_colour_plane_flag;
    unsigned pic_width_in_luma_samples;
    unsigned pic_height_in_luma_samples;
    unsigned conformance_window_flag;
    unsigned conf_win_left_offset;
    unsigned conf_win_right_offset;
    unsigned conf_win_top_offset;
    unsigned conf_win_bottom_offset;
};

// A read position in RBSP data, most significant bit first. Bits past the end read as zero;
// a value the syntax cannot carry (ue(v) with more than 31 leading zeros) sets `bad`.
struct SpsBits {
    const uint8_t* data = nullptr;
    std::size_t size = 0; // bytes
    std::size_t pos = 0;  // bits
    bool bad = false;
};

// Width and height in pixels of the SPS in `data` (Annex-B units). type 0: H.264, 1: H.265,
// any other: nothing done, 0. Result 0 with width and height written, or -1. An H.265 parse
// that fails while the caller already knows a width (from the encoder settings) answers 0
// and leaves both as they were.
int ParseStreamInfo(const uint8_t* data, std::size_t len, int& width, int& height, int type);

// Search, unescape, trim and read one SPS: 0 or -1.
int ParseSPS(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_t* sps, int type);
int ParseSPSH265(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_th265* sps, int type);

// The SPS NAL header after a 00 00 01 start code, or nullptr; `length` receives its length up
// to the next start code (0 when none follows).
const uint8_t* SearchSPS(const uint8_t* data, std::size_t len, std::size_t& length, int type);

// Removes emulation prevention bytes from buf[begin, end) in place: the new end, or -1 for
// an invalid escape (00 00 03 followed by a byte above 3).
int EBSPtoRBSP(uint8_t* buf, int end, int begin);
// Length up to and including the last byte that is not zero (the one holding the stop bit).
int RBSPtoSODB(const uint8_t* data, int len);

// Read the syntax from the first byte after the NAL header: 0 or -1.
int ProcessSPS(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_t* sps);
int ProcessSPSH265(const uint8_t* data, std::size_t len, seq_parameter_set_rbsp_th265* sps);

seq_parameter_set_rbsp_t* AllocSPS();
void FreeSPS(seq_parameter_set_rbsp_t* sps);
void InitVUI(seq_parameter_set_rbsp_t* sps);

// ue(v), se(v) and u(n) (n <= 32).
uint32_t Ue(SpsBits& bits);
int32_t Se(SpsBits& bits);
uint32_t u(SpsBits& bits, int n);
// scaling_list() of H.264 7.3.2.1.1.1.
void Scaling_List(int* scalingList, int sizeOfScalingList, eBOOL* useDefaultScalingMatrixFlag, SpsBits& bits);
// hrd_parameters() and vui_parameters(): false for a count the records cannot hold.
bool ReadHRDParameters(hrd_parameters_t* hrd, SpsBits& bits);
bool ReadVUI(seq_parameter_set_rbsp_t* sps, SpsBits& bits);

#endif
