// The AI reminders page (`AiNoticePage`, route "/ai_notice"): the member's title bar, the heading
// "AI提醒" and the reminder cards, each revealing "删除" when dragged to the left; "暂无数据" while
// there are none. Reads and acts through the registered AiNoticeController.
#pragma once

#include <QWidget>

class AiNoticeController;
class LoadMoreList;
class MemberTitleBar;
class PagedRows;
class SlideRow;

class AiNoticePage : public QWidget {
    Q_OBJECT
public:
    explicit AiNoticePage(QWidget* parent = nullptr);

    QList<SlideRow*> rows() const { return m_rowViews; }
    LoadMoreList* list() const;
    bool showsEmptyState() const;
    QString memberLine() const;

private:
    void rebuild();
    QWidget* makeRow(int index);

    AiNoticeController* m_controller;
    MemberTitleBar* m_bar;
    PagedRows* m_rows;
    QList<SlideRow*> m_rowViews;
};
