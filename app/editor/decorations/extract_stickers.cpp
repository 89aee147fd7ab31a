// extract_stickers <sprite.svg> <out dir> <pack/name=CODEPOINTS>...
// Writes each named picture of the emoji sprite as a picture file of its own. A build-time tool:
// the sprite is 27 MB, which a CMake script copies on every string command it runs on it.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: extract_stickers <sprite.svg> <out dir> <pack/name=CODEPOINTS>...\n";
        return 2;
    }
    const std::filesystem::path spritePath = argv[1];
    const std::filesystem::path outDir = argv[2];
    std::ifstream in(spritePath, std::ios::binary);
    if (!in) {
        std::cerr << "The emoji sprite " << spritePath.string() << " is missing: run scripts/setup\n";
        return 1;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string sprite = buffer.str();

    for (int i = 3; i < argc; ++i) {
        const std::string entry = argv[i];
        const auto eq = entry.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size()) {
            std::cerr << "Not a pack/name=CODEPOINTS entry: " << entry << '\n';
            return 1;
        }
        const std::string picture = entry.substr(0, eq);
        const std::string code = entry.substr(eq + 1);
        const std::string idAttribute = "id=\"" + code + "\"";
        const auto at = sprite.find(idAttribute);
        if (at == std::string::npos) {
            std::cerr << "The emoji sprite has no picture " << code << " for " << picture << '\n';
            return 1;
        }
        // Each picture is one nested <svg>…</svg> element carrying the id, which opens shortly
        // before it.
        const auto headFrom = at >= 400 ? at - 400 : 0;
        const auto open = sprite.rfind("<svg", at);
        const auto close = sprite.find("</svg>", at);
        if (open == std::string::npos || open < headFrom || close == std::string::npos) {
            std::cerr << "The emoji sprite's picture " << code << " is not one <svg> element\n";
            return 1;
        }
        std::string element = sprite.substr(open, close + 6 - open);
        const std::string ownId = " " + idAttribute;
        for (auto pos = element.find(ownId); pos != std::string::npos; pos = element.find(ownId, pos))
            element.erase(pos, ownId.size());

        const std::filesystem::path outPath = outDir / (picture + ".svg");
        std::filesystem::create_directories(outPath.parent_path());
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" << element << '\n';
        if (!out) {
            std::cerr << "Cannot write " << outPath.string() << '\n';
            return 1;
        }
    }
    return 0;
}
