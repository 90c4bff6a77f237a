#ifndef VN_EXTRA_DATA_H
#define VN_EXTRA_DATA_H

// In-place conversion between Annex B (NAL units led by 00 00 00 01) and the length-prefixed
// form of MP4 (each unit led by its big-endian 32-bit length). Shared by the decoders and
// the MP4 record file. Both answer 0 when done and -1, leaving the data unchanged, when the
// data does not have the expected form (no start code at the front, a length that runs past
// the end, lengths that do not add up to the size).

int vn_write_annexb_to_mp4(unsigned char* data, int size);
int vn_write_mp4_to_annexb(char* data, int size);

#endif
