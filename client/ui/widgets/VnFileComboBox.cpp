/*
 * The setters only store settings; a left click copies them into a new VNFileDialog, shows it and
 * makes the path it leaves behind the first and current item.
 */
#include "VnFileComboBox.h"

#include "VNFileDialog.h"

#include <QFileInfo>
#include <QMouseEvent>

VnFileComboBox::VnFileComboBox(QWidget* parent) : VNXPComboBox(parent) {}

void VnFileComboBox::setFileMode(QFileDialog::FileMode mode)
{
    m_fileMode = mode;
}

// Records that an option was given, so the default value of m_fileOption is never handed to the
// dialog.
void VnFileComboBox::setFileOption(QFileDialog::Option option)
{
    m_fileOption = option;
    m_useFileOption = true;
}

void VnFileComboBox::setTitle(const QString& title)
{
    m_title = title;
}

void VnFileComboBox::setNameFilter(const QString& filter)
{
    m_nameFilter = filter;
}

void VnFileComboBox::setCurrentDir(const QString& dir)
{
    m_currentDir = dir;
}

void VnFileComboBox::mousePressEvent(QMouseEvent* event)
{
    // The combo box's own list never opens: a left click picks a path, other clicks do nothing.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    VNFileDialog dialog(window());
    dialog.m_fileMode = m_fileMode;
    dialog.m_strDir = m_currentDir;
    if (m_useFileOption) {
        dialog.m_option = m_fileOption;
        dialog.m_bUseOption = true;
    }
    if (!m_nameFilter.isEmpty()) {
        dialog.m_strFilter = m_nameFilter;
    }
    dialog.showDialog();
    const QString path = dialog.m_strFile;
    // Without a path the items and the start folder stay as they were, and no signal goes out.
    if (path.isEmpty()) {
        return;
    }
    insertItem(0, path);
    setCurrentIndex(0);
    const QFileInfo info(path);
    // A chosen folder is itself the next start folder; for a file such as /data/a.cfg it is /data.
    m_currentDir = info.isDir() ? path : info.absolutePath();
    emit currentTextChanged();
}
