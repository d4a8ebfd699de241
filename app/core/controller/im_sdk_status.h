// The IM connection and synchronisation state carried by the IM status stream.
#pragma once

#include <QString>

enum class IMSdkStatus { connecting, connectionSucceeded, connectionFailed, syncStart, syncEnded, syncFailed };

// "IMSdkStatus." followed by the value's name.
QString imSdkStatusText(IMSdkStatus status);
