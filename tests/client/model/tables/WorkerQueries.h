#pragma once

// Waiting reads and writes of a test's own on the process's database worker.

#include <QList>
#include <QString>
#include <QVariantList>

namespace tabletest {

// Runs a statement on the worker and waits; false when it failed.
bool Exec(const QString& sql, const QVariantList& values = {});
// All rows of a select, each as its column values; empty when it failed.
QList<QVariantList> Select(const QString& sql, const QVariantList& values = {});

}  // namespace tabletest
