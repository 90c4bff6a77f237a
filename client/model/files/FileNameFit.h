#pragma once

#include <QString>

// Fits a file name made from device, channel or operator names into the 255 bytes (UTF-8) a
// name may take on the file systems the client writes to. The parts the client reads back
// (ids, kind, time, suffix) are kept whole; only the name in the middle is cut, at a whole
// character, and a cut name carries "~" and eight hex digits of a hash of the whole name, so
// that two names that differ only past the cut still give two files.
class FileNameFit
{
public:
    FileNameFit() = delete;

    static constexpr int kMaxBytes = 255;
    // The room a later suffix may take (".jpeg"), kept free by callers that add one.
    static constexpr int kSuffixRoom = 5;

    // head + name + tail, with name cut so that the whole takes at most maxBytes bytes of UTF-8.
    // The name is left whole when it fits, and left out (with its hash) when the head and the
    // tail leave no room for any of it.
    static QString fit(const QString& head, const QString& name, const QString& tail, int maxBytes = kMaxBytes);
    // Bytes of text in UTF-8.
    static int bytes(const QString& text);
};
