#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Accessor of the table TUserForCMSLogin, the account names the login dialog offers.
// Created on the stack for one operation; values travel bound. GUI thread.
class VNUserForCMSLoginTable : public QObject
{
    Q_OBJECT
public:
    explicit VNUserForCMSLoginTable(QObject* parent = nullptr);

    // Every remembered name, in the table's order; empty when the statement failed.
    QStringList getUsers();
    // True when the name was stored.
    bool addUser(const QString& name);
    // Queues the removal of every row with this name.
    void delUser(const QString& name);
};
