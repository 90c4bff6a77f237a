#pragma once

#include <QObject>

// Repairs record files that a previous run left without an end time. The start-up splash
// shows its progress and the main window counts the services as ready once it reports the
// end. This build keeps no record files of its own, so a repair always ends at once.
class repairRecFile : public QObject
{
    Q_OBJECT
public:
    explicit repairRecFile(QObject* parent = nullptr);

    // Starts the repair; sendRepairFishToUI() follows from the event loop.
    void repairLocalRecFiles();

signals:
    void repairNullFsCount(int count);
    void repairCurNullFsNumber(int number);
    void sendRepairFishToUI();
};
