#include "VNAddEmapWidget.h"

#include "ui_VNAddEmapWidget.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolTip>

#include <cstdio>

#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "VNEMapsModel.h"
#include "VNEmap.h"
#include "VnItemDelegate.h"
#include "XmlLanguage.h"

namespace {
constexpr int kNameLabelId = 1193;
constexpr int kPathLabelId = 1194;
constexpr int kConfirmId = 315;
constexpr int kCancelId = 28;
constexpr int kNameEmptyId = 1195;
constexpr int kPathEmptyId = 1196;
constexpr int kNameTakenId = 1197;
constexpr int kFolderFailedId = 1198;
constexpr int kCopyFailedId = 1199;
constexpr int kModifyNameEmptyId = 1200;

QString settingsFolder()
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    const QString file = settings != nullptr ? settings->fileName() : QString();
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    return slash >= 0 ? file.left(slash) : QString();
}

// The part of the file name after its last dot ("" when it has none).
QString suffixOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot + 1) : QString();
}

bool canRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

// Copies source to target through a temporary file in the target's folder that is renamed
// over the target only once it is whole, so a copy that fails leaves the target as it was.
bool copyOver(const QString& source, const QString& target)
{
    const QString temporary = target + QStringLiteral(".part");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        QFile::remove(temporary);
        return false;
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        return false;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser | QFileDevice::ReadOther);
    return true;
}

bool makeFolder(const QString& folder)
{
    return QDir(folder).exists() || QDir().mkpath(folder);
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
    ui->m_pBtnSel->setIcon(QIcon(ResFun::GetPngResUrlByName(QStringLiteral("emap/folderEmap"), true, QStringLiteral("PNG"))));
    ui->m_pBtnSel->setObjectName(QStringLiteral("emapButton"));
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
    delete ui;
}

QString VNAddEmapWidget::emapFolder()
{
    return settingsFolder() + QStringLiteral("/E-Map/");
}

void VNAddEmapWidget::setChosenFiles(const QStringList& files)
{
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
    if (picker.exec() == QDialog::Accepted) {
        setChosenFiles(picker.selectedFiles());
    }
}

void VNAddEmapWidget::showTip(QWidget* field, int stringId)
{
    field->setFocus();
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), LoadStringFromID(stringId), nullptr);
}

void VNAddEmapWidget::addEmap()
{
    const QString typed = ui->m_pEditMapName->text();
    if (typed.isEmpty()) {
        showTip(ui->m_pEditMapName, kNameEmptyId);
        return;
    }
    if (ui->m_pEmapPath->text().isEmpty()) {
        showTip(ui->m_pEmapPath, kPathEmptyId);
        return;
    }
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    const QString folder = emapFolder();
    // Each run prepares its own maps; an earlier run that stopped part way gave back nothing.
    qDeleteAll(m_addedEmaps);
    m_addedEmaps.clear();
    for (int i = 0; i < m_chosenFiles.size(); ++i) {
        const QString& chosen = m_chosenFiles.at(i);
        const QString name = m_chosenFiles.size() > 1 ? typed + QStringLiteral("(%1)").arg(i) : typed;
        if (model != nullptr && model->checkEmapNameDul(name)) {
            showTip(ui->m_pEditMapName, kNameTakenId);
            return;
        }
        if (!canRead(chosen)) {
            return;
        }
        if (!makeFolder(folder)) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kFolderFailedId);
            return;
        }
        const QString target = folder + name + QLatin1Char('.') + suffixOf(chosen);
        if (!copyOver(chosen, target)) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kCopyFailedId);
            return;
        }
        m_addedEmaps.append(new VNEmap(name, target, nullptr));
    }
    emit doneRequest(kResultFinished, nullptr);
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
    const QString path = ui->m_pEmapPath->text();
    VNEMapsModel* model = Model_ServiceLocator::getEmapmodel();
    if (path == m_pEmap->Path) {
        // The picture stays; only the name, and with it the file's base name, may change.
        if (model != nullptr && model->checkEmapNameDul(name)) {
            showTip(ui->m_pEditMapName, kNameTakenId);
            return;
        }
        m_pEmap->Name = name;
        const QFileInfo info(path);
        const QString fileName = info.fileName();
        const int dot = fileName.lastIndexOf(QLatin1Char('.'));
        const QString base = dot >= 0 ? fileName.left(dot) : fileName;
        if (base != name) {
            const QString renamed =
                path.left(path.size() - fileName.size()) + name + (dot >= 0 ? fileName.mid(dot) : QString());
            if (QFile::rename(path, renamed)) {
                m_pEmap->Path = renamed;
            }
        }
        emit doneRequest(kResultFinished, m_pEmap);
        return;
    }
    // A new picture: its copy replaces the former picture only once it is whole.
    if (!canRead(path)) {
        return;
    }
    const QString folder = emapFolder();
    if (!makeFolder(folder)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kFolderFailedId);
        return;
    }
    const QString former = m_pEmap->Path;
    const QString target = folder + name + QLatin1Char('.') + suffixOf(path);
    const bool isFormer = QFileInfo(target).absoluteFilePath() == QFileInfo(former).absoluteFilePath();
    // Another file of that name (another map's picture) is never replaced.
    if ((!isFormer && QFileInfo::exists(target)) || !copyOver(path, target)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kCopyFailedId);
        return;
    }
    if (!isFormer && !former.isEmpty()) {
        QFile::remove(former);
    }
    m_pEmap->Name = name;
    m_pEmap->Path = target;
    emit doneRequest(kResultFinished, m_pEmap);
}
