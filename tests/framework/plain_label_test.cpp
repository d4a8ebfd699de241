// A plain label stays plain however its format is written by name: a property write and a style
// sheet's qproperty- both leave markup in its text as it stands.
#include "framework/plain_label.h"

#include <gtest/gtest.h>

namespace {

TEST(PlainLabelTest, AFormatWrittenByNameLeavesItPlain)
{
    const QString markup = QStringLiteral("<img src=\"file:///dev/zero\"><b>项目</b>");
    const struct {
        const char* how;
        void (*write)(QLabel&);
    } writes[] = {
        {"setProperty", [](QLabel& label) { label.setProperty("textFormat", Qt::RichText); }},
        {"setProperty, guessing", [](QLabel& label) { label.setProperty("textFormat", Qt::AutoText); }},
        {"a style sheet",
            [](QLabel& label) {
                label.setStyleSheet(QStringLiteral("QLabel { qproperty-textFormat: RichText; }"));
                label.ensurePolished();
            }},
    };
    for (const auto& write : writes) {
        PlainLabel label(markup);
        write.write(label);
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << write.how;
        EXPECT_EQ(label.text(), markup) << write.how;
        // A plain QLabel is switched by the same write: the write does reach a label.
        QLabel bare;
        bare.setTextFormat(Qt::PlainText);
        write.write(bare);
        EXPECT_NE(bare.textFormat(), Qt::PlainText) << write.how;
    }
}

} // namespace
