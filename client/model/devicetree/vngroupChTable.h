#pragma once

#include <QList>
#include <QObject>

class vnChannelData;

// Table object of TGroupChannel. Writes are queued; the receiver learns of them through a
// database event of type 1032 (operation 4 after inserts, 1 after updates).
class vngroupChTable : public QObject
{
    Q_OBJECT
public:
    explicit vngroupChTable(QObject* parent = nullptr);

    static constexpr int kOpModified = 1;
    static constexpr int kOpAdded = 4;

    // Gives each channel its row id and posts operation 4 to the receiver.
    void addChannels(QList<vnChannelData*> channels, QObject* receiver);
    void modChannels(QList<vnChannelData*> channels, QObject* receiver);
};
