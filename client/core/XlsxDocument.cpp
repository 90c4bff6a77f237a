/*
 * Collects cells in memory and turns them into a one-sheet workbook when saveAs() runs. write()
 * checks the position and appends to the list; saveAs() replays the list through libxlsxwriter in
 * the order of the writes, so a later text or number replaces an earlier one. The first cell that
 * fails ends the replay and makes the result false.
 */
#include "XlsxDocument.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>

#include <xlsxwriter.h>

namespace {

// Goes by the stored type, not the content: a QString "12" stays text, and so does a bool.
bool isNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

XlsxDocument::XlsxDocument() = default;

XlsxDocument::~XlsxDocument() = default;

bool XlsxDocument::write(int row, int column, const QVariant& value)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
        return false;
    }
    m_cells.push_back(Cell{row, column, value});
    return true;
}

bool XlsxDocument::saveAs(const QString& name) const
{
    const QByteArray path = QFile::encodeName(name);
    if (path.isEmpty()) {
        return false;
    }
    lxw_workbook* book = workbook_new(path.constData());
    if (book == nullptr) {
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    bool written = sheet != nullptr;
    for (const Cell& cell : m_cells) {
        if (!written) {
            break;
        }
        // The library counts from 0, so cell (1, 1) becomes (0, 0). write() has bounded both
        // numbers, so they fit the library's narrower types.
        const lxw_row_t row = lxw_row_t(cell.row - 1);
        const lxw_col_t column = lxw_col_t(cell.column - 1);
        lxw_error error = LXW_NO_ERROR;
        if (cell.value.isNull() || !cell.value.isValid()) {
            continue;
        }
        if (isNumber(cell.value)) {
            error = worksheet_write_number(sheet, row, column, cell.value.toDouble(), nullptr);
        } else {
            QString text = cell.value.toString();
            if (text.size() > kMaxCellChars) {
                text.truncate(kMaxCellChars);
                // The cut counts UTF-16 units and may split a surrogate pair; dropping the lone
                // first half leaves 32766 units.
                if (text.at(text.size() - 1).isHighSurrogate()) text.chop(1);
            }
            error = worksheet_write_string(sheet, row, column, text.toUtf8().constData(), nullptr);
        }
        if (error != LXW_NO_ERROR) {
            qWarning() << "spreadsheet: cell" << cell.row << cell.column << "not written:" << lxw_strerror(error);
            written = false;
        }
    }
    // Closing writes the file and frees the workbook, also after a failed cell.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        qWarning() << "spreadsheet:" << name << "not written:" << lxw_strerror(closed);
        return false;
    }
    return written;
}
