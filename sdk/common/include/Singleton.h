#ifndef VN_SINGLETON_H
#define VN_SINGLETON_H

#include <mutex>

// A process-wide object made on first request and destroyed on demand; a later request
// after destroy() makes a new one.
template <typename T>
class Singleton {
public:
    static T* instance()
    {
        std::lock_guard<std::mutex> lock(mutex());
        if (object() == nullptr) {
            object() = new T();
        }
        return object();
    }

    // The current object, or null; never creates one.
    static T* peek()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return object();
    }

    static void destroy()
    {
        std::lock_guard<std::mutex> lock(mutex());
        delete object();
        object() = nullptr;
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static T*& object()
    {
        static T* p = nullptr;
        return p;
    }
};

#endif
