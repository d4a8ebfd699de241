// One card of the KAG section: a base's name with its delete icon, "创建者：" with the creator and
// a lock for a base with a password, and the button "知识库构建"; or the new-base card. A tap
// elsewhere on a base card emits opened(). Owned by the section.
#pragma once

#include "utils/json.h"
#include <QWidget>

class QPushButton;

class KagBaseCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 220;
    static constexpr int kHeight = 124;

    // A base's card.
    explicit KagBaseCard(const Json& record, QWidget* parent = nullptr);
    // The new-base card ("新建KAG知识库").
    explicit KagBaseCard(QWidget* parent = nullptr);

    // True when the record has a non-empty `encrypt_password` (nothing else of it is kept).
    static bool hasPassword(const Json& record);

signals:
    void opened();
    void deleteRequested();
    void buildRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
