// Receivers for the event tests: every call appends "<name>:<values>" to a shared journal, so one
// comparison checks the order and the arguments of every delivery. `Then` runs after the entry is
// written, to act from inside a delivery (subscribe, unsubscribe, register, throw).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Core::Testing {

using Journal = std::vector<std::string>;

struct JournalReceiver {
    JournalReceiver(std::string name, Journal& journal)
        : Name(std::move(name)), _journal(journal) {}

    void OnEvent() { Write(Name); }
    void OnInt(int value) { Write(Name + ":" + std::to_string(value)); }
    void OnOtherInt(int value) { Write(Name + " other:" + std::to_string(value)); }
    void OnText(const std::string& text) { Write(Name + ":" + text); }
    void OnTriple(const std::string& text, int whole, double fraction) {
        Write(Name + ":" + text + "," + std::to_string(whole) + "," + std::to_string(fraction));
    }
    int Peek(int value) const { return value; }

    std::string Name;
    std::function<void()> Then;

private:
    void Write(std::string entry) {
        _journal.push_back(std::move(entry));
        if (Then) Then();
    }

    Journal& _journal;
};

}  // namespace Core::Testing
