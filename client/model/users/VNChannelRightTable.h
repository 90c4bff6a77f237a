#pragma once

#include <QList>
#include <QObject>

class vnChannelData;
class vnDataBase;

// Table object of TChannelRight.
class VNChannelRightTable : public QObject
{
    Q_OBJECT
public:
    explicit VNChannelRightTable(QObject* parent = nullptr);

    // Gives every local user full rights on the channels.
    void InsertForAddChannels(QList<vnChannelData*> channels, vnDataBase* connection);
};
