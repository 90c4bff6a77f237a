#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QtGlobal>

// The name and parent ID of one node of the view tree. The tree model keeps one record per
// node; dialogs and the view editor get copies of the list to refuse names already taken.
// Records are shared, so a copy held by a dialog stays valid while the model drops its own.
struct TreeNameInfo
{
    QString m_strName;
    qint64 m_nParentID = 0;
};

using TreeNameList = QList<QSharedPointer<TreeNameInfo>>;
