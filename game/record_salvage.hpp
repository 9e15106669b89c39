// Reading a stored progress record that is partly damaged: every member that reads keeps its
// value, every member that does not takes the value a new record has there, and each one that
// did not read is named, so that one bad value never costs the player the rest of the record.
#pragma once

#include <string>
#include <vector>

#include "game/game_data.hpp"

namespace RecordSalvage {

struct Result {
    bool isJson = false;              // false: nothing could be read, `record` is the new one
    std::vector<std::string> faults;  // one line per member that did not read
};

// Starts from `fresh` (a new record for this configuration) and fills in what `text` holds.
// A car or block entry whose Type does not read is dropped (the configuration's entry returns
// by the new-record rule when the record is fitted); a star index that does not read is dropped.
Result Read(std::string_view text, const GameData& fresh, GameData& record);

}  // namespace RecordSalvage
