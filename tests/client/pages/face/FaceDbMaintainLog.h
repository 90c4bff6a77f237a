#pragma once

// How the face database transfer tests write down one "AI_maintainDB" request: its "OpType",
// and for a chunk (1 backup, 3 import) its position and size, as "op" or "op:pos+size".

#include <QJsonObject>
#include <QString>

namespace facedbtest {

inline QString maintainStep(const QJsonObject& data)
{
    const int op = data.value(QStringLiteral("OpType")).toInt(-1);
    if (op == 1 || op == 3) {
        return QStringLiteral("%1:%2+%3")
            .arg(op)
            .arg(data.value(QStringLiteral("Pos")).toInt())
            .arg(data.value(QStringLiteral("Size")).toInt());
    }
    return QString::number(op);
}

}  // namespace facedbtest
