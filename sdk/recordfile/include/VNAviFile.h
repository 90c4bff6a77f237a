#ifndef VN_AVI_FILE_H
#define VN_AVI_FILE_H

// A small AVI library for the recordings: a fixed 2048-byte header, media chunks each
// followed by the frame's head (video: the 40-byte frame head; audio: a 48-byte trailer),
// an "idx1" index and a "JUNK" chunk holding the time table (one u64 TimeStamp per video
// chunk). Ordinary players read the chunks; our reader also relies on the trailers.
//
// The writer gathers chunks into 256 KiB page-aligned writes: a power loss takes at most
// that much besides the chunk being written, and the reader finds the file up to the cut.
// A refused write loses only its own chunk; what was buffered goes out with a later write.
//
// Errors: the calls answer null or a negative value and leave a code in AVI_errno, which
// is per thread and only meaningful right after a failing call on that thread.

#include <cstdint>
#include <cstdio>

#define AVI_ERR_SIZELIMIT 1
#define AVI_ERR_OPEN 2
#define AVI_ERR_READ 3
#define AVI_ERR_WRITE 4
#define AVI_ERR_WRITE_INDEX 5
#define AVI_ERR_CLOSE 6
#define AVI_ERR_NOT_PERM 7
#define AVI_ERR_NO_MEM 8
#define AVI_ERR_NO_AVI 9
#define AVI_ERR_NO_HDRL 10
#define AVI_ERR_NO_MOVI 11
#define AVI_ERR_NO_VIDS 12
#define AVI_ERR_NO_IDX 13

#define AVI_HEADER_BYTES 2048
#define AVI_VIDEO_TRAILER 40
#define AVI_AUDIO_TRAILER 48
// Files stay below this many bytes.
#define AVI_MAX_FILE_BYTES 2000000001LL

// The 4 reserved bytes of an audio trailer tell how the block was stored. Files without a
// mark had their first 4 bytes of every block stripped into the trailer.
#define AVI_AUDIO_MARK_WHOLE "VNb0"    // the block had no head; the chunk holds it whole
#define AVI_AUDIO_MARK_STRIPPED "VNb4" // the 4-byte block head was moved into the trailer

extern thread_local int AVI_errno;

struct avi_t;

// Writing.
avi_t* AVI_open_output_file(const char* path);
void AVI_set_video(avi_t* avi, int width, int height, const char* fourcc, int bitCount, double fps);
void AVI_set_audio(avi_t* avi, int channels, long rate, int bits, int blockAlign, long bitRate, int format);
// Appends one video chunk; `trailer` (40 bytes) is the frame's head, its TimeStamp goes
// into the time table. 0 or -1.
int AVI_write_frame(avi_t* avi, const void* data, long length, int key, const void* trailer, int trailerLength);
// Appends one audio chunk with its 48-byte trailer. 0 or -1.
int AVI_write_audio(avi_t* avi, const void* data, long length, const void* trailer, int trailerLength);
// Finishes a file being written (index, time table, final header) and frees the context;
// 0, or -1 when finishing failed.
int AVI_close(avi_t* avi);
// The same; `keptUntil` (optional) tells whether chunks accepted by the writer were left out
// because they could not be written: UINT64_MAX when none were, else the time of the last
// video chunk kept (0 when none).
int AVI_close_ex(avi_t* avi, uint64_t* keptUntil);

// Reading. A file with its index and time table opens without reading the frame heads
// behind its chunks; a seek reads those between its target and the target's I frame. A file
// without them is indexed by walking every chunk.
avi_t* AVI_open_input_file(const char* path, int withIndex);
// The same over an open stream, which the context then owns (closed by AVI_close, also
// when the open fails).
avi_t* AVI_open_input_stream(FILE* file, int withIndex);
// Next frame into `buf` as a frame head and payload: 1 video, 2 audio, 0 end or nothing to
// read, -1 video frame larger than `size` (skipped), -2 audio frame larger (skipped).
int AVI_read_data(avi_t* avi, void* buf, long size);
int AVI_read_ref_frame_info(avi_t* avi);
// Positions the reader on the last key frame stamped strictly before `time`.
int AVI_seek_by_time(avi_t* avi, uint64_t time);
int AVI_get_time_range(avi_t* avi, uint64_t* start, uint64_t* end);
long AVI_video_frames(const avi_t* avi);
int AVI_video_width(const avi_t* avi);
int AVI_video_height(const avi_t* avi);
double AVI_frame_rate(const avi_t* avi);
const char* AVI_video_compressor(const avi_t* avi); // 4 characters, no terminator guaranteed
int AVI_audio_format(const avi_t* avi);
int AVI_audio_channels(const avi_t* avi);

// True for a file whose writer stopped before finishing it (no index, a header that still
// says "recording"): the reader indexed it by walking its chunks.
bool AVI_is_unfinished(const avi_t* avi);

// Repairs in place a file whose writer never closed it: scans the chunks from the header
// on, cuts a torn last chunk, writes "idx1" and the time table from the chunk trailers
// and rewrites the header with the final counts. 0, or -1 (AVI_errno set): also for a file
// another program wrote and for one whose writer is still at work, both left unchanged.
int AVI_repair(const char* path);

#endif
