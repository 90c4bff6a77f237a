/*
 * Measures names in UTF-8 bytes while walking them in UTF-16 units, so a cut never splits a
 * character.
 */
#include "FileNameFit.h"

#include <QCryptographicHash>

namespace {

// "~" and eight hex digits.
constexpr int kMarkBytes = 9;

// UTF-8 bytes of the character starting at i (a surrogate pair is one character); *units
// gets its UTF-16 length.
int characterBytes(const QString& text, int i, int* units)
{
    const ushort u = text.at(i).unicode();
    *units = 1;
    if (u < 0x80) return 1;
    if (u < 0x800) return 2;
    // The bound is tested before the next unit is read, as a high surrogate may end the text; such
    // a lone half counts as three bytes below.
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return 4;
    }
    return 3;
}

}  // namespace

int FileNameFit::bytes(const QString& text)
{
    int total = 0;
    for (int i = 0; i < text.size();) {
        int units = 1;
        total += characterBytes(text, i, &units);
        i += units;
    }
    return total;
}

QString FileNameFit::fit(const QString& head, const QString& name, const QString& tail, int maxBytes)
{
    const int fixed = bytes(head) + bytes(tail);
    if (fixed + bytes(name) <= maxBytes) return head + name + tail;
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
    const QString mark = QLatin1Char('~') + QString::fromLatin1(hash);
    // With a 4-byte head, a 15-byte tail and a limit of 250, 222 bytes remain. A name of 100
    // three-byte characters keeps 74 of them, and the result is exactly 250 bytes.
    const int room = maxBytes - fixed - kMarkBytes;
    int used = 0;
    int end = 0;
    while (end < name.size()) {
        int units = 1;
        const int size = characterBytes(name, end, &units);
        // A negative room stops the loop at the first character, leaving only the mark.
        if (used + size > room) break;
        used += size;
        end += units;
    }
    return head + name.left(end) + mark + tail;
}
