/*
 * Prepares a QFileDialog from the public fields its caller has filled in, runs it and copies the
 * choice back into those fields. Mode, folder and filters must be set before showDialog(), as
 * later changes no longer reach the dialog. On a cancel the result fields keep what they held,
 * which is how chooseFolder() comes to return an empty text. The dialog runs through one runner
 * shared by all wrappers.
 */
#include "VNFileDialog.h"

#include "Dialog_Base.h"
#include "VnItemDelegate.h"

#include <algorithm>

#include <QDir>

namespace {

VNFileDialog::Runner& runner()
{
    static VNFileDialog::Runner r;
    return r;
}

int runModal(QFileDialog& dialog, const VNFileDialog&)
{
    return dialog.exec();
}

}  // namespace

VNFileDialog::VNFileDialog(QWidget* window)
    : m_strDir(QDir::homePath()), m_window(window != nullptr ? window->window() : nullptr)
{
}

VNFileDialog::~VNFileDialog()
{
    delete m_pDialog;
}

VNFileDialog::Runner VNFileDialog::setRunner(Runner r)
{
    Runner previous = std::move(runner());
    runner() = std::move(r);
    return previous;
}

void VNFileDialog::showDialog()
{
    if (m_pDialog != nullptr) {
        // The pointer stays set after a cancel too, so a second call on the same wrapper does
        // nothing.
        return;
    }
    m_pDialog = new QFileDialog(m_window, QString(), QString(), QString());
    m_pDialog->setFileMode(m_fileMode);
    m_pDialog->setDirectory(m_strDir);
    m_pDialog->setAcceptMode(m_acceptMode);
    // The dialog does not own its delegate; as its child the delegate goes with it.
    auto* delegate = new VnItemDelegate;
    delegate->setParent(m_pDialog);
    m_pDialog->setItemDelegate(delegate);
    if (m_bUseOption) {
        m_pDialog->setOption(m_option, true);
    }
    // Name filters apply only when files are picked; a non-empty m_filters wins over m_strFilter.
    switch (m_fileMode) {
    case QFileDialog::AnyFile:
    case QFileDialog::ExistingFile:
    case QFileDialog::ExistingFiles:
        if (m_filters.isEmpty()) {
            m_pDialog->setNameFilter(m_strFilter);
        } else {
            m_pDialog->setNameFilters(m_filters);
        }
        break;
    default:
        break;
    }
    // A save may start with a name filled in.
    if (m_acceptMode == QFileDialog::AcceptSave && !m_strFile.isEmpty()) {
        m_pDialog->selectFile(m_strFile);
    }

    placeOverWindow();

    const Runner run = runner() ? runner() : Runner(runModal);
    if (run(*m_pDialog, *this) != QDialog::Accepted) {
        return;
    }
    m_files = m_pDialog->selectedFiles();
    m_strFile = m_files.value(0);
    m_strSelFilter = m_pDialog->selectedNameFilter();
}

void VNFileDialog::placeOverWindow()
{
    const QRect area = Dialog_Base::areaOver(m_window);
    if (!area.isValid()) {
        return;
    }
    // Polishing applies the style first, so the size hint read next is the final one.
    m_pDialog->ensurePolished();
    const QSize wanted = m_pDialog->size().expandedTo(m_pDialog->sizeHint());
    // A dialog wanting 900x600 over an area of 800x700 becomes 800x600.
    m_pDialog->resize(std::min(wanted.width(), area.width()), std::min(wanted.height(), area.height()));
    m_pDialog->move(Dialog_Base::placeOver(m_window, m_pDialog->size()));
}

QString VNFileDialog::chooseFolder(QWidget* window, const QString& start)
{
    VNFileDialog dialog(window);
    dialog.m_fileMode = QFileDialog::Directory;
    dialog.m_strDir = start;
    dialog.showDialog();
    return dialog.m_files.value(0);
}
