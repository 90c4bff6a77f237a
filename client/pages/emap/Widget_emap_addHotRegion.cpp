/*
 * Offers a list of maps as table rows, each with a tick, a region name and a colour. A click on a
 * name or colour cell puts an editor into it, which writes its text to the cell's item at every
 * change and is removed when another cell becomes current. The items therefore hold the choices,
 * and yes() merely reports the end; the result is read through getTableWidget().
 */
#include "Widget_emap_addHotRegion.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLineEdit>
#include <QTableWidget>

#include "Model_ServiceLocator.h"
#include "VNEmap.h"
#include "XmlLanguage.h"
#include "ui_Widget_emap_addHotRegion.h"

namespace {
// Entry i shows string kFirstColourString + i with swatch kSwatches[i]: green, white, red,
// yellow, gray, blue, black.
constexpr int kFirstColourString = 1206;
// Entry 2, red, shows string 1208 with swatch 0. The names in colourNameForText() follow the same
// order, so a change here must be made there and in the strings as well.
constexpr int kSwatches[] = {1, 6, 0, 4, 2, 5, 3};
const Qt::Alignment kCellAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}  // namespace

Widget_emap_addHotRegion::Widget_emap_addHotRegion(VNEmap* map, QList<VNEmap*> maps, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_emap_addHotRegion), m_pEmap(map), m_maps(maps)
{
    ui->setupUi(this);
    // The table is filled before the signals are connected, so filling it does not call the slots.
    init();
    CreateConnection();
    InitText();
}

// Sets up the widgets and button texts only; the table gets no columns or rows and no signal is
// connected.
Widget_emap_addHotRegion::Widget_emap_addHotRegion(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::Widget_emap_addHotRegion)
{
    ui->setupUi(this);
    InitText();
}

Widget_emap_addHotRegion::~Widget_emap_addHotRegion()
{
    delete ui;
}

QTableWidget* Widget_emap_addHotRegion::getTableWidget() const
{
    return ui->m_pMapsList;
}

QString Widget_emap_addHotRegion::colourText(int entry)
{
    if (entry < 0 || entry >= kColourEntries) return QString();
    return LoadStringFromID(kFirstColourString + entry);
}

// An entry out of range gives 0, which is also the swatch of entry 2, so the result does not
// reveal a bad entry.
int Widget_emap_addHotRegion::colourSwatch(int entry)
{
    if (entry < 0 || entry >= kColourEntries) return 0;
    return kSwatches[entry];
}

// Turns the text shown to the user into a fixed English name that QColor understands, whatever the
// language. The comparison uses the strings loaded now, so the text must come from the same
// language; a text that matches no entry is returned unchanged.
QString Widget_emap_addHotRegion::colourNameForText(const QString& text)
{
    static const char* const kNames[] = {"green", "white", "red", "yellow", "gray", "blue", "black"};
    for (int i = 0; i < kColourEntries; ++i) {
        if (text == colourText(i)) return QLatin1String(kNames[i]);
    }
    return text;
}

void Widget_emap_addHotRegion::InitText()
{
    ui->m_pYes->setText(LoadStringFromID(315));
    ui->m_pCancel->setText(LoadStringFromID(28));
}

void Widget_emap_addHotRegion::init()
{
    QTableWidget* table = ui->m_pMapsList;
    table->setItemDelegate(new QItemDelegate(table));
    table->verticalHeader()->hide();
    table->horizontalHeader()->show();
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    // The table's own editing is off because clickItemResponse() supplies the editors.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setColumnCount(3);
    const int widths[] = {150, 150, 159};
    const int headers[] = {1213, 1214, 1215};
    for (int column = 0; column < 3; ++column) {
        table->setColumnWidth(column, widths[column]);
        auto* header = new QTableWidgetItem(LoadStringFromID(headers[column]));
        header->setTextAlignment(kCellAlignment);
        header->setBackground(QColor(QStringLiteral("#DEDEDE")));
        table->setHorizontalHeaderItem(column, header);
    }
    table->setRowCount(m_maps.size());
    for (int row = 0; row < m_maps.size(); ++row) {
        // A null map still gets a row, with an empty name, so that row numbers keep matching
        // positions in m_maps.
        const QString name = m_maps.at(row) != nullptr ? m_maps.at(row)->Name : QString();
        auto* tick = new QTableWidgetItem(name);
        tick->setCheckState(Qt::Unchecked);
        tick->setTextAlignment(kCellAlignment);
        table->setItem(row, 0, tick);
        // The region name starts as the map's name but is an item of its own, so editing it leaves
        // the first column alone.
        auto* regionName = new QTableWidgetItem(name);
        regionName->setTextAlignment(kCellAlignment);
        table->setItem(row, 1, regionName);
        auto* colour = new QTableWidgetItem(Model_ServiceLocator::getColorIcon(colourSwatch(0)), colourText(0));
        colour->setTextAlignment(kCellAlignment);
        table->setItem(row, 2, colour);
    }
}

