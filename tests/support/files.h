// Files of the host as the tests read and write them: whole files as
// bytes, and names as DOS shows them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated_pc/upper_case.h"

using Bytes = std::vector<uint8_t>;

// Every byte of `path`; no bytes at all when it cannot be opened.
std::optional<Bytes> try_read_bytes(const std::filesystem::path& path);
// Every byte of `path`; nothing when it cannot be read.
Bytes read_bytes(const std::filesystem::path& path);
// `path` with exactly `bytes`.
void write_bytes(const std::filesystem::path& path, const Bytes& bytes);
// `text` in upper case, as DOS names a file.
using emulated_pc::upper;

// A folder of /tmp for one run (named /tmp/PREFIX-XXXXXX; an empty path
// when it cannot be made), removed with all it holds at the end unless the
// environment variable `keep` is set.
struct RunFolder {
    std::filesystem::path path;
    RunFolder(const std::string& prefix, const char* keep);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

   private:
    const char* keep_;
};
