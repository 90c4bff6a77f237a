#ifndef VN_HISI265_DECODER_H
#define VN_HISI265_DECODER_H

#include "decoder/BaseDecoder.h"
#include "IHW265D.h"

// H.265 decoder for code 7 over the IHW265D decoder kit.
class CHisi265Decoder : public CBaseDecoder {
public:
    CHisi265Decoder();
    ~CHisi265Decoder() override;

    static int LoadDll(const char* path);
    static int UnLoadDll();
    // The player's application type; the kit gets threads for large, fast streams except
    // for application type 1.
    static void SetApplicationType(int appType);
    static IH265D_THREADTYPE ThreadTypeFor(int appType, int width, int height, int frameRate);

    int Init(__VN_FRAME_S__* frame) override;
    int UnInit() override;
    int DecodeFrame(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture) override;
    int DecodeFrame(__VN_FRAME_S__* frame, std::vector<__VN_PICTURE_S__*> pictures) override;
    int DecodeFrameAU(__VN_FRAME_S__* frame, __VN_DEC_FRAME_S__* picture) override;
    void ClearOtherFrame() {}

    // The creation record of the last successful or failed Init (for diagnostics and tests).
    const IHW265D_INIT_PARAM& LastInitParam() const { return m_initParam; }

private:
    void FillPicture(__VN_DEC_FRAME_S__* picture);

    static int s_app_type;

    IH265DEC_HANDLE m_handle = nullptr;
    IHW265D_INIT_PARAM m_initParam{};
    IHW265D_INARGS m_in{};
    IHW265D_OUTARGS m_out{};
};

#endif
