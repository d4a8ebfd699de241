// The top of a knowledge panel, by face: the project panel's title row with "批量添加" and the
// menu, its background-text row and capacity strip; the expert panel's title row with
// "批量添加"; nothing for the picker. Rebuilt when the state's header fields change. Owned by
// the panel.
#pragma once

#include <QPointer>
#include <QWidget>

class KgComState;
class QVBoxLayout;

class KgComHeader : public QWidget {
    Q_OBJECT
public:
    explicit KgComHeader(KgComState* state, QWidget* parent = nullptr);

    void rebuild();

    // "62.5%已使用知识库容量": `active_num` of `chat_total` with one decimal.
    static QString usageText(qint64 activeNum, qint64 chatTotal);

private:
    QWidget* titleRow(const QString& title, bool withMenu);
    QWidget* promptRow();
    QWidget* capacityStrip();

    QPointer<KgComState> m_state;
    QVBoxLayout* m_column;
};
