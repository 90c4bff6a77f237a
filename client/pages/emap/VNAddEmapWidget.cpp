/*
 * Lets the user add maps from one or more picture files, or change the name and picture of one
 * existing map. The pointer given to the constructor picks the mode by connecting the confirm
 * button to addEmap or modifyEmap. Both check the input first, copy pictures through
 * EmapPictureStore and report through doneRequest; a failed check returns early and leaves the
 * dialog open for another try. New maps collect in m_addedEmaps, while an edited map is changed in
 * place.
 */
#include "VNAddEmapWidget.h"

#include "LazyIconEngine.h"
#include "ui_VNAddEmapWidget.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolTip>

#include "ButtonAccessibleNames.h"
#include "EmapPictureStore.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VnItemDelegate.h"
#include "XmlLanguage.h"

namespace {
constexpr int kNameLabelId = 1193;
constexpr int kPathLabelId = 1194;
constexpr int kConfirmId = 315;
constexpr int kCancelId = 28;
constexpr int kChoosePicturesId = 1815;
constexpr int kNameEmptyId = 1195;
constexpr int kPathEmptyId = 1196;
constexpr int kNameTakenId = 1197;
constexpr int kFolderFailedId = 1198;
constexpr int kCopyFailedId = 1199;
constexpr int kModifyNameEmptyId = 1200;

constexpr int kNameRefusedId = 1446;
constexpr int kNotPictureId = 1447;
constexpr int kTooLargeId = 1448;
constexpr int kDamagedId = 1771;

// Opening the file is the test itself; the QFile closes it again when it goes out of scope.
bool canRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

VNAddEmapWidget::VNAddEmapWidget(QWidget* parent, VNEmap* map)
    : Widget_DialogBase(parent), ui(new Ui_VNAddEmapWidget), m_pEmap(map)
{
    ui->setupUi(this);
    ui->m_pLabMapName->setText(LoadStringFromID(kNameLabelId));
    ui->m_pLabPath->setText(LoadStringFromID(kPathLabelId));
    ui->m_pAddEmap->setText(LoadStringFromID(kConfirmId));
    ui->m_pCancel->setText(LoadStringFromID(kCancelId));
    ui->m_pBtnSel->setIcon(LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QStringLiteral("emap/folderEmap"), true, QStringLiteral("PNG"))));
    ui->m_pBtnSel->setObjectName(QStringLiteral("emapButton"));
    // An icon button: read by its tool tip, not by the "..." it would show without an icon.
    ui->m_pBtnSel->setText(QString());
    ButtonAccessibleNames::setToolTip(ui->m_pBtnSel, kChoosePicturesId);
    // Both buttons get the same object name, replacing the ones from setupUi. Reach them through
    // the ui pointers, as a search by name cannot tell them apart.
    ui->m_pAddEmap->setObjectName(QStringLiteral("tablebtn"));
    ui->m_pCancel->setObjectName(QStringLiteral("tablebtn"));
    if (map != nullptr) {
        ui->m_pEditMapName->setText(map->Name);
        ui->m_pEmapPath->setText(map->Path);
        connect(ui->m_pAddEmap, &QPushButton::clicked, this, &VNAddEmapWidget::modifyEmap);
    } else {
        connect(ui->m_pAddEmap, &QPushButton::clicked, this, &VNAddEmapWidget::addEmap);
    }
    connect(ui->m_pBtnSel, &QToolButton::clicked, this, &VNAddEmapWidget::choosePictures);
    connect(ui->m_pCancel, &QPushButton::clicked, this, [this] { emit doneRequest(kResultCancelled, nullptr); });
}

VNAddEmapWidget::~VNAddEmapWidget()
{
    // The ui object is a plain struct outside Qt's parent-child ownership, so it needs its own
    // delete; the widgets it points to go with the dialog.
    delete ui;
}

QString VNAddEmapWidget::emapFolder()
{
    return EmapPictureStore::folder();
}

void VNAddEmapWidget::setChosenFiles(const QStringList& files)
{
    // The field can show only the first file, but addEmap works through this whole list.
    // modifyEmap reads the field instead, so there only the first chosen file counts.
    m_chosenFiles = files;
    if (!files.isEmpty()) {
        ui->m_pEmapPath->setText(files.first());
    }
}

void VNAddEmapWidget::choosePictures()
{
    // Over the dialog that asked for it, not at the middle of the screen.
    QFileDialog picker(window(), QString(), QString(), QString());
    picker.setFileMode(QFileDialog::ExistingFiles);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setNameFilter(QStringLiteral("*.jpg *.jpeg *.png"));
    picker.setItemDelegate(new VnItemDelegate);
    // Cancelling the picker keeps the earlier choice.
    if (picker.exec() == QDialog::Accepted) {
        setChosenFiles(picker.selectedFiles());
    }
}

void VNAddEmapWidget::showTip(QWidget* field, int stringId)
{
    showTipText(field, LoadStringFromID(stringId));
}

void VNAddEmapWidget::showTipText(QWidget* field, const QString& text)
{
    field->setFocus();
    // The tip appears at the field's top left corner, converted to the screen coordinates that
    // QToolTip expects.
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), PlainText::toolTip(text), nullptr);
}

bool VNAddEmapWidget::acceptName(const QString& name)
{
    if (EmapPictureStore::isNameAccepted(name)) return true;
    showTip(ui->m_pEditMapName, kNameRefusedId);
    return false;
}

