// What the IM worker is started with: the core's start parameters, the UI thread's port and the
// folder the native libraries are loaded from.
#pragma once

#include "ports/native_ports.h"

#include <QString>
#include <cstdint>
#include <string>

struct InitSdkParams {
    int64_t platformID = 3;
    std::string apiAddr;
    std::string wsAddr;
    std::string dataDir;
    int64_t logLevel = 6;
    bool isCompression = false;
    bool isNeedEncryption = false;
    bool isLogStandardOutput = true;
    std::string logFilePath;

    // The core's configuration text: the fields in order, then "systemType".
    std::string configurationText() const;
};

struct WorkerTaskData {
    SendPort sendPort; // the UI thread's receive port
    InitSdkParams data;
    QString libraryFolder; // the executable's folder
};
