/*
 * Turns decoded pictures into images, either for a registered callback or for a single request.
 * Deliver copies the registration and Save takes its target as arguments; both then go through
 * Encode, which converts to RGB and passes the pixels to the renderer's image writer. Only the
 * registration is shared between threads, so Save and Encode take no lock.
 */
#include "live/PictureCapture.h"

#include <cstring>
#include <vector>

#include "render/BaseRender.h"
#include "render/CaptureParam.h"

void CPictureCapture::SetCapturedPicturesCallback(VNPlayCapturedPicturesCallback callback, void* user, int format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_user = user;
    m_format = format;
}

bool CPictureCapture::HasCapturedPicturesCallback() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_callback != nullptr;
}

int CPictureCapture::Deliver(const __VN_FRAME_S__& head, const __VN_DEC_FRAME_S__& dec)
{
    VNPlayCapturedPicturesCallback callback;
    void* user;
    int format;
    {
        // One lock covers all three, so callback, user and format come from the same registration.
        // A callback replaced just after this copy can still receive this picture.
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        user = m_user;
        format = m_format;
    }
    if (callback == nullptr) {
        return -1;
    }
    return Encode(dec, VN_CAPTURE_TO_PICTURES, nullptr, reinterpret_cast<void*>(callback), user, format,
                  head.TimeStamp)
               ? 0
               : -1;
}

int CPictureCapture::FormatOfPath(const char* path)
{
    // The extension is the file name's own: a dot in a folder's name is no extension.
    const char* slash = path == nullptr ? nullptr : std::strrchr(path, '/');
    // For "/a.b/still" the search starts at "still", finds no dot and gives -1; "/a/shot.BMP"
    // gives VN_CAPTURE_FORMAT_OTHER, since the comparison below minds case.
    const char* dot = path == nullptr ? nullptr : std::strrchr(slash == nullptr ? path : slash + 1, '.');
    if (dot == nullptr) {
        return -1;
    }
    return std::strcmp(dot + 1, "bmp") == 0   ? VN_CAPTURE_FORMAT_BMP
           : std::strcmp(dot + 1, "png") == 0 ? VN_CAPTURE_FORMAT_PNG
                                              : VN_CAPTURE_FORMAT_OTHER;
}

int CPictureCapture::Save(const PictureBlock& picture, int kind, const char* path, VNPlayCaptureBufCallback callback,
                          void* user, int format)
{
    const unsigned long long tag = kind == VN_CAPTURE_TO_FILE ? 0 : picture.head.TimeStamp;
    return Encode(picture.dec, kind, path, reinterpret_cast<void*>(callback), user, format, tag) ? 0 : -1;
}

bool CPictureCapture::Encode(const __VN_DEC_FRAME_S__& picture, int kind, const char* path, void* callback,
                             void* user, int format, unsigned long long tag)
{
    std::vector<unsigned char> rgb;
    if (!CBaseRender::ConvertToRgb24(&picture, &rgb)) {
        return false;
    }
    _CAPTURE_CALLBACK_PARAM_ param{};
    param.kind = kind;
    // The kind decides which type the untyped callback is cast back to, so callers must pair the
    // two correctly; the targets not chosen stay zero from param{}.
    if (kind == VN_CAPTURE_TO_FILE) {
        param.path = path;
    } else if (kind == VN_CAPTURE_TO_BUFFER) {
        param.bufferCallback = reinterpret_cast<VNPlayCaptureBufCallback>(callback);
    } else {
        param.picturesCallback = reinterpret_cast<VNPlayCapturedPicturesCallback>(callback);
    }
    param.user = user;
    param.value = format;
    param.time = tag;
    return CBaseRender::SaveImageWithoutLock(&picture, param, rgb.data());
}
