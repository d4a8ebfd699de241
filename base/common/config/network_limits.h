// Upper bounds on what the client takes from the network, one setting for the process (the
// reasons for each value: docs/security.md). Tests lower them to keep hostile answers small.
#pragma once

#include <QtGlobal>
#include <chrono>

struct NetworkLimits {
    qint64 answerBytes = 16LL << 20; // one REST or IM-side answer, one streamed answer
    qint64 socketMessageBytes = 4LL << 20; // one WebSocket message
    qint64 pictureBytes = 32LL << 20; // one picture from a content URL, held in memory
    qint64 downloadBytes = 4LL << 30; // one file from a content URL, written to disk
    std::chrono::milliseconds streamSilence{120000}; // a streamed answer with no byte for so long has failed

    static NetworkLimits& current();
};
