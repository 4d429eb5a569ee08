#pragma once
// The texts a registry keeps: copies packed in large blocks, so that thousands of short names
// cost no allocation each. A text stays where it is for the pool's life.

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace soap {

class TextPool {
public:
    // A copy of the text.
    std::string_view add(std::string_view text);
    // The one copy of the text (for texts repeated many times, such as namespaces).
    std::string_view intern(std::string_view text);

private:
    static constexpr std::size_t kBlock = 8192;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = kBlock;
    std::unordered_set<std::string_view> interned_;
};

} // namespace soap
