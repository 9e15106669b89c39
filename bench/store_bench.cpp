// Saving a 4 KiB value through the preferences, against the bare cost of putting 4 KiB on disk
// durably: one write() and one fsync() of a plain file. A flush of the shared disk can make one
// save take a hundred times another, so the sides alternate over many passes and each reports
// its median pass.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/kvstore/prefs.hpp"
#include "pairs.hpp"

namespace {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nutty-bench-XXXXXX");
        if (::mkdtemp(pattern.data())) _path = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        if (!_path.empty()) std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

const std::string& Value() {
    static const std::string value(4096, 'n');
    return value;
}

constexpr int kSavesPerPass = 10;
constexpr int kPasses = 21;

using Clock = std::chrono::steady_clock;

// Both sides in one scratch folder, each with its own file.
struct Storage {
    BenchFolder folder;
    int fd = -1;
    std::string value = Value();
    char letter = 'a';
    double plain = 0, saves = 0;

    bool Open(std::string& error) {
        fd = ::open((folder.Path() / "plain.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) {
            error = "cannot create the file";
            return false;
        }
        if (!Engine::Prefs::Open(folder.Path())) {
            error = "cannot open the store";
            return false;
        }
        return true;
    }
    // Seconds per write + fsync of 4 KiB over a pass.
    double WriteAndSync() {
        const auto start = Clock::now();
        for (int i = 0; i < kSavesPerPass; ++i) {
            ::lseek(fd, 0, SEEK_SET);
            if (::write(fd, Value().data(), Value().size()) !=
                    static_cast<ssize_t>(Value().size()) ||
                ::fsync(fd) != 0)
                std::abort();  // the disk failed under the benchmark: no figure is honest
        }
        plain += kSavesPerPass;
        return std::chrono::duration<double>(Clock::now() - start).count() / kSavesPerPass;
    }
    // Seconds per durable save of a changed 4 KiB value over a pass.
    double SetAndSave() {
        const auto start = Clock::now();
        for (int i = 0; i < kSavesPerPass; ++i) {
            // A new text every time, as an unchanged one would leave SQLite nothing to write.
            value.assign(value.size(), letter);
            letter = letter == 'z' ? 'a' : letter + 1;
            Engine::Prefs::SetString("blob", value);
            if (!Engine::Prefs::Save()) std::abort();
        }
        saves += kSavesPerPass;
        return std::chrono::duration<double>(Clock::now() - start).count() / kSavesPerPass;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        Engine::Prefs::Close();
    }
};

const bool registered = [] {
    Bench::RegisterInterleaved("storage_write_to_disk", 1.5, [] {
        auto storage = std::make_shared<Storage>();
        Bench::InterleavedPair pair;
        pair.passes = kPasses;
        pair.setUp = [storage](std::string& error) { return storage->Open(error); };
        pair.baseline = [storage] { return storage->WriteAndSync(); };
        pair.measured = [storage] { return storage->SetAndSave(); };
        pair.baselineCounters = [storage] {
            return std::map<std::string, double>{{"fsyncs", storage->plain}, {"bytes", 4096}};
        };
        pair.measuredCounters = [storage] {
            return std::map<std::string, double>{{"saves", storage->saves}, {"bytes", 4096}};
        };
        pair.tearDown = [storage] { storage->Close(); };
        return pair;
    });
    return true;
}();

}  // namespace
