// Saving a 4 KiB value through the preferences, against the bare cost of putting 4 KiB on disk
// durably: one write() and one fsync() of a plain file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

void WriteAndSync(benchmark::State& state) {
    BenchFolder folder;
    int fd = ::open((folder.Path() / "plain.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return state.SkipWithError("cannot create the file");
    for (auto _ : state) {
        ::lseek(fd, 0, SEEK_SET);
        if (::write(fd, Value().data(), Value().size()) != static_cast<ssize_t>(Value().size()) ||
            ::fsync(fd) != 0)
            return state.SkipWithError("write failed");
    }
    ::close(fd);
}

void PrefsSetAndSave(benchmark::State& state) {
    BenchFolder folder;
    if (!Engine::Prefs::Open(folder.Path())) return state.SkipWithError("cannot open the store");
    std::string value = Value();
    char letter = 'a';
    for (auto _ : state) {
        // A new text every time, as an unchanged one would leave SQLite nothing to write.
        value.assign(value.size(), letter);
        letter = letter == 'z' ? 'a' : letter + 1;
        Engine::Prefs::SetString("blob", value);
        if (!Engine::Prefs::Save()) return state.SkipWithError("save failed");
    }
    Engine::Prefs::Close();
}

}  // namespace

BENCHMARK(WriteAndSync)->Name("storage_write_to_disk/baseline");
BENCHMARK(PrefsSetAndSave)->Name("storage_write_to_disk/measured");
NR_BENCH_TARGET("storage_write_to_disk", 2.0);
