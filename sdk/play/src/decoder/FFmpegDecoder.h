#ifndef VN_FFMPEG_DECODER_H
#define VN_FFMPEG_DECODER_H

#include <mutex>
#include <vector>

#include "decoder/BaseDecoder.h"

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Software decoder over libavcodec for H.264 (codes 1, 2), H.265 (7, 8) and MJPEG (4, 5).
// Pictures always come out as 8-bit I420; other layouts (MJPEG's 4:2:2 and 4:4:4) are
// converted into a buffer of the decoder.
class CFFmpegDecoder : public CBaseDecoder {
public:
    explicit CFFmpegDecoder(bool flag);
    ~CFFmpegDecoder() override;

    static int LoadDll(const char* path);
    static int UnLoadDll();
    static void SetMaxHardwareDecodeNumber(int number);
    static int GetMaxHardwareDecodeNumber();
    static void VNFreeAVFrame(unsigned char* frame);
    // The libavcodec codec id for a frame codec code, 0 when the code is not supported.
    static int CodecIdFor(int encodeType);

    int Init(__VN_FRAME_S__* frame) override;
    int UnInit() override;
    void ResetDecoder();
    int DecodeFrame(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture) override;
    int DecodeFrame(__VN_FRAME_S__* frame, std::vector<__VN_PICTURE_S__*> pictures) override;
    int DecodeFrameAU(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture) override;

    static bool s_ffmpeg_init_success;
    // Serialises opening codec contexts across all decoders and guards the hardware count.
    static std::mutex s_ffmpeg_mutex;
    static int s_ffmpeg_max_hardware_decode_num;
    static int s_ffmpeg_cur_hardware_decode_num;

private:
    int FillPicture(const __VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture);

    const AVCodec* m_codec = nullptr;
    AVFrame* m_frame = nullptr;    // the picture handed out
    AVFrame* m_received = nullptr; // scratch for avcodec_receive_frame
    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    std::vector<uint8_t> m_converted;
    int m_codecId = 0;
};

#endif
