#ifndef VN_ONVIF_SINGLETON_DEFAULT_H
#define VN_ONVIF_SINGLETON_DEFAULT_H

namespace hl {

// A process-wide instance of T per tag, made thread-safely on first use. The instance is
// never destroyed: the worker threads of the I/O services keep running until the process
// ends, so tearing one down at exit would pull the service from under its own worker.
template <typename T, typename Tag = T>
class singleton_default {
public:
    static T& instance()
    {
        static T* object = new T();
        return *object;
    }
};

} // namespace hl

#endif
