// The bookkeeper of tutorial steps of one type T (an enumeration of one tutorial's steps, say):
// a step starts while it is not completed, is completed once, and its completion is stored
// under "Tutorial" across launches. Derive from it (its operations are static):
//     enum class Step { PullBlock, Drive };
//     class LevelTutorial : public Core::TutorialController<Step> {};
//     if (LevelTutorial::TryStart(Step::Drive)) ...;   LevelTutorial::Complete(Step::Drive);
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/storage/storage.hpp"
#include "core/tutorial/type_event_start_tutorial.hpp"

namespace Core {

template <class T>
class TutorialController {
public:
    static constexpr const char* KeyPrefs = "Tutorial";

    // The stored record: the completed steps in completion order.
    struct Data {
        std::vector<T> Completed;
        template <class V>
        void Fields(V& v) {
            v("Completed", Completed);
        }
    };

    // Defined below the class: its initialiser names a private member declared further down.
    static TypeEventStartTutorial<T> EventStartTutorial;
    static inline TypeEvent<T> EventCompleteTutorial{"TutorialController.EventCompleteTutorial"};

    // False for a completed step. Otherwise the step runs (once more, if it already ran) and
    // its start is announced.
    static bool TryStart(T part);
    // Stores the step as completed and announces it; nothing for a step already completed.
    // A step need not have been started.
    static void Complete(T part);

    // Forgets the completed and the running steps in memory; what is stored stays until the
    // next Complete writes over it.
    static void CleanUp();
    // As at process start: the stored record is read again at the next use.
    static void ResetForTests() {
        CleanUp();
        _loaded = false;
    }

    static const std::vector<T>& Started() { return _started; }
    static const std::vector<T>& Completed() { return Loaded().Completed; }

protected:
    TutorialController() = default;

private:
    static bool IsCompleted(T part) {
        const std::vector<T>& done = Loaded().Completed;
        return std::find(done.begin(), done.end(), part) != done.end();
    }
    static void CallForActiveTutorials(const Handler<T>& handler) {
        // A handler may start further steps; those are announced by their own registration.
        const std::vector<T> running = _started;
        for (T part : running) handler(part);
    }
    // The record, read from the store at first use. An unreadable text is reported by the
    // storage and counts as no completed step.
    static Data& Loaded() {
        if (!_loaded) {
            _loaded = true;
            Data stored;
            if (Storage<std::string, Data>::TryGet(KeyPrefs, stored)) _data = std::move(stored);
        }
        return _data;
    }

    static inline Data _data;
    static inline bool _loaded = false;
    static inline std::vector<T> _started;
};

// ---------------------------------------------------------------------------------------------

template <class T>
TypeEventStartTutorial<T> TutorialController<T>::EventStartTutorial{
    &TutorialController<T>::CallForActiveTutorials, "TutorialController.EventStartTutorial"};

template <class T>
bool TutorialController<T>::TryStart(T part) {
    if (IsCompleted(part)) return false;
    _started.push_back(part);
    EventStartTutorial.Register(part);
    return true;
}

template <class T>
void TutorialController<T>::Complete(T part) {
    if (IsCompleted(part)) return;
    std::erase(_started, part);
    Loaded().Completed.push_back(part);
    Storage<std::string, Data>::Set(KeyPrefs, _data);
    EventCompleteTutorial.Register(part);
}

template <class T>
void TutorialController<T>::CleanUp() {
    _data = Data{};
    _loaded = true;
    _started.clear();
}

}  // namespace Core
