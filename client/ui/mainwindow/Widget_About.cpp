/*
 * Shows the program's name, version and icon, and a support address when there is one. The
 * constructor has setupForm() create the labels and layouts, replaces the captions with texts of
 * the current language, and then fills the values from the settings and the path of the
 * executable. In the field names a trailing Lab marks a caption and a leading Lab the value beside
 * it.
 */
#include "Widget_About.h"

#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "ResFun.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr int kNameCaptionId = 761;
constexpr int kVersionCaptionId = 906;
constexpr int kEmailCaptionId = 907;
const char kValuePrefix[] = ":  ";

// Branding of the editions that name the product or a support address of their own. The
// editions of this build use the program's name and have no support address.
QString productNameOf(const QString& /*edition*/) { return QString(); }
QString supportAddressOf(const QString& /*edition*/) { return QString(); }
} // namespace

Widget_About::Widget_About(QWidget* parent) : Widget_DialogBase(parent), m_pForm(new Form)
{
    setupForm();
    setObjectName(QStringLiteral("Mydialogwidget"));
    m_pForm->m_NameLab->setText(LoadStringFromID(kNameCaptionId));
    m_pForm->m_VersionLab->setText(LoadStringFromID(kVersionCaptionId));
    m_pForm->m_EmailLab->setText(LoadStringFromID(kEmailCaptionId));

    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // The captions are already set at this point, so without settings the dialog still opens, with
    // empty values and no icon.
    if (!settings) {
        return;
    }
    const QString prefix = QString::fromLatin1(kValuePrefix);
    // The version and names come from the settings file.
    PlainText::labels({m_pForm->m_LabVersion, m_pForm->m_LabName, m_pForm->m_LabEmail});
    m_pForm->m_LabVersion->setText(prefix + settings->m_strVersion);
    const QString product = productNameOf(settings->m_strCompany);
    // productNameOf() returns an empty string for each edition here, so the name comes from the
    // executable's file name.
    m_pForm->m_LabName->setText(
        prefix + (product.isEmpty() ? programNameFrom(QCoreApplication::applicationFilePath()) : product));

    m_pForm->m_LabIcon->setFixedSize(kIconSize, kIconSize);
    // The image is stretched to the fixed square, whatever its own size.
    m_pForm->m_LabIcon->setScaledContents(true);
    m_pForm->m_LabIcon->setPixmap(QPixmap(ResFun::GetImageFromFile(QStringLiteral("app.png"))));

    const QString address = supportAddressOf(settings->m_strCompany);
    m_pForm->m_LabEmail->setText(prefix + address);
    // Caption and value are hidden together, since a hidden widget takes no room in the layout and
    // a caption alone would stand beside nothing.
    m_pForm->m_LabEmail->setVisible(!address.isEmpty());
    m_pForm->m_EmailLab->setVisible(!address.isEmpty());
}

Widget_About::~Widget_About() = default;

QString Widget_About::programNameFrom(const QString& applicationFilePath)
{
    // For "C:/app/client.exe" the last slash is at index 6, so the name starts at 7 and
    // "client.exe" becomes "client". Without a slash lastIndexOf() gives -1 and the whole string
    // is kept. The match is case-sensitive, so "client.EXE" keeps its ending.
    QString name = applicationFilePath.mid(applicationFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    name.remove(QStringLiteral(".exe"), Qt::CaseSensitive);
    return name;
}

void Widget_About::setupForm()
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("Widget_About"));
    }
    resize(281, 134);
    Form& f = *m_pForm;
    // Passing the dialog makes this its top layout. The equal expanding spacers at both ends, and
    // those above and below the content, share the spare room and keep the block centred when the
    // dialog grows.
    f.horizontalLayout_2 = new QHBoxLayout(this);
    f.horizontalLayout_2->setSpacing(0);
    f.horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    f.horizontalLayout_2->addItem(new QSpacerItem(69, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setSpacing(0);
    f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    f.horizontalLayout = new QHBoxLayout;
    f.horizontalLayout->setSpacing(9);
    f.m_LabIcon = new QLabel(this);
    f.m_LabIcon->setObjectName(QStringLiteral("m_LabIcon"));
    f.horizontalLayout->addWidget(f.m_LabIcon);

    f.gridLayout = new QGridLayout;
    f.gridLayout->setHorizontalSpacing(9);
    // The dialog is the parent of each label and deletes it; the layouts only place them.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // The English captions are placeholders that the constructor overwrites. A label added here
    // needs its own text set there.
    f.m_NameLab = label("m_NameLab", QStringLiteral("Name"));
    f.m_LabName = label("m_LabName", QString());
    f.m_VersionLab = label("m_VersionLab", QStringLiteral("Version"));
    f.m_LabVersion = label("m_LabVersion", QString());
    f.m_EmailLab = label("m_EmailLab", QStringLiteral("Email"));
    f.m_LabEmail = label("m_LabEmail", QString());
    f.gridLayout->addWidget(f.m_NameLab, 0, 0);
    f.gridLayout->addWidget(f.m_LabName, 0, 1);
    f.gridLayout->addWidget(f.m_VersionLab, 1, 0);
    f.gridLayout->addWidget(f.m_LabVersion, 1, 1);
    f.gridLayout->addWidget(f.m_EmailLab, 2, 0);
    f.gridLayout->addWidget(f.m_LabEmail, 2, 1);
    f.horizontalLayout->addLayout(f.gridLayout);
    f.verticalLayout->addLayout(f.horizontalLayout);
    f.verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.horizontalLayout_2->addLayout(f.verticalLayout);
    f.horizontalLayout_2->addItem(new QSpacerItem(69, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    setWindowTitle(QCoreApplication::translate("Widget_About", "Form"));
}
