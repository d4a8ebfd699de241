// Lets the user choose one image file: a file dialog with image filters. Pages reach it through
// imagePicker(), which gives the picker registered in the Registry (tests register one that
// answers a path) or else the file dialog.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class ImagePicker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The chosen file's path; empty when the user chose nothing. Throws std::runtime_error when
    // the picker cannot be shown.
    virtual QString pickImage(QWidget* parent);
};

ImagePicker& imagePicker();
