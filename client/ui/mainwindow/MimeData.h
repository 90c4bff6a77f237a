#pragma once

#include <QMimeData>

// Mime data of a drag that only means something inside this process: one format whose data
// is the raw bytes of a pointer of type T. The receiver finds the object by comparing those
// bytes with the objects it knows; it never dereferences an address it did not register.
template <typename T>
class MimeData : public QMimeData
{
public:
    MimeData() = default;

    // Stores the pointer's bytes in the machine's byte order under format.
    void setPointer(const QString& format, T pointer)
    {
        setData(format, QByteArray(reinterpret_cast<const char*>(&pointer), sizeof(T)));
    }
};
