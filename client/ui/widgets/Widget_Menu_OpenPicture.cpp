#include "Widget_Menu_OpenPicture.h"

#include <QImageReader>
#include <QLabel>
#include <QVBoxLayout>

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(QObject* associated, QWidget* parent)
    : Widget_DialogBase(associated, parent)
{
    setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("showPictureLabel"));
    m_pLabel->setFixedSize(kWidthPx, kHeightPx);
    layout->addWidget(m_pLabel);
}

void Widget_Menu_OpenPicture::openNewPicture(const QString& path)
{
    OpenFile(path);
}

void Widget_Menu_OpenPicture::OpenFile(QString path)
{
    m_path = path;
    m_picture = QPixmap();
    m_pLabel->clear();
    // The reader looks at the content, not the name, and tells the size before decoding, so
    // a renamed file or a huge picture is refused without reading it whole.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!reader.canRead() || !size.isValid() || qint64(size.width()) * size.height() > kMaxPixels) return;
    const QImage image = reader.read();
    if (image.isNull()) return;
    m_picture = QPixmap::fromImage(image);
    m_pLabel->setPixmap(m_picture.scaled(m_pLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
