#include "ParamRecord.h"

namespace vnparam {

std::string read_text(const uint8_t* data, std::size_t size, std::size_t at, std::size_t width)
{
    if (data == nullptr || at >= size) return std::string();
    if (width > size - at) width = size - at;
    const char* text = reinterpret_cast<const char*>(data + at);
    return std::string(text, strnlen(text, width));
}

void write_text(uint8_t* data, std::size_t size, std::size_t at, std::size_t width, const std::string& text)
{
    if (data == nullptr || at >= size) return;
    if (width > size - at) width = size - at;
    std::memset(data + at, 0, width);
    std::memcpy(data + at, text.data(), text.size() < width ? text.size() : width);
}

}  // namespace vnparam
