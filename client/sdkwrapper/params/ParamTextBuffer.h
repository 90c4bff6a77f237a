#ifndef VN_SDKWRAPPER_PARAMS_PARAMTEXTBUFFER_H
#define VN_SDKWRAPPER_PARAMS_PARAMTEXTBUFFER_H

// The room of a page's large texts kept per thread from one request to the next: a large page
// answers and takes back hundreds of kilobytes, and a fresh allocation of that size comes as
// untouched pages, each a fault on first write, which costs more than writing the text. The
// request path gives an answer's or a saved text's string back once it is done with it and
// the next answer or saved text is written into its room. Per thread: no lock.

#include <string>

namespace vnparam {

class ParamTextBuffer {
public:
    // An empty text with the room of the last one given back on this thread (if any).
    static std::string take();
    // Keeps the room of `text` for the next take() on this thread, unless a larger room is
    // kept already or it is larger than kKeptBytes.
    static void give(std::string&& text);

    static constexpr std::size_t kKeptBytes = std::size_t(8) << 20;
};

}  // namespace vnparam

#endif
