/*
 * Checks DevUserPwdChange against rules worked out separately from the same answer: first whether
 * readUsers accepts it, then whether writeData changes the first account's password and nothing
 * else. An empty return means that all rules held; otherwise the text names the first one broken.
 */
#include "DevUserPwdRewriteCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "DevUserPwdChange.h"

std::string CheckRewrite(int result, const QString& answer, const QString& pwd, bool c32, bool* wrote)
{
    *wrote = false;
    QJsonArray users;
    const bool read = DevUserPwdChange::readUsers(result, answer, &users);
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8());
    // For example, "[]" and "[1]" are refused even with result 0.
    const bool usable = result == 0 && doc.isArray() && !doc.array().isEmpty() && doc.array().first().isObject();
    if (read != usable) {
        return "read the answer as usable: " + std::to_string(read);
    }
    if (!read && !users.isEmpty()) {
        return "a refused answer left accounts behind";
    }
    const QString data = DevUserPwdChange::writeData(users, pwd, c32);
    if (!read || pwd.isEmpty()) {
        return data.isEmpty() ? std::string() : "write data without an account or password";
    }
    if (data.isEmpty()) {
        return "no write data for a usable answer";
    }
    *wrote = true;
    const QJsonDocument written = QJsonDocument::fromJson(data.toUtf8());
    if (!written.isArray() || written.array().size() != users.size()) {
        return "write data is not the account array";
    }
    const QJsonArray out = written.array();
    // Starts at 1 because only account 0 may differ.
    for (int i = 1; i < out.size(); ++i) {
        if (out.at(i) != users.at(i)) {
            return "account " + std::to_string(i) + " changed";
        }
    }
    QJsonObject expected = users.first().toObject();
    if (c32) {
        expected.insert(QStringLiteral("c32Password"), pwd);
    } else {
        expected.insert(QStringLiteral("Password"), pwd);
        expected.insert(QStringLiteral("Password2"), pwd);
    }
    // Comparing whole objects also catches a lost or added key.
    if (out.first().toObject() != expected) {
        return "first account not rewritten as expected";
    }
    return std::string();
}
