#pragma once

#include <QObject>
#include <QString>

// The result object of the search page's small dialogs: two texts (a range's start and end
// address, or a user name and password). The opener owns it once exec() has returned.
class TextPairResult : public QObject
{
    Q_OBJECT
public:
    TextPairResult(QString first, QString second) : first(std::move(first)), second(std::move(second)) {}

    QString first;
    QString second;
};
