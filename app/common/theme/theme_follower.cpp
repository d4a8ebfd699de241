#include "common/theme/theme_follower.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/registry.h"
#include "utils/window/window_manager.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

void followTheme(QWidget* view, std::function<void(const ThemeData&)> apply)
{
    apply(currentTheme());
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<DarkThemeProvider>())
        return;
    QObject::connect(registry.find<DarkThemeProvider>(), &DarkThemeProvider::changed, view,
        [apply = std::move(apply)] { apply(currentTheme()); });
}

namespace {

// `base` with the colours of `theme`.
QPalette themePalette(const ThemeData& theme, QPalette palette)
{
    const QColor text = theme.colorScheme.onSurface;
    palette.setColor(QPalette::Window, theme.colorScheme.background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, theme.cardColor);
    palette.setColor(QPalette::AlternateBase, theme.canvasColor);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, theme.cardColor);
    palette.setColor(QPalette::ButtonText, text);
    // Hover grounds (`palette(midlight)` in style sheets) stand out from the cards and the page.
    palette.setColor(QPalette::Midlight, theme.canvasColor);
    palette.setColor(QPalette::ToolTipBase, theme.dialogBackgroundColor);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, theme.hintColor);
    palette.setColor(QPalette::Highlight, kAccentColor);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

void keepGroundTheme(QWidget* view, const QColor& ground)
{
    // Through the style sheet: it reaches the children that have style sheets of their own (a
    // palette does not), and their own colours still win. A scroll area's content, which fills
    // its ground from the theme's palette, shows the view's ground instead.
    const ThemeData theme = ground.lightnessF() > 0.5 ? ThemeData::light() : ThemeData::darkTheme();
    view->setStyleSheet(view->styleSheet()
        + QStringLiteral(" QWidget { color: %1; } QLineEdit, QTextEdit, QPlainTextEdit { background: %2; }"
                         " QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }")
              .arg(theme.colorScheme.onSurface.name(), theme.cardColor.name()));
}

void applyApplicationTheme(const ThemeData& theme)
{
    QApplication::setPalette(themePalette(theme, QApplication::palette()));
    WindowManager::instance().setDarkGround(
        theme.dark ? std::optional<QColor>(theme.colorScheme.background) : std::nullopt);
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}
