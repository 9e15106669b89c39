/*
 * Caches promotion pictures in the data folder and keeps what belongs to them elsewhere: a
 * banner's address in Prefs under the key that also names its file, the more-games entries in a
 * MoreGamesQueue. The save methods write the picture first and record the address only after that
 * succeeded; the getters read the file back, decode it and give an empty picture when it is
 * missing or unusable. The queue is created and loaded on first use and shared until Reset.
 */
#include "promo/more_game_save.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "engine/app/app_info.hpp"
#include "engine/diag/log.hpp"
#include "engine/files/atomic_file.hpp"
#include "engine/image/image.hpp"
#include "engine/kvstore/prefs.hpp"

namespace MoreGames {
namespace {

// A promotion picture is at most a screen's worth.
constexpr Engine::ImageLimits PromoLimits{4096, std::size_t(64) << 20};

std::unique_ptr<MoreGamesQueue>& Queue() {
    static std::unique_ptr<MoreGamesQueue> queue;
    return queue;
}

// An empty path means there is no data folder; WriteBytes, FileExists and RemoveFile test for it
// before they touch the disk.
std::filesystem::path FileOf(std::string_view name) {
    const std::filesystem::path& folder = Engine::DataFolder();
    return folder.empty() ? std::filesystem::path() : folder / std::string(name);
}

bool WriteBytes(std::string_view name, const std::string& bytes, std::string* error) {
    const std::filesystem::path path = FileOf(name);
    if (path.empty()) {
        if (error) *error = "no data folder";
        return false;
    }
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    // The cache can always be fetched again: no waiting for the disk in the frame of the feed.
    return Engine::WriteFileAtomically(path, view, Engine::Replace::Allowed, error,
                                       Engine::Durability::Cache);
}

std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // The size is checked before reading, so a file over 64 MiB is not loaded into memory; a
    // missing file sets ec and ends here too.
    if (ec || size > PromoLimits.maxBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool FileExists(std::string_view name) {
    const std::filesystem::path path = FileOf(name);
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

void RemoveFile(std::string_view name) {
    const std::filesystem::path path = FileOf(name);
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove(path, ec);
}

// Percent-encodes all but letters, digits and "-._~", so a stored address adds nothing of its
// own to the query.
std::string Encode(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // A plain char may be signed; without the cast a byte above 127 could give a negative
        // index into Hex. As an example, the slash is 0x2F, so "a/b" becomes "a%2Fb".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '-' || b == '.' || b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

}  // namespace

std::string MoreGameSave::Hash(std::string_view url) {
    // FNV-1a over the address's bytes: the same in every run and on every machine.
    std::uint32_t h = 2166136261u;
    for (const char c : url) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // Written as a signed number, so the result may start with a minus: the address "a" hashes to
    // 3826002220 and gives "-468965076".
    return std::to_string(static_cast<std::int32_t>(h));
}

MoreGamesQueue& MoreGameSave::MoregameImgQueue() {
    if (!Queue()) {
        Queue() = std::make_unique<MoreGamesQueue>();
        Queue()->Data().Load();
    }
    return *Queue();
}

// Drops only the copy in memory; the next MoregameImgQueue call loads it again. References handed
// out before are invalid after this.
void MoreGameSave::Reset() {
    Queue().reset();
}

std::string MoreGameSave::SavedUrls() {
    return "smallBanner=" + Encode(Engine::Prefs::GetString(keyBanner)) +
           "&Interstitial=" + Encode(Engine::Prefs::GetString(keyInterstitial)) +
           "&image=" + Encode(MoregameImgQueue().Data().LastUrl().url);
}

bool MoreGameSave::SaveMoreGameImg(const std::string& bytes, const std::string& nameApp,
                                   const std::string& url) {
    const std::string name = MoreGameFile(url);
    Engine::Log::Info("Save img:" + FileOf(name).string());
    std::string error;
    if (!WriteBytes(name, bytes, &error)) {
        Engine::Log::Error("cannot cache the more-games image " + name + ": " + error);
        return false;
    }
    // An entry that AddNew returns with an address has its picture file deleted, so the folder
    // does not keep pictures for entries that are gone.
    const auto removed = MoregameImgQueue().Data().AddNew(nameApp, url);
    if (!removed.url.empty() && FileExists(MoreGameFile(removed.url)))
        RemoveFile(MoreGameFile(removed.url));
    return true;
}

bool MoreGameSave::SaveBanner(const std::string& key, const std::string& bytes,
                              const std::string& url) {
    std::string error;
    if (!WriteBytes(key, bytes, &error)) {
        Engine::Log::Error("Err: not save banner " + key + " (" + error + ")");
        // Dropping the address makes IsExist false for this key, even when an older picture file
        // is still there.
        Engine::Prefs::DeleteKey(key);
        Engine::Prefs::Save();
        return false;
    }
    Engine::Prefs::SetString(key, url);
    Engine::Prefs::Save();
    return true;
}

PromoPicture MoreGameSave::Decode(const std::string& bytes, const std::string& name,
                                  std::string* error) {
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    auto image = Engine::DecodeImageRgba(view, error, PromoLimits);
    if (!image) return {};
    PromoPicture picture;
    picture.width = image->width;
    picture.height = image->height;
    picture.sprite = Engine::Sprite::FromPixels(name, *image);
    return picture;
}

// The address is filled in as soon as the file exists, so a caller can receive one along with an
// empty picture when the file cannot be read or decoded; without a file it is empty.
PromoPicture MoreGameSave::GetBanner(const std::string& key, std::string& url) {
    url.clear();
    if (!FileExists(key)) return {};
    url = Engine::Prefs::GetString(key);
    auto bytes = ReadBytes(FileOf(key));
    if (!bytes) return {};
    return Decode(*bytes, key);
}

// Unlike GetBanner, this gives the stored address even without a file, logs a picture that cannot
// be used, and counts one of exactly 8 by 8 pixels as none.
PromoPicture MoreGameSave::GetBannerChecked(const std::string& key, std::string& url) {
    url = Engine::Prefs::GetString(key);
    if (!FileExists(key)) return {};
    auto bytes = ReadBytes(FileOf(key));
    std::string error;
    PromoPicture picture = bytes ? Decode(*bytes, key, &error) : PromoPicture{};
    if (!bytes) error = "cannot be read";
    if (!picture) {
        Engine::Log::Error("the cached picture " + key + " cannot be used: " + error);
        return {};
    }
    if (picture.width == 8 && picture.height == 8) return {};
    return picture;
}

// Both lists come out equally long, pictures[i] belonging to entries[i], with an empty picture
// where the file is missing, unusable or 8 by 8. Entries without an address are skipped, so
// getFirstOnly yields the first entry that has one, whether or not its picture loads.
void MoreGameSave::GetMoreBanners(bool getFirstOnly, std::vector<PromoPicture>& pictures,
                                  std::vector<MoreGamesQueue::SaveData::Data>& entries) {
    entries.clear();
    for (const auto& entry : MoregameImgQueue().Data().Apps()) {
        if (entry.url.empty()) continue;
        entries.push_back(entry);
        if (getFirstOnly) break;
    }
    pictures.assign(entries.size(), {});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = MoreGameFile(entries[i].url);
        if (FileExists(name)) {
            auto bytes = ReadBytes(FileOf(name));
            std::string error;
            if (bytes) pictures[i] = Decode(*bytes, name, &error);
            if (!pictures[i])
                Engine::Log::Error("the cached picture " + name + ": " + error);
            else if (pictures[i].width == 8 && pictures[i].height == 8)
                pictures[i] = {};
        }
    }
}

void MoreGameSave::Clear(const std::string& key) {
    Engine::Prefs::DeleteKey(key);
    Engine::Prefs::Save();
    RemoveFile(key);
}

// Both halves are checked because the address and the file are stored separately and either can be
// lost alone.
bool MoreGameSave::IsExist(const std::string& key) {
    return Engine::Prefs::HasKey(key) && FileExists(key);
}

}  // namespace MoreGames