void Widget_emap_addHotRegion::CreateConnection()
{
    connect(ui->m_pYes, &QPushButton::clicked, this, &Widget_emap_addHotRegion::yes);
    connect(ui->m_pCancel, &QPushButton::clicked, this, &Widget_emap_addHotRegion::cancel);
    connect(ui->m_pMapsList, &QTableWidget::itemClicked, this, &Widget_emap_addHotRegion::clickItemResponse);
    connect(ui->m_pMapsList, &QTableWidget::currentItemChanged, this,
            &Widget_emap_addHotRegion::currentItemChangedResponse);
}

// A click in the first column opens no editor; the tick is handled by its item.
void Widget_emap_addHotRegion::clickItemResponse(QTableWidgetItem* item)
{
    if (item == nullptr) return;
    QTableWidget* table = ui->m_pMapsList;
    if (item->column() == 1) {
        auto* edit = new QLineEdit(item->text());
        connect(edit, &QLineEdit::textEdited, this, &Widget_emap_addHotRegion::getHotRegionName);
        // The table takes ownership of the editor and disposes of one already in the cell, so
        // repeated clicks do not pile up editors.
        table->setCellWidget(item->row(), 1, edit);
    } else if (item->column() == 2) {
        auto* colours = new QComboBox();
        for (int i = 0; i < kColourEntries; ++i) {
            colours->addItem(Model_ServiceLocator::getColorIcon(colourSwatch(i)), colourText(i));
        }
        colours->setCurrentIndex(0);
        // The change signal is connected only below, so the text is set by hand to match the list,
        // which opens at entry 0 whatever the cell held before.
        item->setText(colourText(0));
        connect(colours, &QComboBox::currentTextChanged, this,
                &Widget_emap_addHotRegion::getHotRegionColor);
        table->setCellWidget(item->row(), 2, colours);
    }
}

// Closes the editor of the cell just left. The current item changes on the mouse press and the
// click follows on release, so the old editor is gone before clickItemResponse() opens the next.
void Widget_emap_addHotRegion::currentItemChangedResponse(QTableWidgetItem* current, QTableWidgetItem* previous)
{
    QTableWidget* table = ui->m_pMapsList;
    // There is no previous item at the first selection, and one that has been taken out of the
    // table has no cell to look up.
    if (previous == nullptr || previous == current || previous->tableWidget() != table) return;
    QWidget* editor = table->cellWidget(previous->row(), previous->column());
    if (editor == nullptr || !editor->isVisible()) return;
    if (previous->column() == 2) {
        auto* colours = qobject_cast<QComboBox*>(editor);
        if (colours == nullptr) return;
        // The icon is updated only here, as getHotRegionColor() writes the text alone. Choosing
        // entry 3 changes the text at once, and swatch 4 appears when the cell is left.
        previous->setIcon(Model_ServiceLocator::getColorIcon(colourSwatch(colours->currentIndex())));
        previous->setText(colours->currentText());
    } else if (previous->column() == 1) {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (edit == nullptr) return;
        previous->setText(edit->text());
    } else {
        return;
    }
    // Must come after the value has been read, since the table disposes of the editor here.
    table->removeCellWidget(previous->row(), previous->column());
}

// Writes to the current item, which is the edited cell because an editor is removed once its cell
// is no longer current. getHotRegionName() relies on the same.
void Widget_emap_addHotRegion::getHotRegionColor(QString colour)
{
    if (QTableWidgetItem* item = ui->m_pMapsList->currentItem()) item->setText(colour);
}

void Widget_emap_addHotRegion::getHotRegionName(QString name)
{
    if (QTableWidgetItem* item = ui->m_pMapsList->currentItem()) item->setText(name);
}

void Widget_emap_addHotRegion::yes()
{
    emit doneRequest(kResultFinished, nullptr);
}

void Widget_emap_addHotRegion::cancel()
{
    emit doneRequest(kResultCancelled, nullptr);
}
