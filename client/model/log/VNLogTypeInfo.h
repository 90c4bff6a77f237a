#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// The log types the log page offers for each log kind, in offer order: pairs of the subtype
// stored in LogType and its display text. Position 0 of every list is the all-kinds key. The
// texts are taken in the interface language current when the catalogue is built, and the
// catalogue does not change afterwards.
class VNLogTypeInfo : public QObject
{
    Q_OBJECT
public:
    using Entry = QPair<int, QString>;

    enum Kind : int {
        KindAlarm = 0,
        KindOperation = 1,
        KindSystem = 2,
    };

    // The process's catalogue, built on first use from the settings' edition flag; GUI
    // thread only.
    static VNLogTypeInfo* getInstance();

    // editionExtras adds the four JSON alarm kinds to the alarm list.
    explicit VNLogTypeInfo(bool editionExtras, QObject* parent = nullptr);

    const QList<Entry>& alarmList() const { return m_alarm; }
    const QList<Entry>& operationList() const { return m_operation; }
    const QList<Entry>& systemList() const { return m_system; }
    // The list of a kind; null for any other kind.
    const QList<Entry>* list(int kind) const;

private:
    QList<Entry> m_alarm;
    QList<Entry> m_operation;
    QList<Entry> m_system;
};
