/*
 * Holds the stateless logic behind the save-folder table and the overwrite combo, for whichever
 * window owns them. The combo carries each choice's value as item data, and that value is what
 * goes to and from the settings. A folder change starts at a delegate signal, passes through the
 * folder dialog and a same-device test, and ends in the shared disk model. Saving writes the
 * overwrite value first and then lets the model store its paths.
 */
#include "vnSavePathSupport.h"

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>
#include <QTableView>

#include <sys/stat.h>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettingItem.h"
#include "VNAppSettings.h"
#include "VNEquipmentHeadView.h"
#include "VNFileDialog.h"
#include "XmlLanguage.h"
#include "vnLocalRecDiskModel.h"
#include "vnlocaldiskdelegate.h"

namespace {
constexpr int kTextOtherVolume = 1123;
// The setting holds the value of a choice, not its position in the combo: picking the entry with
// text 1101 stores 3. Positions shift when an entry is left out, values do not.
constexpr char kOverwriteKey[] = "localRecord/overwriteIndex";

struct Overwrite {
    int textId;
    int value;
};
// The order here is the order in the combo. Values must stay unique, since findData selects the
// first match.
const Overwrite kOverwrites[] = {{1098, -1}, {1099, 0}, {1100, 1}, {1376, 2}, {1101, 3}, {1102, 7},
                                 {1103, 14}, {1104, 30}, {1105, 90}, {1106, 180}, {1107, 365}};

// Without a settings object the two-day choice is not offered.
bool offersTwoDays()
{
    const VNAppSettings* config = Model_ServiceLocator::getSettings();
    return config != nullptr && config->m_bOverwriteTwoDays;
}

// The device of the folder, or of its nearest existing parent.
bool deviceOf(QString path, dev_t* dev)
{
    // Climbs one folder per round until stat succeeds. With only /mnt present, /mnt/a/b fails,
    // /mnt/a fails, and /mnt supplies the device. An empty path skips the loop and gives false.
    for (int guard = 0; guard < 4096 && !path.isEmpty(); ++guard) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            *dev = st.st_dev;
            return true;
        }
        const QString up = QFileInfo(path).absolutePath();
        // The root is its own parent, so an unchanged path means there is nothing further up to
        // try.
        if (up == path) {
            break;
        }
        path = up;
    }
    return false;
}
}  // namespace

void vnSavePathSupport::fillOverwriteCombo(QComboBox* combo)
{
    combo->clear();
    for (const Overwrite& o : kOverwrites) {
        if (o.value == 2 && !offersTwoDays()) {
            continue;
        }
        combo->addItem(LoadStringFromID(o.textId), o.value);
    }
    const int stored = VNAppSettingItemBase::settings()->value(QLatin1String(kOverwriteKey), 0).toInt();
    // A missing value gives index -1. For example, a stored 2 with the two-day choice off selects
    // nothing, and a later save then writes 0.
    combo->setCurrentIndex(combo->findData(stored));
}

void vnSavePathSupport::setupTable(QTableView* table, QHeaderView* head)
{
    table->verticalHeader()->setVisible(false);
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->resizeColumnsToContents();
    // A null head keeps the table's own header; the calls below go through horizontalHeader() and
    // so act on whichever one is in place.
    if (head != nullptr) {
        table->setHorizontalHeader(head);
    }
    table->horizontalHeader()->setMouseTracking(true);
    // The check-box column is narrower than the style's default minimum.
    table->horizontalHeader()->setMinimumSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
}

void vnSavePathSupport::setupDiskTable(QTableView* table, VNEquipmentHeadView* head, vnlocaldiskdelegate* delegate,
                                       QWidget* owner)
{
    setupTable(table, head);
    vnLocalRecDiskModel* model = vnLocalRecDiskModel::getInstance();
    table->setModel(model);
    QObject::connect(head, &VNEquipmentHeadView::checkStateChange, model, &vnLocalRecDiskModel::onCheckStateChange);
    QObject::connect(model, &vnLocalRecDiskModel::checkStateToHeaderView, head,
                     &VNEquipmentHeadView::onCheckStateChangeToTable);
    // Called after both connections, so a check state emitted here can reach the header.
    model->updataCheck();
    table->setItemDelegate(delegate);
    // Both delegate signals lead to the same folder dialog. Passing owner as context drops the
    // connection when the window is destroyed, so the lambda cannot run with a dangling pointer.
    QObject::connect(delegate, &vnlocaldiskdelegate::ModifyPath, owner, [owner](int row) { modifyVideoPath(owner, row); });
    QObject::connect(delegate, &vnlocaldiskdelegate::ChangePath, owner, [owner](int row) { modifyVideoPath(owner, row); });
}

void vnSavePathSupport::setColumnWidths(QTableView* table)
{
    if (table->model() == nullptr) {
        return;
    }
    const int fixed[] = {20, 40, 150, 150};
    const int columns = table->model()->columnCount();
    for (int c = 0; c < columns && c < 4; ++c) {
        table->setColumnWidth(c, fixed[c]);
    }
    // Past this point the divisor below is at least 1. The 360 subtracted there is the sum of the
    // fixed widths, 20 + 40 + 150 + 150.
    if (columns <= 3) {
        return;
    }
    // The shared width never cuts a header short: a narrow window scrolls the table instead.
    const int rest = (table->width() - 360) / (columns - 3);
    QHeaderView* header = table->horizontalHeader();
    for (int c = 4; c < columns; ++c) {
        table->setColumnWidth(c, std::max(rest, header->sectionSizeHint(c)));
    }
}

QString vnSavePathSupport::startFolder(const QString& path)
{
    return QFileInfo(path).isDir() ? path : path.left(3);
}

// If no device can be found for either path, the answer is false, so an undeterminable folder
// counts as a different volume.
bool vnSavePathSupport::sameVolume(const QString& a, const QString& b)
{
    dev_t da = 0;
    dev_t db = 0;
    return deviceOf(a, &da) && deviceOf(b, &db) && da == db;
}

void vnSavePathSupport::modifyVideoPath(QWidget* window, int row)
{
    vnLocalRecDiskModel* model = vnLocalRecDiskModel::getInstance();
    // The row comes from outside, so it is checked against the current model before its path is
    // read.
    if (row < 0 || row >= model->rowCount()) {
        return;
    }
    const QString current = model->index(row, vnlocaldiskdelegate::kPathColumn).data().toString();
    VNFileDialog dialog(window);
    dialog.m_fileMode = QFileDialog::Directory;
    dialog.m_bUseOption = true;
    dialog.m_option = QFileDialog::ShowDirsOnly;
    dialog.m_strDir = startFolder(current);
    dialog.showDialog();
    // value(0) gives an empty string for an empty list, so a dialog without a selection ends here
    // with no toast.
    const QString chosen = dialog.m_files.value(0);
    if (chosen.isEmpty()) {
        return;
    }
    // The model is asked only after the device test passes, and a refusal by either shows the same
    // toast. cleanPath normalises the path first: /mnt/a/../b becomes /mnt/b.
    if (!sameVolume(current, chosen) || !model->setRowPath(row, QDir::cleanPath(chosen))) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextOtherVolume);
    }
}

void vnSavePathSupport::saveSettings(QComboBox* combo)
{
    // With no current item the combo's data reads as 0.
    VNAppSettingItemBase::settings()->setValue(QLatin1String(kOverwriteKey), combo->currentData().toInt());
    vnLocalRecDiskModel::getInstance()->SaveDiskChangeState();
}
