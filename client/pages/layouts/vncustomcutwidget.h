#pragma once

#include "Widget_DialogBase.h"

#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class vnCustomScreen;

// The custom layout editor: the list of custom layouts on the left, and on the right the
// selected layout's name, a grid-size chooser, Merge and Unmerge and the drawing canvas. It
// works directly on the process-wide custom layout list, which also persists in "screen.xml"
// beside the executable: ImportInfo reads the file once at start-up and installs the layouts
// into slots 20-24 of the process-wide layout manager; ExportInfo writes the whole list. Each
// layout keeps its own slot: one the file could not describe leaves its slot empty, a new
// layout takes the lowest empty slot, and deleting one moves the later ones down a slot.
// GUI thread only.
class vncustomcutwidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kMaxLayouts = 5;

    explicit vncustomcutwidget(QWidget* parent = nullptr);
    ~vncustomcutwidget() override;

    // The custom layouts, at most five, in the order of their slots; an entry's m_slot k
    // means it is installed into layout index 20 + k. Owns its entries, which are never shown.
    static QList<vnCustomScreen*> m_CustomWidgets;
    // Gives every entry a slot in list order: its own when it is past the previous entry's,
    // otherwise the next one (entries appended without a slot take the next free ones).
    static void settleSlots();
    // The list index of the layout on custom slot k (0-4); -1 when that slot is empty.
    static int entryOnSlot(int k);

    // Reads the file and appends its valid layouts to the list, installing each into the slot
    // it was saved on.
    // A missing or unreadable file gives no layouts and no message.
    static void ImportInfo();
    // Replaces the file with the whole list; a failed write is logged and shown as a toast,
    // and the list keeps the layouts.
    void ExportInfo();
    // Stores the canvas into the layout selected in the list.
    void SaveCurLayout();

    // The file: "screen.xml" beside the executable unless set (tests); empty restores that.
    static void setScreenFilePath(const QString& path);
    static QString screenFilePath();

    QPushButton* addBtn = nullptr;
    QPushButton* deleteBtn = nullptr;
    QListWidget* listWidget = nullptr;
    QLabel* CutName = nullptr;
    QLineEdit* CutNameEdit = nullptr;
    QComboBox* CutLayOutBox = nullptr;
    QPushButton* mergebtn = nullptr;
    QPushButton* Unmergebtn = nullptr;
    vnCustomScreen* CustomWidget = nullptr;

private slots:
    void SwitchScreen(int index);
    void MergeScreen();
    void UnmergeScreen();
    void ChangeLayout(int index);
    void AddLayout();
    void DelLayout();

private:
    void setupUi();
    void listSwitched(QListWidgetItem* current, QListWidgetItem* previous);
    // Stores the canvas into entry row; rows outside the list are ignored.
    void storeCanvasInto(int row);
    void selectGridSize(int rows);
    void enableEditing(bool enable);
};
