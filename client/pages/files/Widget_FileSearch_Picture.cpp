/*
 * Sets a search panel up for captured pictures: file kind 0, the heading, a modal viewer for an
 * opened file and the names a copy may have.
 */
#include "Widget_FileSearch_Picture.h"

#include "Dialog_Base.h"
#include "FileSearch.h"
#include "Widget_Menu_OpenPicture.h"
#include "XmlLanguage.h"

Widget_FileSearch_Picture::Widget_FileSearch_Picture(QWidget* parent) : Widget_FileSearch(parent)
{
    m_nFileKind = 0;
    InitFileCombox();
    InitTabText(LoadStringFromID(kHeadingText));
}

void Widget_FileSearch_Picture::openSelectedFile(const QString& path)
{
    auto* viewer = new Widget_Menu_OpenPicture(nullptr, nullptr);
    viewer->openNewPicture(path);
    // The frame owns the viewer; both go when the dialog closes.
    Dialog_Base dialog(viewer, LoadStringFromID(kViewerTitleText), window(), true, 0);
    // exec() runs its own event loop and returns once the viewer is closed, so the dialog can live
    // on the stack.
    dialog.exec();
}

QStringList Widget_FileSearch_Picture::copyFilters() const
{
    return {QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"), QStringLiteral("*.tiff")};
}

bool Widget_FileSearch_Picture::isCopyName(const QString& name) const
{
    return FileSearch::IsPictureFile(name);
}
