// Bytes waiting for their reader, kept as the pieces they arrived in: appending never copies
// what is already held, and a piece is freed as soon as it has been read.
#pragma once

#include <QByteArray>
#include <cstring>
#include <deque>

class ByteQueue {
public:
    void push(QByteArray piece)
    {
        if (piece.isEmpty())
            return;
        m_size += piece.size();
        m_pieces.push_back(std::move(piece));
    }
    qint64 size() const { return m_size; }
    void clear()
    {
        m_pieces.clear();
        m_size = 0;
        m_frontRead = 0;
    }
    // Moves up to `max` bytes into `data`; returns how many.
    qint64 read(char* data, qint64 max)
    {
        qint64 done = 0;
        while (done < max && !m_pieces.empty()) {
            const QByteArray& front = m_pieces.front();
            const qint64 take = std::min<qint64>(max - done, front.size() - m_frontRead);
            std::memcpy(data + done, front.constData() + m_frontRead, size_t(take));
            done += take;
            m_frontRead += take;
            if (m_frontRead == front.size()) {
                m_pieces.pop_front();
                m_frontRead = 0;
            }
        }
        m_size -= done;
        return done;
    }

private:
    std::deque<QByteArray> m_pieces;
    qint64 m_size = 0;
    qint64 m_frontRead = 0; // bytes of the first piece already read
};
