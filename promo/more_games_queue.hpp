// The more-games images kept on the device: three slots, newest first, each the address the
// image opens and the promoted app's name. Stored as JSON under "moreGameImgQueue".
#pragma once

#include <array>
#include <functional>
#include <string>

namespace MoreGames {

class MoreGamesQueue {
public:
    class SaveData {
    public:
        struct Data {
            std::string url;
            std::string nameApp;
            bool operator==(const Data&) const = default;
        };
        static constexpr const char* prefsName = "moreGameImgQueue";
        static constexpr int MAX_COUNT_URLS = 3;

        // Reads the stored record; a missing, empty or unreadable one leaves three empty slots
        // (an unreadable one is logged).
        void Load();
        void Save() const;
        Data LastUrl() const { return apps[0]; }
        // Puts (url, nameApp) first; returns the entry that left the list (empty if none did).
        Data AddNew(const std::string& nameApp, const std::string& url);

        const std::array<Data, MAX_COUNT_URLS>& Apps() const { return apps; }
        std::array<Data, MAX_COUNT_URLS> apps{};
    };

    // Called with the new entry after every change of the queue.
    static std::function<void(const SaveData::Data&)> OnAddNewImg;

    SaveData& Data() { return _saveData; }

private:
    SaveData _saveData;
};

}  // namespace MoreGames
