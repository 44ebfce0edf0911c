#include "platform/emulated_pc/environment_block.h"

namespace emulated_pc {

std::vector<uint8_t> environment_block(const std::vector<std::string>& strings, const std::string& program_path,
                                       size_t limit) {
    // Behind the strings: the empty string, the word and the path's NUL.
    const size_t tail = 1 + 2 + program_path.size() + 1;
    std::vector<uint8_t> block;
    for (const std::string& s : strings) {
        if (s.empty() || block.size() + s.size() + 1 + tail > limit) continue;
        block.insert(block.end(), s.begin(), s.end());
        block.push_back(0);
    }
    block.push_back(0);
    block.push_back(1);
    block.push_back(0);
    block.insert(block.end(), program_path.begin(), program_path.end());
    block.push_back(0);
    return block;
}

}  // namespace emulated_pc
