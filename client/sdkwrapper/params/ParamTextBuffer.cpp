/*
 * One spare string per thread changes hands by move, carrying its allocation along.
 */
#include "ParamTextBuffer.h"

#include <utility>

namespace vnparam {

namespace {

std::string& spare()
{
    static thread_local std::string text;
    return text;
}

}  // namespace

std::string ParamTextBuffer::take()
{
    std::string text = std::move(spare());
    // A moved-from string's capacity is unspecified, and give() compares against this one.
    spare() = std::string();
    text.clear();
    return text;
}

void ParamTextBuffer::give(std::string&& text)
{
    if (text.capacity() > kKeptBytes || text.capacity() <= spare().capacity()) return;
    spare() = std::move(text);
}

}  // namespace vnparam
