#pragma once

#include "Widget_FileSearch.h"

// The pictures tab of the file-management page: searches the client's captures and shows a
// double-clicked one in the picture viewer.
class Widget_FileSearch_Picture : public Widget_FileSearch
{
    Q_OBJECT

public:
    static constexpr int kHeadingText = 645;
    static constexpr int kViewerTitleText = 168;

    explicit Widget_FileSearch_Picture(QWidget* parent = nullptr);

    void openSelectedFile(const QString& path) override;

protected:
    QStringList copyFilters() const override;
    bool isCopyName(const QString& name) const override;
};
