#pragma once

#include <QWidget>

namespace Ui {
class Widget_FileSearch_Paging;
}

// The page control under a search panel's thumbnail grid: a spin box of one-based page
// numbers with a "current/count" label. The label and the numbers appear once a result has
// pages; choosing a number asks for that page, counted from zero. GUI thread only.
class Widget_FileSearch_Paging : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_FileSearch_Paging(QWidget* parent = nullptr);
    ~Widget_FileSearch_Paging() override;

    // Back to no pages: label hidden, spin box at 0, nothing emitted.
    void resetWidget();

    int pageCount() const { return m_nPageCount; }
    int firstPage() const { return m_nFirstPage; }
    Ui::Widget_FileSearch_Paging* form() const { return ui; }

signals:
    void openPage(int page);
    void openFirstPage();
    void openLastPage();

public slots:
    void setPages(int count);
    void SpinBoxValueChange(int value);

private:
    Ui::Widget_FileSearch_Paging* ui = nullptr;
    int m_nPageCount = 0;
    int m_nFirstPage = 0;
};
