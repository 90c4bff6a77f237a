#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The messages of a device password change over the device's user-account parameters
// (kind 505): the read request, the write header, and the write data made from the
// device's account array with its first account given the new password. Pure functions
// of the device's answer, so that any answer can be tried on them.
class DevUserPwdChange
{
public:
    static constexpr int kUserAccountsKind = 505;
    // A read with request data: it names the plain client kind, so the passwords come back
    // as stored and the short ones are written by the save. A plain read would stay masked
    // after another screen's masked read of the same device, and the save would then keep
    // the old short passwords while the change reported success.
    static constexpr int kQueryType = 900;
    static constexpr int kSetType = 2000;

    static QString readRequest();
    static QString writeHeader();

    // The accounts of a read answer: true with the array when the read succeeded (result 0)
    // and its text is a JSON array whose first element is an object. Anything else is
    // refused and leaves users empty.
    static bool readUsers(int result, const QString& answer, QJsonArray* users);

    // Whether the device keeps its passwords under "c32Password": its login answer holds
    // "c32PasswordFlag" equal to 1.
    static bool usesC32Password(const QJsonObject& loginAnswer);

    // The write data: the accounts with the first one's password set to pwd (under
    // "c32Password", or under both "Password" and "Password2"), as indented JSON. Empty,
    // meaning refused, for an empty password or accounts readUsers would refuse.
    static QString writeData(const QJsonArray& users, const QString& pwd, bool c32Password);
};
