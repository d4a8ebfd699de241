// The content of one material-library row: the record's IM message as an incoming bubble, a text
// message with ChatText and a file message with its file card, whose click opens only http and
// https addresses (others are refused with a toast). Shared by the panel and the full-page library.
#pragma once

#include "model/project/project_kg_model.h"

#include <QColor>
#include <optional>

class QWidget;

namespace material_row {

// The bubble, or nullptr when the record holds no text or file message (such a row is empty).
QWidget* bubble(
    const ProjectKgModel& record, std::optional<QColor> textColor, std::optional<QColor> bubbleColor, QWidget* parent);

} // namespace material_row
