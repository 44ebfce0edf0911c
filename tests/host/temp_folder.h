// A folder of its own for each host test of the file services, removed
// after it, with the files in it written and read as text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/files.h"

class TempFolder : public ::testing::Test {
   protected:
    void SetUp() override {
        char pattern[] = "/tmp/tav-host-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        dir = made;
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        Bytes bytes = read_bytes(dir / name);
        return {bytes.begin(), bytes.end()};
    }
    std::filesystem::path dir;
};
