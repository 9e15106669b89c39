// The start event of a tutorial step. A component that subscribes while steps are running is
// told of each of them at once, inside Subscribe, in start order, so a screen made in the middle
// of a tutorial still learns what is going on.
#pragma once

#include <utility>

#include "core/events/type_event.hpp"

namespace Core {

template <class T>
class TypeEventStartTutorial : public TypeEvent<T> {
public:
    // Calls the handler once for every running step.
    using Replay = void (*)(const Handler<T>& handler);

    explicit TypeEventStartTutorial(Replay callForStartedTutorials, std::string_view name = {})
        : TypeEvent<T>(name),
          _callForStartedTutorials(callForStartedTutorials ? callForStartedTutorials
                                                           : &ReplayNothing) {}

    // Subscribes as any event does, then replays the running steps to this handler alone. A
    // step started but not yet delivered therefore reaches it twice: now and at delivery.
    void Subscribe(Handler<T> handler) override {
        TypeEvent<T>::Subscribe(handler);
        _callForStartedTutorials(handler);
    }

private:
    static void ReplayNothing(const Handler<T>&) {}

    Replay _callForStartedTutorials;
};

}  // namespace Core
