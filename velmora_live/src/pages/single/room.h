// The one kind of call page: a one-to-one call over a media room. Joins the room named by the
// call's credentials, publishes the own camera and microphone a frame later, finds the own and
// the peer's video, follows the room's events and leaves the room when the page ends.
#pragma once

#include "pages/single/signal_state.h"

#include <memory>

class SingleRoomView : public SignalState {
    Q_OBJECT
public:
    explicit SingleRoomView(SignalView view, QWidget* parent = nullptr);
    ~SingleRoomView() override;

    void dispose() override;
    CallRoom* room() const { return m_room.get(); }

protected:
    QCoro::Task<void> connect() override;
    bool existParticipants() const override;

private:
    void _setUpListeners();
    void _sortParticipants();
    void _onRoomDidUpdate();
    QCoro::Task<void> _publish();
    static QCoro::Task<void> tearDown(std::unique_ptr<CallRoom> room);

    std::unique_ptr<CallRoom> m_room;
    RoomEventListener* m_listener = nullptr;
};
