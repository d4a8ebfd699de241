// One attached file of a chat message or composer (106 x 75): the picture for image kinds (by the
// case-sensitive extension rule), else the file picture with the name; a white veil over any
// record not yet "success" ("failed": a red mark "处理失败", "start": a spinner); an optional
// round delete button. A tap opens the preview dialog (name, extracted text or picture). Owned by
// the strip or card that shows it.
#pragma once

#include "utils/json_qt.h"

#include <QWidget>

namespace attachment_chip {

inline constexpr int kWidth = 106;
inline constexpr int kHeight = 75;

enum class Veil { None, Bare, Failed, Processing };
// The veil of a record's `status`.
Veil veilOf(const nlohmann::ordered_json& record);

// Opens the preview dialog of `record` (modal, closed by a tap outside or its close button).
void openPreview(const nlohmann::ordered_json& record);

} // namespace attachment_chip

class AttachmentChip : public QWidget {
    Q_OBJECT
public:
    AttachmentChip(const nlohmann::ordered_json& record, bool deletable, QWidget* parent = nullptr);

    bool showsPicture() const { return m_picture; }

signals:
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    nlohmann::ordered_json m_record;
    bool m_picture = false;
};
