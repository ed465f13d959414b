#pragma once
// Commands that tests hand to the shell: a program or file path may hold blanks or quotes.
#include <string>

namespace testcommon {

// `text` as one word the shell reads back unchanged.
inline std::string ShellWord(const std::string& text) {
    std::string word = "'";
    for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace testcommon
