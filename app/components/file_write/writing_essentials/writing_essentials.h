// The writing-points form (`WritingEssentials`): in mode 1 the user picks an outline expert, a
// total length and requirements and hands the field map to the report page, then watches the
// points arrive over the bus ("start_write_point", "ing_write_point", "end_write_point"); in
// mode 2 one chapter's points are edited and handed back. Shown as a dialog's content; its own
// buttons close it.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QWidget>
#include <functional>

#include "framework/subject.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QPropertyAnimation;
class QScrollArea;
class QStackedWidget;

class WritingEssentials : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString text; // mode 2: the chapter's points
        QString title; // mode 2: the chapter's title
        int pageType = 1; // 1 generate, 2 edit
        std::function<void(const QString&)> onSave;
        std::function<void(const Json&)> onGenerate;
    };

    static constexpr int kScrollMs = 300;

    explicit WritingEssentials(Params params, QWidget* parent = nullptr);
    ~WritingEssentials() override;

    // Its design size; the window caps it and the fields scroll.
    QSize sizeHint() const override;

    // WritingEssentialsState
    int pageType = 1;
    Json pointForm = Json{{"expert_id", ""}, {"requirements", ""}, {"numType", "2"}, {"num", 5}};
    Json experts = Json::array(); // {"value", "label", ...}
    QString expertId;
    bool isAnswering = false;
    QString content = QStringLiteral("思考中...");
    bool userScrolled = false;

    QCoro::Task<void> getExperts();
    void expertChange(const QString& id);
    void numChange(const QString& text);
    void requirementsChange(const QString& text);
    // The heading: "生成整文写作要点" or "编辑“T”写作要点".
    QString heading() const;

    QLineEdit* wordCountField() const { return m_wordCount; }
    QPushButton* actionButton() const { return m_action; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPlainTextEdit* pointsField() const { return m_points; }
    QLabel* streamedText() const { return m_streamed; }

signals:
    void closeRequested();

private:
    void build();
    QWidget* formItem(QWidget* field, const QString& label, const QString& sign = {});
    void onBus(const QString& name, const QString& data);
    void onAction();
    void refresh();
    void scrollToBottom();

    const Params m_params;
    bool m_awaitingEnd = false; // pressed "生成": blocked until "end_write_point"
    QComboBox* m_expert = nullptr;
    QLineEdit* m_wordCount = nullptr;
    QRadioButton* m_ownCount = nullptr;
    QRadioButton* m_aiCount = nullptr;
    QPlainTextEdit* m_requirements = nullptr;
    QPlainTextEdit* m_points = nullptr;
    QStackedWidget* m_body = nullptr;
    QScrollArea* m_streamArea = nullptr;
    QPropertyAnimation* m_scrolling = nullptr; // the streamed text to its end
    QLabel* m_streamed = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_action = nullptr;
    QPushButton* m_close = nullptr;
    Subscription m_eventBusExample;
};
