// The second simulated ad network, a "placements" SDK: ads are named by placement under one
// game identifier, and the network reports through listener interfaces. Loads complete on the
// network's background thread; the reports reach the listeners on the main thread during the
// next frame, as this kind of SDK delivers them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Placements {

enum class InitializationError { Unknown, InternalError, InvalidArgument };
enum class LoadError { Unknown, NoFill, InternalError, InvalidArgument };
enum class ShowError { NotReady, NotInitialized, AlreadyShowing, InternalError };
enum class ShowCompletionState { Completed, Skipped, Unknown };

class InitializationListener {
public:
    virtual ~InitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
public:
    virtual ~LoadListener() = default;
    virtual void OnAdLoaded(const std::string& placement) = 0;
    virtual void OnAdFailedToLoad(const std::string& placement, LoadError error,
                                  const std::string& message) = 0;
};

class ShowListener {
public:
    virtual ~ShowListener() = default;
    virtual void OnShowFailure(const std::string& placement, ShowError error,
                               const std::string& message) = 0;
    virtual void OnShowStart(const std::string& placement) = 0;
    virtual void OnShowClick(const std::string& placement) = 0;
    virtual void OnShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

// Settings handed to the network by category, such as "privacy" with "mode" = "app".
class MetaData {
public:
    explicit MetaData(std::string category) : _category(std::move(category)) {}
    void Set(const std::string& key, const std::string& value) { _entries[key] = value; }
    const std::string& Category() const { return _category; }
    const std::map<std::string, std::string>& Entries() const { return _entries; }

private:
    std::string _category;
    std::map<std::string, std::string> _entries;
};
void SetMetaData(const MetaData& metaData);
std::optional<std::string> GetMetaData(const std::string& category, const std::string& key);

void Initialize(const std::string& gameId, bool testMode, InitializationListener* listener);
bool IsInitialized();
void Load(const std::string& placement, LoadListener* listener);
// A placement that has loaded shows once; closing it reports completed when it was watched
// for the profile's reward time, skipped otherwise.
void Show(const std::string& placement, ShowListener* listener);
// A listener that is going away: nothing more is delivered to it.
void Forget(const void* listener);

namespace Banner {
enum class Position { TopCenter, BottomCenter };
struct LoadOptions {
    std::function<void()> loadCallback;                     // main thread
    std::function<void(const std::string&)> errorCallback;  // main thread, with the message
};
void Load(const std::string& placement, LoadOptions options);
bool IsLoaded();
void SetPosition(Position position);
void Show(const std::string& placement);
// Hides the strip; with destroy it also forgets the loaded banner.
void Hide(bool destroy = false);
bool Visible();
}  // namespace Banner

// What each request asked for, in order: the kind ("initialize", "load", "banner"), the
// game or placement, and the privacy mode set when it was made ("" when none).
struct RequestRecord {
    std::string kind;
    std::string name;
    std::string privacyMode;
};
std::vector<RequestRecord> Requests();

void ResetForTests();
void Frame(double realTime);

}  // namespace Platform::Placements
