// KgComState: saving the knowledge base as a template, applying one, and the project background
// text.
#include "components/file_write/chat/components/kg_com/kg_com_busy.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "framework/overlay.h"
#include "services/project_api.h"
#include "utils/json_qt.h"

#include <QPointer>

QCoro::Task<bool> KgComState::saveToModel(int kind)
{
    // Kind 1 shares and every other value collects. The word is reused in the title prompt, the
    // loading text and the success toast.
    const QString word = kind == 1 ? QStringLiteral("共享") : QStringLiteral("收藏");
    // A title of blanks counts as missing, and the function returns before any request or loading
    // overlay starts.
    if (modelTitle.trimmed().isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入") + word + QStringLiteral("标题"));
        co_return false;
    }
    Overlay::instance().showLoading(word + QStringLiteral("中..."));
    // What the request needs from the panel is copied here. After the await only locals and the
    // overlay are used, so no QPointer guard is needed.
    Json body{{"project_id", ownerId}, {"title", modelTitle}, {"ext", ""}};
    bool saved = false;
    try {
        // Just one branch runs, so the body is moved once. The chosen task is then awaited in a
        // single place.
        auto add
            = kind == 1 ? ProjectAPI::addShareModel(std::move(body)) : ProjectAPI::addCollectModel(std::move(body));
        saved = co_await std::move(add);
    } catch (const std::exception&) {
    }
    kg_busy::dismissLoading();
    if (saved)
        Overlay::instance().showToast(word + QStringLiteral("成功"));
    co_return saved;
}

QCoro::Task<bool> KgComState::updateProjectPrompt(QString text)
{
    QPointer<KgComState> self(this);
    Overlay::instance().showLoading(QStringLiteral("修改中..."));
    bool saved = false;
    try {
        Json body{{"project_id", ownerId}, {"prompt", text}};
        saved = co_await ProjectAPI::updatePrompt(std::move(body));
    } catch (const std::exception&) {
    }
    kg_busy::dismissLoading();
    if (!saved)
        co_return false;
    Overlay::instance().showToast(QStringLiteral("修改成功"));
    // Reads the project record again so that the panel shows what the server now holds; a closed
    // panel has nothing to update.
    if (self)
        getProjectInfo();
    co_return true;
}

QString KgComState::promptExample()
{
    return QStringLiteral("- 我们正在做***十五五规划\n- 地方政府希望通过十五五规划谋划一批高质量项目\n- "
                          "你了解***的所有产业信息、经济指标以及地方政策\n- 你熟悉地方政府五年规划的编制流程\n- "
                          "你了解国家近三年的重大纲领性政策");
}

void KgComState::modelHoverChange(bool hovered)
{
    // The menu button restyles itself: redrawing the header under the pointer would hover again.
    menuHover = hovered;
}

void KgComState::reloadAfterTemplate()
{
    // getThread() appends to the layers, so records left here would be listed twice beside the
    // ones it loads again.
    for (Records& records : kgData)
        records.clear();
    // Shows the empty layers at once, because the loads below are not awaited and fill them later.
    emit changed();
    getProjectInfo();
    getThread();
    getProjectMaterialMutilList();
    getProjectMaterialUsed();
}
