#ifndef VN_HANDLE_REGISTRY_H
#define VN_HANDLE_REGISTRY_H

#include <mutex>
#include <unordered_set>

// The live handles of one kind of object handed out through the C interface. Every
// exported call looks its handle up here, so a null, unknown or already destroyed handle
// is answered with the failure value instead of being dereferenced.
template <typename T>
class CHandleRegistry {
public:
    void Add(T* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_live.insert(object);
    }

    // True when the handle was live and is now removed.
    bool Remove(T* object)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_live.erase(object) != 0;
    }

    // The object behind a handle, or null.
    T* Find(const void* handle) const
    {
        if (handle == nullptr) {
            return nullptr;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_live.find(static_cast<T*>(const_cast<void*>(handle)));
        return it == m_live.end() ? nullptr : *it;
    }

    std::size_t Count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_live.size();
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_set<T*> m_live;
};

#endif
