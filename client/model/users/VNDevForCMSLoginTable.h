#pragma once

#include <QList>
#include <QObject>

class VNDevForCMSLogin;

// Accessor of the table TDevForCMSLogin, the remembered device logins. Created on the stack
// for one operation; holds nothing between calls. Every value travels bound, never pasted
// into the statement. GUI thread; the waiting operations block until the database thread
// has run the statement.
class VNDevForCMSLoginTable : public QObject
{
    Q_OBJECT
public:
    explicit VNDevForCMSLoginTable(QObject* parent = nullptr);

    // Inserts the entry and sets its ID to the new row's; true when that ID is above 0.
    bool addDev(VNDevForCMSLogin& dev);
    // Rewrites the entry's row (by its ID); true when the statement ran.
    bool modDev(VNDevForCMSLogin& dev);
    // Clears LastLogin of every stored row; true when the statement ran.
    bool clearLastLogin();
    // Queues the removal of the row with this ID.
    void delDev(qint64 id);
    // Appends one new parentless entry per stored row, in ID order; the caller owns them.
    void getDevs(QList<VNDevForCMSLogin*>& devs);
};
