// The AI model setting "ai_model": the model list and the models of eight roles, loaded when the
// page opens and written whole after every change, with the administrator grant. Changes wait
// for a load answered without refusal (a failed load never overwrites the server's setting), run
// one at a time, and each is built from the last state the server accepted. Registered by
// ModelsSetPage; removed with its route.
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>
#include <array>
#include <memory>
#include <vector>

class ModelsSetLogic : public Controller {
    Q_OBJECT
public:
    // A list entry; the page holds it to name the entry it edits or deletes.
    using Entry = std::shared_ptr<const Json>;

    struct Role {
        const char* key;
        const char* label;
        const char* tooltip;
    };
    static constexpr int kRoleCount = 8;
    // The update of a role picker's hover: only the pickers restyle, nothing is rebuilt.
    static inline const QString kRoleHoverId = QStringLiteral("roleHover");
    static const std::array<Role, kRoleCount> kRoles;

    enum class LoadState { Loading, Loaded, Failed };

    QString powerUuid;
    Json editCopy = Json::object();

    LoadState loadState() const { return m_loadState; }
    bool canChange() const { return m_loadState == LoadState::Loaded; }
    const std::vector<Entry>& modelList() const { return m_list; }
    const Json& role(int index) const { return m_roles[size_t(index)]; }
    bool isHovered(int index) const { return m_hover[size_t(index)]; }
    // The label of the first entry with the role's value; nothing when none matches.
    std::optional<QString> roleLabel(int index) const;

    QCoro::Task<void> getModelsInfo();
    // Writes the whole setting; true when the server accepted it.
    QCoro::Task<bool> modelInfoUpdate(std::vector<Json> list, std::array<Json, kRoleCount> roles);
    QCoro::Task<bool> addModel();
    // Saves the edit copy in `source`'s place.
    QCoro::Task<bool> updateFileName(Entry source);
    QCoro::Task<bool> delModel(Entry entry);
    // Makes the first entry with `value` the role's model.
    QCoro::Task<bool> roleChange(int index, QString value);
    void roleHoverChange(int index, bool hovered);

    // The edit dialog: opens on a copy of `entry`.
    void startEdit(const Entry& entry);
    void changeModelName(const QString& text);
    void changeModelValue(const QString& text);
    void changeModelMaxTokens(const QString& text);
    void changeModelVisible(bool on);
    void changeModelReasoning(bool on);
    void changeModelInstructions(bool on);
    // The slider's position in tenths (0 to 10).
    void changeModelTemperature(int tenths);

    // A new entry as "添加模型" creates it.
    static Json newModel();
    // The flag is the number 1.
    static bool isSet(const Json& entry, const char* key);

signals:
    void writeFinished();

protected:
    void onInit() override;

private:
    struct Change {
        QString status;
        QString success;
        // The list and roles to send from the current ones; nothing to drop the change.
        std::function<std::optional<std::pair<std::vector<Json>, std::array<Json, kRoleCount>>>()> build;
    };
    // Waits for the write before it, then builds, writes and (on success) takes what was sent.
    QCoro::Task<bool> commit(Change change);
    std::vector<Json> listCopy() const;
    void takeSent(const std::vector<Json>& list, const std::array<Json, kRoleCount>& roles);
    void setFlag(const char* key, bool on, const QString& refusal);
    static std::array<Json, kRoleCount> emptyRoles();

    LoadState m_loadState = LoadState::Loading;
    std::vector<Entry> m_list;
    std::array<Json, kRoleCount> m_roles = emptyRoles();
    std::array<bool, kRoleCount> m_hover{};
    bool m_writing = false;
};