bool VNAddEmapWidget::acceptPicture(const QString& path)
{
    const EmapPictureStore::Check check = EmapPictureStore::check(path);
    if (check == EmapPictureStore::Check::Picture) return true;
    const int textId = check == EmapPictureStore::Check::TooLarge  ? kTooLargeId
                       : check == EmapPictureStore::Check::Damaged ? kDamagedId
                                                                   : kNotPictureId;
    // The file name fills the text's placeholder, so that among several chosen files the user sees
    // which one was refused.
    showTipText(ui->m_pEmapPath, LoadStringFromID(textId).arg(QFileInfo(path).fileName()));
    return false;
}

QString VNAddEmapWidget::copyIn(const QString& source)
{
    // Failure is reported to the user here, and callers only need to test the returned path for
    // being empty.
    EmapPictureStore::Copy result = EmapPictureStore::Copy::Failed;
    const QString copy = EmapPictureStore::copyIn(source, &result);
    if (result == EmapPictureStore::Copy::NoFolder) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kFolderFailedId);
    } else if (result != EmapPictureStore::Copy::Copied) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kCopyFailedId);
    }
    return copy;
}

void VNAddEmapWidget::addEmap()
{
    const QString typed = ui->m_pEditMapName->text();
    // The checks on the two fields come before the ones that open files, and the first failure
    // ends the run with a single tip.
    if (typed.isEmpty()) {
        showTip(ui->m_pEditMapName, kNameEmptyId);
        return;
    }
    if (ui->m_pEmapPath->text().isEmpty()) {
        showTip(ui->m_pEmapPath, kPathEmptyId);
        return;
    }
    if (!acceptName(typed)) {
        return;
    }
    // Every chosen file is judged before anything is copied.
    for (const QString& chosen : m_chosenFiles) {
        if (!acceptPicture(chosen)) {
            return;
        }
    }
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    // Each run prepares its own maps; an earlier run that stopped part way gave back nothing.
    discardAddedEmaps();
    for (int i = 0; i < m_chosenFiles.size(); ++i) {
        const QString& chosen = m_chosenFiles.at(i);
        // One file keeps the typed name. With three files, "Hall" becomes "Hall(0)", "Hall(1)" and
        // "Hall(2)", so the names within one run differ and only the model has to be asked about
        // duplicates.
        const QString name = m_chosenFiles.size() > 1 ? typed + QStringLiteral("(%1)").arg(i) : typed;
        if (model != nullptr && model->checkEmapNameDul(name)) {
            showTip(ui->m_pEditMapName, kNameTakenId);
            // Maps prepared earlier in this loop stay in m_addedEmaps, with their copies on disk,
            // until discardAddedEmaps runs.
            return;
        }
        if (!canRead(chosen)) {
            return;
        }
        // The copy gets the map's ID as its name once the model has stored the map.
        const QString copy = copyIn(chosen);
        if (copy.isEmpty()) {
            return;
        }
        // The map refers to the copy, not to the chosen file, so the user may later move or delete
        // the original. It has no parent; this list is what discardAddedEmaps deletes it through.
        m_addedEmaps.append(new VNEmap(name, copy, nullptr));
    }
    // The signal carries no map here because there may be several; they stay in m_addedEmaps.
    // modifyEmap passes its single map instead.
    emit doneRequest(kResultFinished, nullptr);
}

void VNAddEmapWidget::discardAddedEmaps()
{
    // The files go first, as their paths are read from the maps that qDeleteAll then destroys.
    // Clearing the list afterwards leaves no dangling pointers for the next run.
    for (VNEmap* map : qAsConst(m_addedEmaps)) {
        QFile::remove(map->Path);
    }
    qDeleteAll(m_addedEmaps);
    m_addedEmaps.clear();
}

void VNAddEmapWidget::modifyEmap()
{
    if (m_pEmap == nullptr) {
        return;
    }
    const QString name = ui->m_pEditMapName->text();
    if (name.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kModifyNameEmptyId);
        return;
    }
    if (!acceptName(name)) {
        return;
    }
    const QString path = ui->m_pEmapPath->text();
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    // An unchanged path skips the picture checks and the copying, so a map can be renamed even
    // when its picture file can no longer be read.
    if (path == m_pEmap->Path) {
        // The picture stays where it is: the name is only a label.
        if (model != nullptr && model->checkEmapNameDul(name)) {
            showTip(ui->m_pEditMapName, kNameTakenId);
            return;
        }
        // The map is changed only after the checks have passed, so an early return leaves it as it
        // was.
        m_pEmap->Name = name;
        emit doneRequest(kResultFinished, m_pEmap);
        return;
    }
    // A new picture: the map's former picture goes only once the copy is whole.
    if (!acceptPicture(path) || !canRead(path)) {
        return;
    }
    const QString copy = copyIn(path);
    // The map still has its old name and picture at this point, and copyIn has already told the
    // user what failed.
    if (copy.isEmpty()) {
        return;
    }
    // The former path is passed in before the assignment overwrites it, because settle may remove
    // that file. For ID 12 with "12.png" in the folder and a new JPEG, the copy becomes "12.jpg"
    // if that name is free, and "12.png" is deleted. The returned path must be stored, since the
    // copy may have been renamed.
    m_pEmap->Path = EmapPictureStore::settle(copy, m_pEmap->ID, m_pEmap->Path);
    m_pEmap->Name = name;
    emit doneRequest(kResultFinished, m_pEmap);
}
