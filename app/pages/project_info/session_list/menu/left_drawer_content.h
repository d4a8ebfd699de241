// The conversation drawer of the AI pages: the product's name over the project conversation list
// (ProjectNoticePageModel, which brings its own data). Its size is set by the place showing it.
#pragma once

#include <QWidget>

class LeftDrawerContent : public QWidget {
    Q_OBJECT
public:
    explicit LeftDrawerContent(QWidget* parent = nullptr);
};
