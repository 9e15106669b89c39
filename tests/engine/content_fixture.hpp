// Tests that need content files write them into a temporary content root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/content.hpp"
#include "engine/data/template.hpp"

namespace Engine {

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = Content::Root();
        _root = std::filesystem::temp_directory_path() /
                ("nr-content-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        Content::SetRoot(_root);
        Template::ClearCache();
    }
    void TearDown() override {
        Content::SetRoot(_saved);
        Template::ClearCache();
        std::filesystem::remove_all(_root);
    }
    void Write(const std::string& relative, const std::string& text) {
        auto path = _root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _saved;
    std::filesystem::path _root;
};

}  // namespace Engine
