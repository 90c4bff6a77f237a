#pragma once

#include "vnCustomScreen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

// The custom layouts file as records: turns the operator's custom layouts into the file's
// bytes and back. The file is untrusted on reading (hand-edited, from an older version, cut
// short by a crash): a layout that cannot be laid out safely is skipped, never repaired, and
// its slot stays empty so that every other layout keeps the slot it was saved on.
class VNCustomLayoutFile
{
public:
    static constexpr int kMaxLayouts = 5;
    static constexpr int kMinGrid = 3;
    static constexpr int kMaxGrid = 8;

    // One custom layout as stored: rows x columns cell records in cell-number order, and the
    // merged blocks by their two corner cell numbers only.
    struct Layout
    {
        // Its custom slot, 0 to kMaxLayouts - 1: its place among the file's "screenName"
        // elements. -1 (or a slot not past the previous layout's) writes it on the next slot.
        int slot = -1;
        QString name;
        int rows = 0;
        int columns = 0;
        QVector<vnCustomScreen::ScreenInfo> cells;
        QList<vnCustomScreen::selScreenInfo> blocks;
    };

    // The file's text: the declaration line, then, unless the list is empty, the layouts in
    // order, each on its slot: a slot left empty before it is written as an empty
    // "screenName", which reads back as an empty slot.
    static QByteArray serialize(const QList<Layout>& layouts);
    // Replaces the file atomically with serialize(layouts): a reader sees the old file or the
    // new one, never a part. False when the file could not be written.
    static bool write(const QString& path, const QList<Layout>& layouts);

    // The layouts a file's text holds, in file order, each with its slot: the n-th
    // "screenName" element is slot n, and only the first kMaxLayouts of them count. One with a
    // grid outside 3-8 or fewer cell records than cells is skipped and leaves its slot empty; a
    // block whose corners lie outside its grid or are reversed is skipped. Anything else
    // unreadable gives no layouts.
    static QList<Layout> parse(const QByteArray& text);
    // parse() of the file's bytes; no layouts when it cannot be read. A file whose text does
    // not parse is renamed beside it ("<path>.unreadable-<time>", never over another file),
    // so that no later write replaces it; *keptAside gets that name (empty when none).
    static QList<Layout> read(const QString& path, QString* keptAside = nullptr);
    // The name as the file can hold it: characters XML cannot carry (controls other than tab
    // and line ends, lone surrogates, U+FFFE, U+FFFF) are left out.
    static QString storableName(const QString& name);

private:
    static QList<Layout> parse(const QByteArray& text, bool* readable);
    static QString keepAside(const QString& path);
};
