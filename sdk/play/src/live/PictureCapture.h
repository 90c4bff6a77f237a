#ifndef VN_PICTURE_CAPTURE_H
#define VN_PICTURE_CAPTURE_H

#include <mutex>

#include "VNPlay.h"
#include "decoder/DecFrame.h"
#include "live/PictureBlock.h"

// The capture path of a live instance: the captured-pictures callback, which takes every
// decoded picture in place of the view, and stills of the picture on screen written to a
// file or handed to a capture-to-buffer callback.
//
// m_mutex guards only the registration of the captured-pictures callback; it is never held
// while a picture is encoded or a callback runs. Deliver runs on the decode step, Save on the
// thread that asked for the capture.
class CPictureCapture {
public:
    void SetCapturedPicturesCallback(VNPlayCapturedPicturesCallback callback, void* user, int format);
    bool HasCapturedPicturesCallback() const;

    // Encodes one decoded picture and hands it to the captured-pictures callback with its time.
    // 0 when delivered, -1 without a callback or when the picture could not be encoded.
    int Deliver(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec);

    // The format a capture file asks for by the text after its last '.', exactly as written;
    // -1 for a path without one.
    static int FormatOfPath(const char* path);

    // Encodes a still of `picture`: a file at `path` (VN_CAPTURE_TO_FILE) or PNG data handed to
    // `callback` during the call (VN_CAPTURE_TO_BUFFER). 0 when written or delivered.
    static int Save(const PictureBlock& picture, int kind, const char* path, VNPlayCaptureBufCallback callback,
                    void* user, int format);

private:
    // The picture as RGB through the still writer of the renderer.
    static bool Encode(const __VN_DEC_FRAME_S__& picture, int kind, const char* path, void* callback, void* user,
                       int format, unsigned long long tag);

    mutable std::mutex m_mutex;
    VNPlayCapturedPicturesCallback m_callback = nullptr;
    void* m_user = nullptr;
    int m_format = 0;
};

#endif
