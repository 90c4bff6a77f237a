#pragma once

#include <QList>
#include <QObject>

class Model_Event;
class QStandardItemModel;

// The event list shown on the alarm panel's second page: time and text, newest first.
// One instance for the run, built on first use.
class Model_Events : public QObject
{
    Q_OBJECT
public:
    static Model_Events* getETModel();

    QStandardItemModel* model() const { return m_pModel; }
    const QList<Model_Event*>& events() const { return m_events; }

    void addEvent(const QString& text);
    // Rebuilds the rows from the events, the newest on top.
    void refresh();

private:
    explicit Model_Events(QObject* parent = nullptr);

    QList<Model_Event*> m_events;
    QStandardItemModel* m_pModel = nullptr;
};
