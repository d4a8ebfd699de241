// The shared logic of the expert pages: the grant, the expert list loaded 10 a page, adding,
// saving and deleting experts, the edit copy with its recommended questions (bound by position),
// and the socket router for the expert being edited. A page load carries the list's generation:
// the reply of a load started before the list was emptied is dropped. Each page's logic derives
// from it with its variant; owned by the Registry while its route lives.
#pragma once

#include "pages/ucenter/experts_set/expert_socket_logic.h"
#include "pages/ucenter/experts_set/expert_variant.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QStringList>
#include <memory>
#include <vector>

class ExpertsLogic : public ExpertSocketLogic {
    Q_OBJECT
public:
    // A record of the list; the page holds it to name the expert it edits or deletes.
    using Record = std::shared_ptr<const Json>;
    static constexpr int kPageSize = 10;
    static constexpr int kMaxQuestions = 5;
    static inline const QString kEditDialog = QStringLiteral("edit_expert_dialog");

    const ExpertVariant& variant() const { return m_variant; }
    const QString& grant() const { return m_grant; }
    // False for the my-experts page without a configured grant: it lists read-only.
    bool canWrite() const { return !m_variant.grantFromSettings || !m_grant.isEmpty(); }
    const std::vector<Record>& experts() const { return m_experts; }
    int page() const { return m_page; }

    Json editCopy = Json::object();
    // The recommended questions' texts while the edit dialog is open, in row order.
    QStringList questions;

    QCoro::Task<void> getExpertsInfo();
    // The list reached its end: the next page.
    void loadMore();
    QCoro::Task<void> addExpert();
    QCoro::Task<bool> updateExpert(Record record);
    QCoro::Task<bool> delExpert(Record record);

    // "编辑": the edit copy and its questions; "知识库配置": the edit copy alone.
    void startEdit(const Record& record);
    void startKnowledge(const Record& record);
    void addExpertRecommend();
    void delExpertRecommend(int index);
    void changeExpertName(const QString& text);
    void changeDescValue(const QString& text);
    void changeExpertValue(const QString& text);
    void changeExpertRecommend(const QString& text, int index);

protected:
    explicit ExpertsLogic(const ExpertVariant& variant);
    void onInit() override;

private:
    void setEditCopy(const Json& record);

    const ExpertVariant& m_variant;
    QString m_grant;
    std::vector<Record> m_experts;
    int m_page = 1;
    int m_generation = 0; // bumped when the list is emptied
};
