// The sight's measures on a small window of its own: each fault put in is found, and the same
// widget without it is not.
#include "components/common/elided_label.h"
#include "sight_check.h"
#include "sight_layout.h"

#include "await.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A line of text the widget paints itself, on a chip of its own when it has a chip colour.
class PaintedLine : public QWidget {
    Q_OBJECT
public:
    // Sets no geometry, so the caller has to place the line where the case needs it.
    PaintedLine(QColor ink, std::optional<QColor> chip, QWidget* parent)
        : QWidget(parent)
        , m_ink(ink)
        , m_chip(chip)
    {
    }

protected:
    // The text exists only as pixels: no label or property holds it, so a check has to find it in
    // the picture.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The chip is painted first and lies under the text, so the ink has to be measured against
        // the chip and not the window's ground. In a widget of 200 x 32 it covers 192 x 24.
        if (m_chip) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*m_chip);
            painter.drawRoundedRect(rect().adjusted(4, 4, -4, -4), 6, 6);
        }
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        // Set after the chip, which left the painter without a pen; with none no text would be
        // drawn.
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("张三 12:30"));
    }

private:
    QColor m_ink;
    std::optional<QColor> m_chip;
};

// A drop area: a dashed frame of one-pixel lines round its hint, painted in `frame` and `ink`.
class DashedDropArea : public QWidget {
    Q_OBJECT
public:
    DashedDropArea(QColor frame, QColor ink, QWidget* parent)
        : QWidget(parent)
        , m_frame(frame)
        , m_ink(ink)
    {
        setGeometry(20, 20, 424, 165);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_frame, 1, Qt::DashLine));
        // The half pixel puts the one-pixel line on the middle of a pixel row. On whole
        // coordinates antialiasing would spread it over two rows at half strength.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(m_ink);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("拖入文件"));
    }

private:
    QColor m_frame;
    QColor m_ink;
};

// An information mark as a button shows it: a ring and an "i" of thin lines in `ink` on nothing.
QIcon thinIcon(const QColor& ink)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's content is undefined. Cleared to transparent, it lets the button's ground
    // show between the lines.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 0.8));
    painter.drawEllipse(QRectF(1.3, 1.3, 13.4, 13.4));
    // The line is 0.8 px wide round x = 8, so it covers 0.4 of the pixels on each side. No pixel
    // of it has the full ink, and the picture shows a paler colour than the one asked for.
    painter.drawLine(QPointF(8, 6.8), QPointF(8, 11.7));
    painter.drawPoint(QPointF(8, 4.6));
    return QIcon(pixmap);
}

// An icon as a button shows it: a smiley drawn in `ink` on nothing.
QIcon drawnIcon(const QColor& ink)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2));
    painter.drawEllipse(QRectF(2, 2, 16, 16));
    painter.drawPoint(7, 8);
    painter.drawPoint(13, 8);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: from 200 to 340
    // degrees is the lower curve, the smile.
    painter.drawArc(QRectF(6, 8, 8, 6), 200 * 16, 140 * 16);
    return QIcon(pixmap);
}

// A window of 400 x 240 on `ground`, shown, with what `build` puts in it.
std::unique_ptr<QWidget> shownWindow(const QColor& ground, const std::function<void(QWidget&)>& build)
{
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ground);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(0, 0, 400, 240);
    // The children are made before the window is shown, so they show with it. Ones added later
    // would stay hidden until shown themselves.
    build(*window);
    window->show();
    return window;
}

// Passes the window as both window and root, so the whole of it is checked. The grab is taken
// after the wait, once the window is visible.
QStringList faultsOf(QWidget& window)
{
    EXPECT_TRUE(testing_support::waitUntil([&] { return window.isVisible(); }));
    return sightFaults(window, &window, window.grab().toImage());
}

// `window` is just the parent and may be a holder inside the window; the geometry is then the
// holder's. The fixed pixel size keeps widths from following the platform's default font size.
QLabel* label(QWidget& window, const QString& text, const QRect& geometry, const QColor& colour = Qt::black)
{
    auto* label = new QLabel(text, &window);
    label->setGeometry(geometry);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(colour.name()));
    return label;
}

// One window to build and what it must yield: no fault at all, or exactly one that starts with
// `fault`. Only the start is compared, so what follows it in the line is left open.
struct ContrastCase {
    const char* name;
    QColor ground;
    std::function<void(QWidget&)> build;
    const char* fault; // what the finding starts with; nullptr: none
};

