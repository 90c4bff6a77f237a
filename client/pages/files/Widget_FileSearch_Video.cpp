/*
 * Sets a search panel up for record files, kind 1, and passes an opened file on to the main window
 * instead of showing a dialog of its own.
 */
#include "Widget_FileSearch_Video.h"

#include "FileSearch.h"
#include "MainWindow.h"
#include "Model_ServiceLocator.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

Widget_FileSearch_Video::Widget_FileSearch_Video(QWidget* parent) : Widget_FileSearch(parent)
{
    m_nFileKind = 1;
    InitFileCombox();
    InitTabText(LoadStringFromID(kHeadingText));
}

void Widget_FileSearch_Video::openSelectedFile(const QString& path)
{
    MainWindow::openVideo(path);
}

QStringList Widget_FileSearch_Video::copyFilters() const
{
    const VNAppSettings* settings = Model_ServiceLocator::getSettings();
    // Without a settings object the first filter is *.rf; *.lf replaces it and is not added to it.
    const bool privateLf = settings != nullptr && settings->m_bPrivateRecordLf;
    return {privateLf ? QStringLiteral("*.lf") : QStringLiteral("*.rf"), QStringLiteral("*.mp4"),
            QStringLiteral("*.avi")};
}

bool Widget_FileSearch_Video::isCopyName(const QString& name) const
{
    return FileSearch::IsRecordFile(name);
}
