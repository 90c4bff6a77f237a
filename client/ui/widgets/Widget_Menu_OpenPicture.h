#pragma once

#include <QPixmap>
#include <QString>

#include "BoundedImageReader.h"
#include "Widget_DialogBase.h"

class QLabel;
class VnFileComboBox;

// Dialog content that shows one picture file drawn at 800 x 600, with a file box above it
// through which the operator picks another picture. Only files named as pictures are shown;
// a file that is no readable picture, or whose picture would be too large to hold, leaves the
// area empty. Reads files only.
class Widget_Menu_OpenPicture : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kWidthPx = 800;
    static constexpr int kHeightPx = 600;
    // Pictures of more pixels than this are refused before they are decoded.
    static constexpr qint64 kMaxPixels = BoundedImageReader::kMaxPixels;

    Widget_Menu_OpenPicture(QObject* associated, QWidget* parent = nullptr);
    ~Widget_Menu_OpenPicture() override;

    // Makes path the box's one item (replacing the last one) and shows it.
    void openNewPicture(const QString& path);
    // The picture shown, null when none.
    const QPixmap& picture() const { return m_picture; }
    // The picture file last accepted by its name; empty after a refused one.
    const QString& currentPath() const { return m_path; }

public slots:
    void OpenFile(QString path);

private:
    VnFileComboBox* m_pSelectPicture = nullptr;
    QLabel* m_pLabel = nullptr;
    QPixmap m_picture;
    QString m_path;
};
