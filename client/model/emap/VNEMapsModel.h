#pragma once

#include <QObject>

// The e-maps and the objects placed on them. The e-map pages are not built yet: the model
// takes part in the start-up's loads, but holds no maps.
class VNEMapsModel : public QObject
{
    Q_OBJECT
public:
    explicit VNEMapsModel(QObject* parent = nullptr);

    // Queues the load of the maps and then of the map objects on the database worker; each
    // reports to receiver once it is over (1048, then 1049, operation 3).
    void init(QObject* receiver);
    // Builds the in-memory map list from the loaded maps.
    void createList();
    // Builds the channel-to-map pairs from the loaded hot spots.
    void initChMap();
};