TEST(SightContrast, MeasuresTextsAndIconsAWidgetPaintsAndTheColoursItMayUse)
{
    const QColor white(Qt::white);
    const QColor dark(0x1E, 0x1F, 0x22);
    const QRect line(20, 20, 200, 32);
    // The builders run after these outer lambdas have returned, so the inner ones copy what they
    // use; a reference to `ink` would dangle. This one leaves the line at its default geometry,
    // for the case where the ink is the ground's own colour and nothing can be seen.
    const auto painted = [&](QColor ink, std::optional<QColor> chip = std::nullopt) {
        return [=](QWidget& window) { new PaintedLine(ink, chip, &window); };
    };
    const auto placedPainted = [&](QColor ink, std::optional<QColor> chip = std::nullopt) {
        return [=](QWidget& window) { (new PaintedLine(ink, chip, &window))->setGeometry(line); };
    };
    const auto labelled
        = [&](QColor colour) { return [=](QWidget& window) { label(window, "会话时间 12:30", line, colour); }; };
    const auto iconButton = [&](QColor ink) {
        return [=](QWidget& window) {
            auto* button = new QToolButton(&window);
            // Auto-raise leaves out the button's frame while the pointer is elsewhere, so the icon
            // lies on the window's ground.
            button->setAutoRaise(true);
            button->setIcon(drawnIcon(ink));
            button->setIconSize(QSize(20, 20));
            button->setGeometry(20, 20, 32, 32);
        };
    };
    const auto thinIconButton = [&](QColor ink) {
        return [=](QWidget& window) {
            auto* button = new QToolButton(&window);
            button->setAutoRaise(true);
            button->setIcon(thinIcon(ink));
            button->setIconSize(QSize(16, 16));
            button->setGeometry(20, 20, 24, 24);
        };
    };
    const auto dropArea = [&](QColor ink) {
        return [=](QWidget& window) {
            // The drop area reaches from x = 20 to 444, past the usual 400 px. Without the wider
            // window the case would also yield a layout fault.
            window.resize(464, 240);
            new DashedDropArea(QColor(0xC0, 0xC4, 0xCC), ink, &window);
        };
    };
    const auto avatar = [&](QColor letter) {
        return [=](QWidget& window) {
            auto* round = new QLabel(QStringLiteral("群"), &window);
            round->setGeometry(20, 20, 40, 40);
            round->setAlignment(Qt::AlignCenter);
            // A radius of half the side makes a circle, with the window's white in the corners. A
            // white letter passes only if it is measured against the blue round it and not against
            // those corners.
            round->setStyleSheet(QStringLiteral("background: #1A66D9; border-radius: 20px; color: %1; font-size: 16px;")
                                     .arg(letter.name()));
            // Fading in under the pointer, as a row's avatar does.
            auto* fade = new QGraphicsOpacityEffect(round);
            // The picture holds blended colours: at 0.8 over white the blue's red part, 26,
            // becomes about 72, while a white letter stays white.
            fade->setOpacity(0.8);
            round->setGraphicsEffect(fade);
        };
    };
    // Most subjects come as a pair that differs in little but the ink, one readable and one not,
    // so a measure that is too strict fails the one and a measure that is too lax fails the other.
    const ContrastCase cases[] = {
        {"a thin icon in the design's grey", white, thinIconButton(QColor(0x8E, 0x9A, 0xB0)), nullptr},
        {"a thin icon in a grey of no name", white, thinIconButton(QColor(0xC4, 0xC8, 0xD8)),
            "unreadable: painted icon (QToolButton)"},
        {"a white letter on a round avatar", white, avatar(Qt::white), nullptr},
        {"a letter on a round avatar nearly its colour", white, avatar(QColor(0x3A, 0x7A, 0xE0)), "unreadable: \"群\""},
        {"a dashed frame round a drop area's hint", white, dropArea(Qt::black), nullptr},
        {"a drop area's hint in its frame's grey", white, dropArea(QColor(0xC0, 0xC4, 0xCC)),
            "unreadable: painted text (DashedDropArea)"},

        {"a painted time in a grey of no name on white", white, placedPainted(QColor(0xB4, 0xB8, 0xBE)),
            "unreadable: painted text (PaintedLine)"},
        {"a painted time in the theme's text colour", white, placedPainted(Qt::black), nullptr},
        {"a painted time in the design's grey", white, placedPainted(QColor(0x8E, 0x9A, 0xB0)), nullptr},
        {"a painted name in the light theme's grey on dark", dark, placedPainted(QColor(0x3A, 0x3A, 0x3A)),
            "unreadable: painted text (PaintedLine)"},
        {"a time on a chip of its own, the chip's colour nearly", dark,
            placedPainted(QColor(0x40, 0x43, 0x48), QColor(0x2B, 0x2D, 0x31)),
            "unreadable: painted text (PaintedLine)"},
        {"a time on a chip of its own, light", dark, placedPainted(QColor(0xC8, 0xCC, 0xD2), QColor(0x2B, 0x2D, 0x31)),
            nullptr},
        {"a widget that paints nothing", white, painted(Qt::white), nullptr},
        {"an untinted icon on dark", dark, iconButton(QColor(0x50, 0x53, 0x58)),
            "unreadable: painted icon (QToolButton)"},
        {"a tinted icon on dark", dark, iconButton(QColor(0xE8, 0xEA, 0xED)), nullptr},
        {"a label in a grey of no name on white", white, labelled(QColor(0xB4, 0xB8, 0xBE)), "unreadable: \"会话时间"},
        {"a label in the design's grey on white", white, labelled(QColor(0x8E, 0x9A, 0xB0)), nullptr},
    };
    for (const ContrastCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case and destroyed at the end of the round, so no widget is carried
        // over to the next.
        const auto window = shownWindow(c.ground, c.build);
        const QStringList faults = faultsOf(*window);
        // No fault of any kind may turn up, so a case for contrast must also be free of cuts and
        // narrow fields.
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        // An expectation that fails lets the other cases run on. The next check therefore asks for
        // a non-empty list itself before it reads the first entry.
        EXPECT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(!faults.isEmpty() && faults[0].startsWith(QString::fromUtf8(c.fault)))
            << faults.join(u'\n').toStdString();
    }
}

