/*
 * Stamps a text with the local time at construction and makes new row cells from both on each
 * call.
 */
#include "Model_Event.h"

#include <QStandardItem>

Model_Event::Model_Event(const QString& text, QObject* parent)
    : QObject(parent), m_text(text), m_time(QDateTime::currentDateTime())
{
}

QList<QStandardItem*> Model_Event::toRowItems() const
{
    return {new QStandardItem(m_time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))), new QStandardItem(m_text)};
}
