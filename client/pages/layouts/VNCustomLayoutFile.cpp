/*
 * Converts custom layouts to XML text and back through a DOM tree, and moves that text to and from
 * disk. write passes serialize's bytes to a file that replaces the old one on commit; read hands
 * the file's bytes to parse, which builds each layout with readLayout and its helpers. A slot
 * number is not stored: it is the element's position among its siblings, so serialize and parse
 * must count alike. The functions share only constants, and parse leaves the disk alone: read is
 * what has an unreadable file moved away.
 */
#include "VNCustomLayoutFile.h"

#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <climits>

namespace {

constexpr int kIndentSpaces = 4;

// These tags and the attribute names below, odd spellings included, are the stored format:
// changing one makes files already saved lose the layouts or values kept under it.
const QString kRootTag = QStringLiteral("customScreenConfig");
const QString kLayoutTag = QStringLiteral("screenName");
const QString kCellTag = QStringLiteral("elementScreen");
const QString kBlockTag = QStringLiteral("elementSelScreen");

// Absent or non-numeric attributes read as 0.
int intAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toInt();
}

// The inclusive far edge of a span of length starting at start, kept inside int.
int farEdge(int start, int length)
{
    // Summed in 64 bits because int could overflow: start 2147483647 with length 10 gives
    // 2147483656, clamped to 2147483647. Start 10 with length 5 gives 14, and length 0 gives start
    // - 1, an empty span.
    const qint64 edge = qint64(start) + qint64(length) - 1;
    return int(std::max<qint64>(INT_MIN, std::min<qint64>(INT_MAX, edge)));
}

vnCustomScreen::ScreenInfo readCell(const QDomElement& element)
{
    vnCustomScreen::ScreenInfo cell;
    cell.value = intAttribute(element, QStringLiteral("value"));
    cell.rowSpan = intAttribute(element, QStringLiteral("rowSpan"));
    cell.columnSpan = intAttribute(element, QStringLiteral("columnSpan"));
    cell.right_line = intAttribute(element, QStringLiteral("right_line"));
    cell.buttom_line = intAttribute(element, QStringLiteral("buttom_line"));
    const int x = intAttribute(element, QStringLiteral("Rect_x"));
    const int y = intAttribute(element, QStringLiteral("Rect_y"));
    // The file holds width and height while setCoords takes corners; serialize adds the 1 back, so
    // x 10 and width 5 become 10 to 14 and are written as 5 again.
    cell.rect.setCoords(x, y, farEdge(x, intAttribute(element, QStringLiteral("Rect_w"))),
                        farEdge(y, intAttribute(element, QStringLiteral("Rect_h"))));
    return cell;
}

// A block is kept only when both corners name cells of the grid and the top-left corner's
// row and column are not past the bottom-right corner's.
bool blockFits(const vnCustomScreen::selScreenInfo& block, int rows, int columns)
{
    const int cells = rows * columns;
    if (block.leftTop < 0 || block.leftTop >= cells || block.rightBottom < 0 || block.rightBottom >= cells) {
        return false;
    }
    // Needs columns above 0, which readLayout has checked. In a 3 x 4 grid, corners 1 and 10 are
    // row 0, column 1 and row 2, column 2, so they fit; 2 and 5 fail because column 2 lies past
    // column 1. Equal corners, a single cell, pass.
    return block.leftTop / columns <= block.rightBottom / columns
           && block.leftTop % columns <= block.rightBottom % columns;
}

bool readLayout(const QDomElement& element, VNCustomLayoutFile::Layout& layout)
{
    layout.name = element.attribute(QStringLiteral("name"));
    layout.rows = intAttribute(element, QStringLiteral("row"));
    layout.columns = intAttribute(element, QStringLiteral("colum"));
    auto inGrid = [](int n) { return n >= VNCustomLayoutFile::kMinGrid && n <= VNCustomLayoutFile::kMaxGrid; };
    // Checked before any child is read: the cell count and blockFits' division both rely on it. An
    // empty element has no row attribute, reads as 0 rows and ends here.
    if (!inGrid(layout.rows) || !inGrid(layout.columns)) {
        return false;
    }
    const int cells = layout.rows * layout.columns;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == kCellTag) {
            // A record's place is its cell number, so surplus records are ignored and the final
            // count can only be equal or short.
            if (layout.cells.size() < cells) {
                layout.cells.append(readCell(child));
            }
        } else if (child.tagName() == kBlockTag) {
            vnCustomScreen::selScreenInfo block;
            block.leftTop = intAttribute(child, QStringLiteral("SelRect_left_top"));
            block.rightBottom = intAttribute(child, QStringLiteral("SelRect_right_bottom"));
            if (blockFits(block, layout.rows, layout.columns)) {
                layout.blocks.append(block);
            }
        }
    }
    return layout.cells.size() == cells;
}

}  // namespace