// These windows are all white with dark text, so the layout alone decides.
struct LayoutCase {
    const char* name;
    std::function<void(QWidget&)> build;
    const char* fault;
};

TEST(SightLayout, FindsTextsOverTextsCutsAndWidgetsOutOfTheWindow)
{
    // The same title at two widths: at 18 px too little of it is left to read, at 60 px its first
    // word still stands.
    const auto elided = [](int width) {
        return [width](QWidget& window) {
            auto* title = new ElidedLabel(QStringLiteral("lorem 报告标题"), &window);
            title->setGeometry(20, 20, width, 24);
        };
    };
    // The label is 24 px high at the holder's top. A holder of 12 px clips its lower half, one of
    // 24 px shows it whole.
    const auto held = [](int height) {
        return [height](QWidget& window) {
            auto* holder = new QWidget(&window);
            holder->setGeometry(20, 20, 200, height);
            label(*holder, QStringLiteral("最后一张卡片"), QRect(0, 0, 200, 24));
        };
    };
    // The panel is 160 px wide in a window of 400: at x = 300 it ends at 460, 60 px out, and at
    // 240 it ends right at the edge. At 300 its label reaches 410 and is past the edge too, yet
    // one fault is expected, so the panel alone has to be named.
    const auto panel = [](int x) {
        return [x](QWidget& window) {
            auto* side = new QWidget(&window);
            side->setGeometry(x, 0, 160, 240);
            label(*side, QStringLiteral("资料"), QRect(10, 10, 100, 24));
        };
    };
    // In the first case the title fills 20 to 220 by 40 to 64 and the notice starts at 60, 44, so
    // they share 160 x 20 px. The fault names the title, the text underneath. In the second the
    // notice starts at 80, 16 px below the title's end.
    const LayoutCase cases[] = {
        {"a notice over a card's text",
            [](QWidget& window) {
                label(window, QStringLiteral("卡片的标题"), QRect(20, 40, 200, 24));
                label(window, QStringLiteral("内容由AI生成"), QRect(60, 44, 200, 24));
            },
            "a text over another text: \"卡片的标题\""},
        {"a notice under the card",
            [](QWidget& window) {
                label(window, QStringLiteral("卡片的标题"), QRect(20, 40, 200, 24));
                label(window, QStringLiteral("内容由AI生成"), QRect(20, 80, 200, 24));
            },
            nullptr},
        {"a title cut to a letter or two", elided(18), "a title cut to "},
        {"a title cut to its first word", elided(60), nullptr},
        {"a text cut at the bottom by what holds it", held(12), "a text cut at the bottom: \"最后一张卡片\""},
        {"a text whole in what holds it", held(24), nullptr},
        {"a panel past the window's edge", panel(300), "out of the window by 60 px: (QWidget)"},
        {"a panel at the window's edge", panel(240), nullptr},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = shownWindow(Qt::white, c.build);
        const QStringList faults = faultsOf(*window);
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            continue;
        }
        EXPECT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
        EXPECT_TRUE(!faults.isEmpty() && faults[0].startsWith(QString::fromUtf8(c.fault)))
            << faults.join(u'\n').toStdString();
    }
}

// A menu is a window of its own and is not in a grab of its parent, so layout::escapedWindows() is
// asked directly instead of going through sightFaults().
TEST(SightLayout, FindsAMenuThatOpensOutOfTheWindow)
{
    const auto window = shownWindow(Qt::white, [](QWidget&) {});
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->isVisible(); }));
    // From x = 360 only 40 px are left before the window's right edge, too few for the entries;
    // from 20 there is ample room.
    for (const auto& [at, out] : {std::pair{QPoint(20, 20), false}, std::pair{QPoint(360, 100), true}}) {
        SCOPED_TRACE(out ? "at the window's right edge" : "inside the window");
        QMenu menu(window.get());
        menu.addAction(QStringLiteral("复制链接"));
        menu.addAction(QStringLiteral("重命名看板"));
        // popup() takes screen coordinates and returns at once, where exec() would block until the
        // menu closed and leave nothing to measure.
        menu.popup(window->mapToGlobal(at));
        ASSERT_TRUE(testing_support::waitUntil([&] { return menu.isVisible(); }));
        const QStringList faults = layout::escapedWindows(*window);
        if (out) {
            // Ends the test on a wrong count, since the next line reads the first entry.
            ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(faults[0].startsWith(QStringLiteral("opens out of the window by "))) << faults[0].toStdString();
        } else {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
        menu.close();
    }
}

} // namespace

#include "sight_check_test.moc"
