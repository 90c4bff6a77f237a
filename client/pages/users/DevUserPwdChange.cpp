/*
 * Builds and reads the JSON texts for changing the password of a device's first account; it sends
 * nothing itself. readRequest asks for the accounts, readUsers turns the answer into an array, and
 * writeData gives back that array with the first element's password members set, as the data to go
 * with writeHeader. The other accounts and members pass through with the values they were read
 * with.
 */
#include "DevUserPwdChange.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

// The indented JSON text of a message, up to its first NUL.
QString messageText(const QJsonDocument& doc)
{
    const QByteArray bytes = doc.toJson(QJsonDocument::Indented);
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size()))));
}

bool firstIsObject(const QJsonArray& users)
{
    return !users.isEmpty() && users.first().isObject();
}

}  // namespace

QString DevUserPwdChange::readRequest()
{
    QJsonObject request;
    // The value of data is a string that holds JSON text, not a nested object, so its quotes are
    // escaped in the finished message.
    request.insert(QStringLiteral("data"), QStringLiteral("{\"nClient\":0}"));
    request.insert(QStringLiteral("type"), kQueryType);
    request.insert(QStringLiteral("message"), kUserAccountsKind);
    return messageText(QJsonDocument(request));
}

QString DevUserPwdChange::writeHeader()
{
    QJsonObject header;
    header.insert(QStringLiteral("message"), kUserAccountsKind);
    header.insert(QStringLiteral("type"), kSetType);
    header.insert(QStringLiteral("data"), QString());
    return messageText(QJsonDocument(header));
}

bool DevUserPwdChange::readUsers(int result, const QString& answer, QJsonArray* users)
{
    if (users == nullptr) {
        return false;
    }
    *users = QJsonArray();
    if (result != 0) {
        return false;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || !firstIsObject(doc.array())) {
        return false;
    }
    *users = doc.array();
    return true;
}

bool DevUserPwdChange::usesC32Password(const QJsonObject& loginAnswer)
{
    const QJsonValue flag = loginAnswer.value(QStringLiteral("c32PasswordFlag"));
    // The type is tested too: the number 1 counts, but true or the string "1" does not.
    return flag.isDouble() && flag.toDouble() == 1.0;
}

QString DevUserPwdChange::writeData(const QJsonArray& users, const QString& pwd, bool c32Password)
{
    if (pwd.isEmpty() || !firstIsObject(users)) {
        return QString();
    }
    QJsonObject first = users.first().toObject();
    if (c32Password) {
        first.insert(QStringLiteral("c32Password"), pwd);
    } else {
        first.insert(QStringLiteral("Password"), pwd);
        first.insert(QStringLiteral("Password2"), pwd);
    }
    // toObject returned a copy, so the changed account must be put back. Working on a copied array
    // also leaves the caller's accounts as they were.
    QJsonArray changed = users;
    changed.replace(0, first);
    return messageText(QJsonDocument(changed));
}
