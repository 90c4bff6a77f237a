/*
 * Keeps events in arrival order and mirrors them, newest first, in a two-column item model.
 */
#include "Model_Events.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardItemModel>

#include "Model_Event.h"
#include "XmlLanguage.h"

namespace {
constexpr int kTimeHeaderId = 52;
constexpr int kTextHeaderId = 48;
}  // namespace

Model_Events::Model_Events(QObject* parent) : QObject(parent), m_pModel(new QStandardItemModel(0, 2, this))
{
    refresh();
}

Model_Events* Model_Events::getETModel()
{
    static QMutex mutex;
    static Model_Events* s_model = nullptr;
    QMutexLocker lock(&mutex);
    if (s_model == nullptr) {
        s_model = new Model_Events(nullptr);
        // Runs while the application object is going down, so the Qt model does not live on until
        // static destruction.
        qAddPostRoutine([] {
            delete s_model;
            s_model = nullptr;
        });
    }
    return s_model;
}

void Model_Events::addEvent(const QString& text)
{
    auto* event = new Model_Event(text, this);
    m_events.append(event);
    m_pModel->insertRow(0, event->toRowItems());
}

void Model_Events::refresh()
{
    // Clearing drops the header labels too, so they are set again, with their texts looked up
    // anew.
    m_pModel->clear();
    m_pModel->setHorizontalHeaderLabels({LoadStringFromID(kTimeHeaderId), LoadStringFromID(kTextHeaderId)});
    // Inserting at row 0 reverses the order: events A, B, C end up as C, B, A.
    for (const Model_Event* event : qAsConst(m_events)) m_pModel->insertRow(0, event->toRowItems());
}
