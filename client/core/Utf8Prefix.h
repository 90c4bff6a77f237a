#pragma once

#include <QString>

namespace vnutf8 {

// The longest start of `text` whose UTF-8 takes at most `maxBytes` bytes, ending at a whole
// character. A channel name typed for a device's fixed-width name field is cut there, as the
// device would show it, rather than refused by the record that carries it.
inline QString prefix(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const uint code = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        const int need = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + need > maxBytes) break;
        bytes += need;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

}  // namespace vnutf8
