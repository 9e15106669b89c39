// A disk that is full for this process while the object lives: a file-size limit makes every
// write past `bytes` fail with the error a full disk gives, even for root, and the signal such a
// write raises is ignored meanwhile.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace Tests {

class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 64) {
        std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &_old) != 0) ADD_FAILURE() << "getrlimit failed";
        rlimit tiny = _old;
        tiny.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &tiny) != 0) ADD_FAILURE() << "setrlimit failed";
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, SIG_DFL);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit _old{};
};

}  // namespace Tests
