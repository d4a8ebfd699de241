/*
 * Offers the image file dialog and decides which picker callers get.
 */
#include "components/image_picker/image_picker.h"

#include "framework/registry.h"

#include <QFileDialog>
#include <QStandardPaths>

QString ImagePicker::pickImage(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("选择图片"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
}

ImagePicker& imagePicker()
{
    Registry& registry = Registry::instance();
    // Looked up on every call, so a picker registered later still takes over; the static one is
    // built on first need and stays owned here.
    if (registry.isRegistered<ImagePicker>())
        return *registry.find<ImagePicker>();
    static ImagePicker fileDialog;
    return fileDialog;
}
