#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

// One worksheet of cells, written to an .xlsx file by saveAs(). The exports of the client
// (log backup, attendance, device pages) share it; it offers only what they write: cells by
// row and column counted from 1, as text or, for numeric values, as numbers. Cells are kept
// until the document goes, so a document can be saved more than once.
class XlsxDocument
{
public:
    // The sheet's bounds (rows, columns), counted from 1.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // Longest text a cell holds; a longer one is cut to it.
    static constexpr int kMaxCellChars = 32767;

    XlsxDocument();
    ~XlsxDocument();

    XlsxDocument(const XlsxDocument&) = delete;
    XlsxDocument& operator=(const XlsxDocument&) = delete;

    // Sets a cell; a later write to the same cell wins. False for a cell outside the sheet.
    // A null or invalid value leaves the cell empty.
    bool write(int row, int column, const QVariant& value);
    // Writes the workbook to name; false when the file could not be written.
    bool saveAs(const QString& name) const;

private:
    struct Cell {
        int row;
        int column;
        QVariant value;
    };
    QVector<Cell> m_cells;
};
