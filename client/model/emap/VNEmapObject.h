#pragma once

#include <QObject>
#include <QString>

// One object placed on an e-map, a row of TEmapObject: a hot spot (Type 0) stands for a
// channel of the device tree, a hot region (Type 1) links another map.
class VNEmapObject : public QObject
{
    Q_OBJECT
public:
    static constexpr quint8 kHotSpot = 0;
    static constexpr quint8 kHotRegion = 1;
    // A stored type that is neither; such an object is read but never stored or shown.
    static constexpr quint8 kUnknownType = 0xFF;
    // ChannelID and LinkMapID before the creator sets them.
    static constexpr quint64 kNoId = ~quint64(0);

    explicit VNEmapObject(QObject* parent = nullptr);
    // Copies the eleven fields; a copy has no parent, an assigned-to object keeps its own.
    VNEmapObject(const VNEmapObject& other);
    VNEmapObject& operator=(const VNEmapObject& other);
    ~VNEmapObject() override = default;

    quint64 ID = 0;  // 0 until stored or loaded
    // The anchor on the map, in the editor's map coordinates.
    double CoordinateX = 0;
    double CoordinateY = 0;
    quint8 Type = kHotSpot;
    quint64 EmapID = 0;
    quint64 ChannelID = kNoId;  // hot spots: the channel's 64-bit tree id
    quint64 LinkMapID = kNoId;  // hot regions: the map the region opens
    QString Name;
    QString ColorName = QStringLiteral("Black");  // colour name of the label text
    quint8 picType = 0;                           // hot spots: 0 plain icon, 1 dome camera icon
    QString Reserve4 = QStringLiteral("White");   // colour name of the label background
};
