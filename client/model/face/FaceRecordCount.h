#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

// What the paged answers of a face engine hold. A device writes a "Count" beside the records
// of an answer; the records are what the pages show and count, and a "Count" that disagrees
// with them is only logged (once for each kind of answer, so a device that always writes a
// wrong count does not fill the log). Owned by one engine; GUI thread.
class FaceRecordCount
{
public:
    // The window [first, last) of a page of `pageSize` records that starts at `start` in a
    // list of `total`, counted from the end when `order` is 1. Starts outside the list give
    // an empty window at its nearer end.
    struct Window
    {
        int first = 0;
        int last = 0;
    };
    static Window pageWindow(int total, int start, int order, int pageSize);

    // The "Count" an answer declares, clipped to [0, INT_MAX]: what a search answer (which
    // carries no records) says it found, and so how many records to ask for.
    static int declared(const QJsonObject& data);

    // How many records `records` holds; logs a declared "Count" of a `type` answer that
    // differs from it.
    int received(const QString& type, const QJsonObject& data, const QJsonArray& records);

private:
    QSet<QString> m_logged;
};
