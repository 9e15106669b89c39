// Tests that need content files write them into a temporary content root of their own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/content.hpp"
#include "engine/data/template.hpp"
#include "support/temp_folder.hpp"

namespace Engine {

class ContentFixture : public ::testing::Test {
protected:
    // The listener of support/isolation.hpp puts the content root and the template cache back
    // before the next test; the folder goes with the fixture.
    void SetUp() override {
        Content::SetRoot(Root());
        Template::ClearCache();
    }
    void TearDown() override { Template::ClearCache(); }
    void Write(const std::string& relative, const std::string& text) {
        auto path = Root() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::filesystem::path& Root() const { return _root.Path(); }

private:
    Tests::TempFolder _root;
};

}  // namespace Engine
