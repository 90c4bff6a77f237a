#pragma once

#include <QObject>

// The group and channel tree of local playback. Local playback is not built yet, so the
// tree stays empty.
class vnLocalTreeModel : public QObject
{
    Q_OBJECT
public:
    explicit vnLocalTreeModel(QObject* parent = nullptr);
};
