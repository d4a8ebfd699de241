// The camera of the conversation page's toolbox: a photo or a video of at most 60 s. Callers ask
// `ICameraCapture::current()`: the instance registered in the Registry (tests register a double)
// or else the system camera through Qt Multimedia. No camera, or a cancelled capture, yields
// nothing.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class ICameraCapture : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxVideoSeconds = 60;

    static ICameraCapture& current();

    // The captured file, or nothing.
    virtual QCoro::Task<std::optional<QString>> capture();
};
