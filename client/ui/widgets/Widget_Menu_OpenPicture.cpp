#include "Widget_Menu_OpenPicture.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "BoundedImageReader.h"
#include "Model_ServiceLocator.h"
#include "PictureSuffixes.h"
#include "VNAppSettings.h"
#include "VnFileComboBox.h"
#include "XmlLanguage.h"

namespace {
constexpr int kChoosePictureTextId = 674;
constexpr int kFormWidthPx = 630;
constexpr int kFormHeightPx = 570;
constexpr int kBoxMinWidthPx = 600;
constexpr int kBoxWidthPx = 550;
constexpr int kBoxHeightPx = 25;
constexpr int kBoxBottomMarginPx = 10;
} // namespace

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(QObject* associated, QWidget* parent)
    : Widget_DialogBase(associated, parent)
{
    setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
    setWindowTitle(QStringLiteral("Form"));
    resize(kFormWidthPx, kFormHeightPx);
    setMinimumSize(kFormWidthPx, kFormHeightPx);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(0, 0, 0, kBoxBottomMarginPx);
    m_pSelectPicture = new VnFileComboBox(this);
    m_pSelectPicture->setObjectName(QStringLiteral("m_pSelectPicture"));
    m_pSelectPicture->setMinimumSize(kBoxMinWidthPx, kBoxHeightPx);
    m_pSelectPicture->setMaximumHeight(kBoxHeightPx);
    boxRow->addWidget(m_pSelectPicture);
    boxRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(boxRow);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("showPictureLabel"));
    m_pLabel->setFixedSize(kWidthPx, kHeightPx);
    layout->addWidget(m_pLabel);

    m_pSelectPicture->setFixedWidth(kBoxWidthPx);
    m_pSelectPicture->setFileMode(QFileDialog::ExistingFile);
    m_pSelectPicture->setTitle(LoadStringFromID(kChoosePictureTextId));
    // The operator's own picture folder, also after a login straight to one device.
    if (const VNAppSettings* settings = Model_ServiceLocator::getSettings()) {
        m_pSelectPicture->setCurrentDir(settings->filePicture.value());
    }
    m_pSelectPicture->setNameFilter(PictureSuffixes::nameFilter());
    connect(m_pSelectPicture, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { OpenFile(m_pSelectPicture->itemText(index)); });
}

Widget_Menu_OpenPicture::~Widget_Menu_OpenPicture() = default;

void Widget_Menu_OpenPicture::openNewPicture(const QString& path)
{
    // The box shows through its own signal: the insertion into an empty box makes the path
    // current, and the removal of the former current item moves the box to the new first one.
    m_pSelectPicture->insertItem(0, path);
    if (m_pSelectPicture->count() > 1) m_pSelectPicture->removeItem(m_pSelectPicture->count() - 1);
    m_pSelectPicture->setCurrentDir(path.left(path.lastIndexOf(QLatin1Char('/'))));
}

void Widget_Menu_OpenPicture::OpenFile(QString path)
{
    if (!PictureSuffixes::matches(path)) {
        m_path.clear();
        m_picture = QPixmap();
        m_pLabel->clear();
        // Only the file just chosen leaves the box; the box then shows the item left, if any.
        if (m_pSelectPicture->count() > 0 && m_pSelectPicture->itemText(0) == path) m_pSelectPicture->removeItem(0);
        return;
    }
    m_path = path;
    m_picture = QPixmap();
    m_pLabel->clear();
    // The reader tells the size before decoding, so a huge picture is refused without being
    // read whole, and looks at the content, so a text file named as a picture is refused too.
    const QImage image = BoundedImageReader::readFile(path);
    if (image.isNull()) return;
    m_picture = QPixmap::fromImage(image);
    m_pLabel->setPixmap(m_picture.scaled(m_pLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
