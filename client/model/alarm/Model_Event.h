#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QStandardItem;

// One entry of the event list: its text and the local time it was made.
class Model_Event : public QObject
{
    Q_OBJECT
public:
    explicit Model_Event(const QString& text, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    const QDateTime& time() const { return m_time; }
    // The time ("yyyy-MM-dd hh:mm:ss") and text cells of its row; the caller owns them.
    QList<QStandardItem*> toRowItems() const;

private:
    QString m_text;
    QDateTime m_time;
};
