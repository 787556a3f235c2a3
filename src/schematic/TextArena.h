#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace zelvane {

// Keeps the texts a load takes, side by side in large blocks, until clear(): one
// allocation per block instead of one per text, and nothing to give back text by text.
class TextArena {
  public:
    // A copy of `text` that stays put until clear().
    std::string_view keep(std::string_view text);

    // Gives back every block; views from keep() are gone.
    void clear();

  private:
    char* room(std::size_t size);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

}  // namespace zelvane
