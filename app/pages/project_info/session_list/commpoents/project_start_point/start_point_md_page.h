// The start-point page ("个性化模块"): the target, background and frame cards in a scrolling form,
// and the bottom row with the model chip, "重置", "添加到模板" and "开始处理". Registers its
// StartPointController (in the scope of the host's dialog) and redraws from it.
#pragma once

#include <QWidget>

class FlowLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class ResizableTextField;
class StartPointController;

class StartPointMdPage : public QWidget {
    Q_OBJECT
public:
    StartPointMdPage(const QString& projectId, const QString& sessionId, const QString& reportId, const QString& model,
        QWidget* parent = nullptr);

    StartPointController& controller() const { return *m_controller; }
    QPlainTextEdit* targetField() const { return m_target; }
    QPlainTextEdit* frameField() const;

    // The button actions (the dialogs they open are routes of the router).
    void openTemplateList();
    void aiAssist();
    void addToTemplate();
    void start();
    void openModelMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* targetCard();
    QWidget* backgroundCard();
    QWidget* frameCard();
    QWidget* bottomRow();
    void refresh();
    void rebuildItems();
    void openPicker(int index);

    StartPointController* m_controller;
    QScrollArea* m_form = nullptr;
    QPlainTextEdit* m_target = nullptr;
    ResizableTextField* m_frame = nullptr;
    QLabel* m_thinking = nullptr;
    QPushButton* m_aiButton = nullptr;
    QPushButton* m_modelChip = nullptr;
    QWidget* m_items = nullptr;
    FlowLayout* m_itemsFlow = nullptr;
};
