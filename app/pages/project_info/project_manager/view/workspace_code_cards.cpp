/*
 * Links code blocks in chat answers to the workspace's sandbox preview. While an answer is laid
 * out, the installed builder turns blocks into numbered cards and reports each one through
 * codeCardBuilt(); a click on a card's link finds the code by that number and goes to
 * codeCardTapped(). Both look the controller up at call time and do nothing when none is
 * registered.
 */
#include "pages/project_info/project_manager/view/workspace_code_cards.h"

#include "components/chat/code_card.h"
#include "components/markdown_editor/safe_link.h"
#include "components/text_preview/text_preview_view.h"
#include "framework/registry.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "utils/event_bus.h"

#include <QTextCursor>
#include <algorithm>
#include <memory>
#include <spdlog/spdlog.h>
#include <vector>

WorkspaceCodeCards& WorkspaceCodeCards::instance()
{
    static WorkspaceCodeCards cards;
    return cards;
}

void WorkspaceCodeCards::codeCardBuilt(const Json& code, int index)
{
    auto* controller = Registry::instance().find<ProjectManagerController>();
    if (!controller)
        return;
    controller->preview().sandboxData = code;
    const ChatEngine& engine = controller->engine();
    // The pane opens by itself only for the last message of a running answer; with 5 messages that
    // is index 4. Cards in older messages just update the stored data.
    if (engine.isAnswering() && index == engine.messages().size() - 1)
        eventBus().fire(BusModel{QStringLiteral("open_sandbox"), std::nullopt});
}

void WorkspaceCodeCards::codeCardTapped(const Json& code)
{
    auto* controller = Registry::instance().find<ProjectManagerController>();
    if (!controller)
        return;
    controller->preview().sandboxData = code;
    controller->preview().showSandboxChange(true, PreviewController::kCodeTab);
}

void WorkspaceCodeCards::installInTextPreview(int index)
{
    // The preview lays its whole answer out again on every piece: a card keeps the number of the
    // first card with the same code.
    auto cards = std::make_shared<std::vector<Json>>();
    TextPreviewView::setCodeBlockBuilder(
        [cards, index](QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style) {
            const QString tag = code_card::tagOf(language);
            if (!code_card::isCard(tag)) {
                code_card::insertBox(cursor, code);
                return;
            }
            const auto map = code_card::codeMap(language, code);
            auto it = std::find(cards->begin(), cards->end(), map);
            // Entries are only appended, so numbers already given out stay valid: blocks A, B, A
            // become cards 0, 1, 0.
            if (it == cards->end())
                it = cards->insert(cards->end(), map);
            code_card::insertCard(cursor, int(it - cards->begin()), tag, style);
            instance().codeCardBuilt(map, index);
        },
        index);
    TextPreviewView::setLinkHandler([cards](const QString& href) {
        const int n = code_card::cardNumber(href);
        // A negative number means an ordinary link. Card links return here even when the number is
        // out of range, so they never reach the link opener.
        if (n >= 0) {
            if (size_t(n) < cards->size())
                instance().codeCardTapped((*cards)[size_t(n)]);
            return;
        }
        if (!SafeLink::open(href, SafeLink::Mailto::Allowed))
            spdlog::error("不能打开链接： {}", href.toStdString());
    });
}
