/*
 * Hands out picture blocks and takes shown ones back, so Take reuses a kept block before it
 * allocates. Blocks are allocated and freed outside the lock, which covers only the list.
 */
#include "live/PicturePool.h"

CPicturePool::~CPicturePool()
{
    Clear();
}

PictureBlock* CPicturePool::Take(uint32_t width, uint32_t height)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_free.begin(); it != m_free.end(); ++it) {
            // The size must match exactly, as the planes were laid out for it. A recycled picture
            // still holds its old header and pixels.
            if ((*it)->dec.uWidth == width && (*it)->dec.uHeight == height) {
                PictureBlock* p = *it;
                m_free.erase(it);
                return p;
            }
        }
    }
    return PictureBlock::Allocate(width, height);
}

void CPicturePool::Give(PictureBlock* picture)
{
    if (picture == nullptr) {
        return;
    }
    if (picture->RefersToDecoderFrame()) {
        PictureBlock::Free(picture);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.size() < kMaxKept) {
            m_free.push_back(picture);
            return;
        }
    }
    PictureBlock::Free(picture);
}

void CPicturePool::Clear()
{
    std::vector<PictureBlock*> old;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        old.swap(m_free);
    }
    for (PictureBlock* p : old) {
        PictureBlock::Free(p);
    }
}
