#include "tests/support/files.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>

std::optional<Bytes> try_read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes read_bytes(const std::filesystem::path& path) {
    return try_read_bytes(path).value_or(Bytes{});
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

RunFolder::RunFolder(const std::string& prefix, const char* keep) : keep_(keep) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
}

RunFolder::~RunFolder() {
    if (path.empty() || ::getenv(keep_) != nullptr) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