QByteArray VNCustomLayoutFile::serialize(const QList<Layout>& layouts)
{
    QDomDocument document;
    QDomElement root = document.createElement(kRootTag);
    int nextSlot = 0;
    for (const Layout& layout : layouts) {
        if (document.documentElement().isNull()) {
            document.appendChild(root);
        }
        // Empty slots before this layout keep their place, so it reads back on its own slot.
        for (; nextSlot < layout.slot; ++nextSlot) {
            root.appendChild(document.createElement(kLayoutTag));
        }
        // With layouts on slots 0 and 3, the loop adds two empty elements and the second layout
        // becomes the fourth. Slots are not capped here, while parse stops after kMaxLayouts.
        ++nextSlot;
        QDomElement element = document.createElement(kLayoutTag);
        element.setAttribute(QStringLiteral("name"), storableName(layout.name));
        element.setAttribute(QStringLiteral("row"), layout.rows);
        element.setAttribute(QStringLiteral("colum"), layout.columns);
        root.appendChild(element);
        for (const vnCustomScreen::ScreenInfo& cell : layout.cells) {
            QDomElement child = document.createElement(kCellTag);
            child.setAttribute(QStringLiteral("value"), cell.value);
            child.setAttribute(QStringLiteral("rowSpan"), cell.rowSpan);
            child.setAttribute(QStringLiteral("columnSpan"), cell.columnSpan);
            child.setAttribute(QStringLiteral("right_line"), cell.right_line);
            child.setAttribute(QStringLiteral("buttom_line"), cell.buttom_line);
            child.setAttribute(QStringLiteral("Rect_x"), cell.rect.left());
            child.setAttribute(QStringLiteral("Rect_y"), cell.rect.top());
            child.setAttribute(QStringLiteral("Rect_w"), cell.rect.right() - cell.rect.left() + 1);
            child.setAttribute(QStringLiteral("Rect_h"), cell.rect.bottom() - cell.rect.top() + 1);
            element.appendChild(child);
        }
        for (const vnCustomScreen::selScreenInfo& block : layout.blocks) {
            QDomElement child = document.createElement(kBlockTag);
            child.setAttribute(QStringLiteral("SelRect_left_top"), block.leftTop);
            child.setAttribute(QStringLiteral("SelRect_right_bottom"), block.rightBottom);
            element.appendChild(child);
        }
    }
    QByteArray bytes;
    QTextStream stream(&bytes);
    // Set before saving, because EncodingFromTextStream takes the encoding in the declaration from
    // the stream's codec.
    stream.setCodec("UTF-8");
    document.save(stream, kIndentSpaces, QDomNode::EncodingFromTextStream);
    // The stream buffers its output, so bytes is complete only after this.
    stream.flush();
    return bytes;
}

bool VNCustomLayoutFile::write(const QString& path, const QList<Layout>& layouts)
{
    // QSaveFile collects the data apart from the target, so a return before commit() leaves the
    // old file as it was.
    QSaveFile file(path);
    // Unbuffered, so that a short write (a full disk, a size limit) shows in write()'s count;
    // a buffered one could end short in commit() and still replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray bytes = serialize(layouts);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString VNCustomLayoutFile::storableName(const QString& name)
{
    // XML 1.0 takes tab, line feed, carriage return and the characters from U+0020 on, except
    // lone surrogates, U+FFFE and U+FFFF; anything else would make the whole file unreadable.
    QString kept;
    kept.reserve(name.size());
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Pairs are tested first, since each half alone falls between the two ranges below, after
        // 0xD7FF and before 0xE000, and would be dropped.
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += name.at(++i);
            continue;
        }
        const ushort u = c.unicode();
        const bool allowed =
            u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD);
        if (allowed) kept += c;
    }
    return kept;
}

// Without the flag, unparsable text and text without valid layouts look alike; read uses the other
// overload to tell them apart.
QList<VNCustomLayoutFile::Layout> VNCustomLayoutFile::parse(const QByteArray& text)
{
    return parse(text, nullptr);
}

QList<VNCustomLayoutFile::Layout> VNCustomLayoutFile::parse(const QByteArray& text, bool* readable)
{
    QList<Layout> layouts;
    QDomDocument document;
    const bool parsed = document.setContent(text, true);
    if (readable != nullptr) *readable = parsed;
    if (!parsed) {
        return layouts;
    }
    const QDomElement root = document.documentElement();
    int slot = 0;
    // The slot advances for skipped elements too: if the second of three has a 2 x 9 grid, the
    // others come back with slots 0 and 2.
    for (QDomElement element = root.firstChildElement(kLayoutTag); !element.isNull() && slot < kMaxLayouts;
         element = element.nextSiblingElement(kLayoutTag), ++slot) {
        Layout layout;
        if (readLayout(element, layout)) {
            layout.slot = slot;
            layouts.append(layout);
        }
    }
    return layouts;
}

QString VNCustomLayoutFile::keepAside(const QString& path)
{
    const QString stem = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // The time has whole seconds, so a second file in the same second gets "-1", and so on up to
    // "-999". A failed rename also moves on to the next name, and an empty result means that none
    // worked.
    for (int n = 0; n < 1000; ++n) {
        const QString aside = n == 0 ? stem : stem + QLatin1Char('-') + QString::number(n);
        // QFile::rename never replaces an existing file.
        if (!QFile::exists(aside) && QFile::rename(path, aside)) return aside;
    }
    return QString();
}

QList<VNCustomLayoutFile::Layout> VNCustomLayoutFile::read(const QString& path, QString* keptAside)
{
    if (keptAside != nullptr) keptAside->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray text = file.readAll();
    // Closed before keepAside, because Windows may refuse to rename a file that is still open.
    file.close();
    bool readable = false;
    const QList<Layout> layouts = parse(text, &readable);
    // A file that does not parse may still hold layouts an operator can recover by hand: it
    // is moved beside its place, so that the next save does not write over it.
    if (!readable && !text.trimmed().isEmpty()) {
        const QString aside = keepAside(path);
        if (keptAside != nullptr) *keptAside = aside;
    }
    return layouts;
}
