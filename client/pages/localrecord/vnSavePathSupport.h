#pragma once

#include <QString>

class QComboBox;
class QHeaderView;
class QTableView;
class QWidget;
class VNEquipmentHeadView;
class vnlocaldiskdelegate;

// What the storage tab and the record-path dialog share: the overwrite choice, the look of
// their tables, the change of a save folder and the save of both.
class vnSavePathSupport
{
public:
    // Fills the overwrite choices (value as user data) and selects the stored one; a stored
    // value that no item offers leaves no current item.
    static void fillOverwriteCombo(QComboBox* combo);
    // The common table look with head as the horizontal header.
    static void setupTable(QTableView* table, QHeaderView* head);
    // The save-path table: model, header check box both ways, delegate.
    static void setupDiskTable(QTableView* table, VNEquipmentHeadView* head, vnlocaldiskdelegate* delegate,
                               QWidget* owner);
    // 20, 40, 150 and 150 pixels for the first four columns, the rest shared evenly.
    static void setColumnWidths(QTableView* table);
    // Asks for a new folder of a save-path row; the row takes it only when it lies on the same
    // file system as the row's folder (toast 1123 otherwise); the dialog opens over window.
    static void modifyVideoPath(QWidget* window, int row);
    // The folder the dialog starts in: the row's folder, or its first three characters when
    // that folder is gone.
    static QString startFolder(const QString& path);
    // Whether two folders are on one file system; a folder that does not exist is judged by
    // its nearest existing parent.
    static bool sameVolume(const QString& a, const QString& b);
    // Writes the overwrite choice and stores the save paths; the caller holds the save-path
    // mutex.
    static void saveSettings(QComboBox* combo);
};
