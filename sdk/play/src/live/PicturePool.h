#ifndef VN_PICTURE_POOL_H
#define VN_PICTURE_POOL_H

#include <cstdint>
#include <mutex>
#include <vector>

#include "live/PictureBlock.h"

// Copied pictures of one instance that were shown and can take the next decoded frame of the
// same size, so that a stream does not allocate and free a picture for every frame. Pictures
// that refer to a decoder frame are freed at once, which gives the frame back to its decoder.
class CPicturePool {
public:
    static constexpr std::size_t kMaxKept = 1;

    ~CPicturePool();

    // A picture of width x height, recycled or new; null when memory cannot be had.
    PictureBlock* Take(uint32_t width, uint32_t height);
    // Keeps the picture for a later Take, or frees it when enough are kept.
    void Give(PictureBlock* picture);
    void Clear();

private:
    std::mutex m_mutex; // guards m_free
    std::vector<PictureBlock*> m_free;
};

#endif
