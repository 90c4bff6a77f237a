#pragma once

#include "VNXPComboBox.h"

#include <QFileDialog>
#include <QString>

// Combo box that shows a chosen path and opens a file dialog when clicked; every chosen path
// stays as an item, newest first, and the next dialog opens where the last choice was.
class VnFileComboBox : public VNXPComboBox
{
    Q_OBJECT

public:
    explicit VnFileComboBox(QWidget* parent = nullptr);

    void setFileMode(QFileDialog::FileMode mode);
    void setFileOption(QFileDialog::Option option);
    void setTitle(const QString& title);
    void setNameFilter(const QString& filter);
    void setCurrentDir(const QString& dir);

signals:
    void currentTextChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFileDialog::FileMode m_fileMode = QFileDialog::AnyFile;
    QFileDialog::Option m_fileOption{};
    bool m_useFileOption = false;
    QString m_title;  // kept for callers; the dialog shows no caption
    QString m_nameFilter;
    QString m_currentDir = QStringLiteral(".");
};
