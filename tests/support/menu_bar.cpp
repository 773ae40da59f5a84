/*
 * Turns command codes into text and pulls the command strings out of the menu bar's layout file in
 * the bundle, so tests can compare the two.
 */
#include "tests/support/menu_bar.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/process.h"

namespace drav::test {

std::string code_text(std::uint32_t code) {
    std::string s(4, ' ');
    // The most significant byte comes first, so 0x41424344 gives "ABCD".
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    return s;
}

std::vector<std::string> layout_codes() {
    std::ifstream in(plat::bundle_dir() / "ui" / "Menu" / "MenuBar.ui");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::regex re(R"re(name="command"[^>]*>\s*<string>([^<]*)</string>)re");
    std::vector<std::string> codes;
    for (auto i = std::sregex_iterator(text.begin(), text.end(), re); i != std::sregex_iterator(); ++i)
        codes.push_back((*i)[1]);
    return codes;
}

}  // namespace drav::test
